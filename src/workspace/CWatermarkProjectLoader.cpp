/*
 * Loads a watermark project file for the current photo and applies its watermarks to the photos
 * being edited. The loaded list passes through a filter first: a watermark stays only if its kind
 * has an editor here and, for a picture watermark, if a drawable picture is found at the named
 * path or in the category's folder. What remains is remembered as shared, applied in one call, and
 * then the last watermark of each kind goes to its editor. Messages to the user wait until that is
 * done, except when the file itself fails to load, which ends the load at once.
 */
#include "workspace/CWatermarkProjectLoader.h"

#include "library/CUtils.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CEditSet.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CTextWatermarkWidget.h"
#include "panels/core/CSharedWatermarks.h"
#include "panels/core/CWatermarkApplication.h"
#include "render/CPictureCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcProjectLoader, "pelicanstone.workspace", QtWarningMsg)

namespace {
// A picture the watermark can be drawn from: decoded as the compositor will draw it (and kept for it).
bool isDrawablePicture(const QString &path, const CImageWatermark &watermark)
{
    // The file test runs first, so an empty path or a folder never reaches the decoder; a file
    // that exists but does not decode gives a null picture and fails too.
    return QFileInfo(path).isFile()
        && !CPictureCache::watermarkPicture(path, watermark.getEffectXScale(), watermark.getEffectYScale(),
                                            watermark.getBrightness(), watermark.getContrast())
                .isNull();
}
} // namespace

CWatermarkProjectLoader::CWatermarkProjectLoader(CTextWatermarkWidget *textEditor, CImageWatermarkWidget *imageEditor)
    : m_pTextEditor(textEditor)
    , m_pImageEditor(imageEditor)
{
}

bool CWatermarkProjectLoader::load(const QString &path, CViewerThumbnail *current)
{
    // Emptied before the early returns, so a failed load does not leave the previous project's
    // list behind.
    m_listed.clear();
    CImageInfo *record = CEditSet::recordOf(current);
    if (!record)
        return false;
    QList<CWatermarkPtr> loaded;
    const CStorageResult result = CUtils::loadWatermarkProjectFile(path, record, loaded);
    if (!result.ok()) {
        CUtils::showInformation(result.message());
        return false;
    }
    // Loaded, with a value that was read as another: said once the project is on the photo.
    const QString note = result.message();
    QList<CWatermarkPtr> kept;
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
            // The path is replaced before the watermark is remembered and applied, so both steps
            // work with the picture found here.
            image->setWatermarkSrcFile(picture);
        } else if (!dynamic_cast<CTextWatermark *>(watermark.data()) || !m_pTextEditor) {
            // Only picture and text watermarks get past this point, which the static_cast further
            // down relies on.
            continue;
        }
        CSharedWatermarks::remember(watermark);
        kept.append(watermark);
    }
    // A failed save is only logged; the load carries on and still returns true.
    CStorageResult saved = CStorageResult::success();
    m_listed = CWatermarkApplication::applyLoaded(kept, record, CEditSet::records(),
                                                  CUtils::getWatermarkSettingsFilePath(), &saved);
    if (!saved.ok())
        qCWarning(lcProjectLoader) << "CWatermarkProjectLoader::load:" << saved.message();
    // Each editor goes on with the last watermark of its kind, as after applying it there.
    CImageWatermark *lastImage = nullptr;
    CTextWatermark *lastText = nullptr;
    // Later entries overwrite earlier ones: text A, picture B, text C leaves B and C for the
    // editors.
    for (const CWatermarkPtr &watermark : std::as_const(kept)) {
        if (auto *image = dynamic_cast<CImageWatermark *>(watermark.data()))
            lastImage = image;
        else
            lastText = static_cast<CTextWatermark *>(watermark.data());
    }
    // No null check on the editor is needed: without one, no watermark of its kind entered the
    // kept list.
    if (lastImage)
        m_pImageEditor->takeApplied(lastImage, current);
    if (lastText)
        m_pTextEditor->takeApplied(lastText, current);
    if (!leftOut.isEmpty()) {
        CUtils::showInformation(
            QCoreApplication::translate("CWatermarkProjectLoader",
                                        "These picture watermarks of the project were left out: their pictures "
                                        "are not on this computer or cannot be read as pictures:")
            + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n')));
    }
    if (!note.isEmpty())
        CUtils::showInformation(note);
    return true;
}

QString CWatermarkProjectLoader::pictureOnThisComputer(const CImageWatermark &watermark)
{
    const QString named = watermark.getWatermarkSrcFile();
    if (named.isEmpty())
        return QString();
    if (isDrawablePicture(named, watermark))
        return named;
    // A project made on another computer names that computer's folders; the same picture may be here.
    const QString folder = CImageWatermarkWidget::categoryFolderPath(watermark.getCategoryIndex());
    // Only the file name is carried over: "/art/logo.png" is looked for as "logo.png" in the
    // category folder.
    const QString fileName = QFileInfo(named).fileName();
    if (folder.isEmpty() || fileName.isEmpty())
        return QString();
    const QString here = QDir(folder).filePath(fileName);
    // If both paths are the same, the picture has already failed above and is not tried again.
    return here != named && isDrawablePicture(here, watermark) ? here : QString();
}
