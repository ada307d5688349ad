#include "workspace/CWatermarkProjectLoader.h"

#include "library/CUtils.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CEditSet.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CTextWatermarkWidget.h"
#include "panels/core/CSharedWatermarks.h"

#include <QCoreApplication>
#include <QFileInfo>

CWatermarkProjectLoader::CWatermarkProjectLoader(CTextWatermarkWidget *textEditor, CImageWatermarkWidget *imageEditor)
    : m_pTextEditor(textEditor)
    , m_pImageEditor(imageEditor)
{
}

bool CWatermarkProjectLoader::load(const QString &path, CViewerThumbnail *current)
{
    CImageInfo *record = CEditSet::recordOf(current);
    if (!record)
        return false;
    QList<CWatermarkPtr> loaded;
    const CStorageResult result = CUtils::loadWatermarkProjectFile(path, record, loaded);
    if (!result.ok()) {
        CUtils::showInformation(result.message());
        return false;
    }
    for (const CWatermarkPtr &watermark : std::as_const(loaded)) {
        // The editors find the handle and keep the loaded watermark itself alive: Apply puts this very object
        // on the photos, not a copy the editor would no longer be editing.
        CSharedWatermarks::remember(watermark);
        if (auto *image = dynamic_cast<CImageWatermark *>(watermark.data())) {
            if (!m_pImageEditor)
                continue;
            m_pImageEditor->loadImageWatermark(image);
            m_pImageEditor->setSelectedImage(current);
            m_pImageEditor->onClickOK();
        } else if (auto *text = dynamic_cast<CTextWatermark *>(watermark.data())) {
            if (!m_pTextEditor)
                continue;
            m_pTextEditor->editTextWatermark(text);
            m_pTextEditor->setSelectedImage(current);
            m_pTextEditor->onClickOK();
        }
    }
    const QStringList missing = missingPictures(loaded);
    if (!missing.isEmpty()) {
        CUtils::showInformation(
            QCoreApplication::translate("CWatermarkProjectLoader",
                                        "These watermark pictures were not found. Their watermarks were loaded "
                                        "without a picture; choose one in the Image Watermark window:")
            + QLatin1Char('\n') + missing.join(QLatin1Char('\n')));
    }
    return true;
}

QStringList CWatermarkProjectLoader::missingPictures(const QList<CWatermarkPtr> &watermarks)
{
    QStringList missing;
    for (const CWatermarkPtr &watermark : watermarks) {
        const auto *image = dynamic_cast<const CImageWatermark *>(watermark.data());
        if (!image)
            continue;
        const QString picture = image->getWatermarkSrcFile();
        if (!picture.isEmpty() && !QFileInfo(picture).isFile() && !missing.contains(picture))
            missing.append(picture);
    }
    return missing;
}
