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
#include <QDir>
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
    QStringList leftOut;
    for (const CWatermarkPtr &watermark : std::as_const(loaded)) {
        if (auto *image = dynamic_cast<CImageWatermark *>(watermark.data())) {
            if (!m_pImageEditor)
                continue;
            const QString picture = pictureOnThisComputer(*image);
            if (picture.isEmpty()) {
                // Put on the photos, it would be a watermark nobody sees; the user is told instead.
                const QString named = image->getWatermarkSrcFile();
                leftOut << (named.isEmpty() ? QCoreApplication::translate("CWatermarkProjectLoader", "(no picture named)")
                                            : named);
                continue;
            }
            image->setWatermarkSrcFile(picture);
            // The editors find the handle and keep the loaded watermark itself alive: Apply puts this very
            // object on the photos, not a copy the editor would no longer be editing.
            CSharedWatermarks::remember(watermark);
            // Applied as the file says, whether or not its category has pictures on this computer.
            m_pImageEditor->applyLoadedWatermark(image, current);
        } else if (auto *text = dynamic_cast<CTextWatermark *>(watermark.data())) {
            if (!m_pTextEditor)
                continue;
            CSharedWatermarks::remember(watermark);
            m_pTextEditor->editTextWatermark(text);
            m_pTextEditor->setSelectedImage(current);
            m_pTextEditor->onClickOK();
        }
    }
    if (!leftOut.isEmpty()) {
        CUtils::showInformation(
            QCoreApplication::translate("CWatermarkProjectLoader",
                                        "These picture watermarks of the project were left out: their pictures "
                                        "are not on this computer:")
            + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
    }
    return true;
}

QString CWatermarkProjectLoader::pictureOnThisComputer(const CImageWatermark &watermark)
{
    const QString named = watermark.getWatermarkSrcFile();
    if (named.isEmpty())
        return QString();
    if (QFileInfo(named).isFile())
        return named;
    // A project made on another computer names that computer's folders; the same picture may be here.
    const QString folder = CImageWatermarkWidget::categoryFolderPath(watermark.getCategoryIndex());
    const QString fileName = QFileInfo(named).fileName();
    if (folder.isEmpty() || fileName.isEmpty())
        return QString();
    const QString here = QDir(folder).filePath(fileName);
    return QFileInfo(here).isFile() ? here : QString();
}
