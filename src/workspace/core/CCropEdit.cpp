#include "workspace/core/CCropEdit.h"

#include "model/CImageInfo.h"
#include "render/CCropWriter.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"

namespace {
void putBackSavedOrientation(CImageInfo *record)
{
    record->setRotateAngle(record->getSavedRotateAngle());
    record->setFlipHorizontal(record->getSavedFlipHorizontal());
    record->setFlipVertical(record->getSavedFlipVertical());
}

void setOwnSize(CImageInfo *record, const QSize &size)
{
    record->setImageWidth(size.width());
    record->setImageHeight(size.height());
}
} // namespace

QSize CCropEdit::cropPhoto(CImageInfo *record, const QString &path, const CCropRequest &request, QString *error)
{
    if (!record)
        return QSize();
    // Everything the steps below change, to put back when one of them fails.
    const CImageInfoFields before = *record;
    auto undo = [&]() {
        static_cast<CImageInfoFields &>(*record) = before;
        return QSize();
    };

    record->setPreviewImageRect(request.previewImageRect);
    record->setCropRect(request.croppedRect);
    record->setIsImageCropped(true);
    record->setCropSetting(request.scope);

    QImage picture = CPhotoReader::read(path, QSize(), error);
    if (picture.isNull())
        return undo();
    CRenderPipeline::bakeOrientationImage(record, &picture, CRenderPipeline::FullRender);
    if (!CCropWriter::cropAndSaveImageTo(record, &picture, path, error))
        return undo();
    record->setCropWidgetRect(request.panelBandRect);
    setOwnSize(record, picture.size());
    return picture.size();
}

CCropEdit::RestoreOutcome CCropEdit::restorePhoto(CImageInfo *record, const QString &path,
                                                  bool orientationWithoutBackup, QString *error)
{
    RestoreOutcome outcome;
    if (!record) {
        outcome.ok = false;
        return outcome;
    }
    const CCropWriter::RestoreResult result = CCropWriter::restoreBackup(path, error);
    if (result == CCropWriter::RestoreFailed) {
        outcome.ok = false;
        return outcome;
    }
    outcome.wasCropped = record->getIsImageCropped();
    outcome.band = record->getCropWidgetRect();
    record->setIsImageCropped(false);
    if (result == CCropWriter::Restored) {
        const QSize fileSize = CPhotoReader::pixelSize(path);
        if (fileSize.isValid())
            setOwnSize(record, fileSize);
    }
    if (result == CCropWriter::Restored || orientationWithoutBackup) {
        putBackSavedOrientation(record);
        outcome.shownSize = CRenderPipeline::resizeTarget(record, CPhotoReader::pixelSize(path));
    }
    return outcome;
}
