/*
 * Carries a crop, and its undoing, through a photo's record and file in step. The crop path
 * snapshots the record, writes the request into it, bakes turn and flips into the decoded pixels
 * and has the writer cut and save them; only after the save do the sizes and the resize target
 * change. The worker route runs the same steps on a scratch record, from which selected fields are
 * copied back. The restore path settles the file first and then the record by the file's result,
 * so a failed file step leaves the record alone.
 */
#include "workspace/core/CCropEdit.h"

#include "model/CImageInfo.h"
#include "render/CCropWriter.h"
#include "render/CPhotoReader.h"
#include "render/CPixelLimit.h"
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

// A resize is stored as a target size for the picture as it was: once a crop or its restore changes the
// picture, the target follows it, each side keeping its scale. Kept as it was, the old target would squeeze
// the cut into the whole photo's proportions (and the whole photo back into the cut's).
void followResize(CImageInfo *record, const QSize &from, const QSize &to)
{
    if (from.isEmpty() || to.isEmpty() || (record->getDestWidth() <= 0 && record->getDestHeight() <= 0))
        return;
    // A side left unset counts at its full old length, so its scale is 1: from 4000x3000 with only
    // a width of 2000 set, a 1000x900 cut gets the target 500x900.
    const QSize target(record->getDestWidth() > 0 ? record->getDestWidth() : from.width(),
                       record->getDestHeight() > 0 ? record->getDestHeight() : from.height());
    // Rounds to the nearest pixel, halves up, in 64 bits so the products do not overflow: 1001 *
    // 2000 / 4000 is 500.5 and gives 501. The result stays between 1 and MaxSide.
    auto scaled = [](int value, int numerator, int denominator) {
        const qint64 result = (qint64(value) * numerator * 2 + denominator) / (qint64(denominator) * 2);
        return int(qBound(qint64(1), result, qint64(CPixelLimit::MaxSide)));
    };
    record->setSourceWidth(to.width());
    record->setSourceHeight(to.height());
    record->setDestWidth(scaled(to.width(), target.width(), from.width()));
    record->setDestHeight(scaled(to.height(), target.height(), from.height()));
}
} // namespace

QSize CCropEdit::cropPhoto(CImageInfo *record, const QString &path, const CCropRequest &request, QString *error)
{
    if (!record)
        return QSize();
    // Everything the steps below change, to put back when one of them fails.
    const CImageInfoFields before = *record;
    // The snapshot holds only the base class's fields, so the assignment goes through that base.
    // The invalid size returned here is the caller's sign of failure.
    auto undo = [&]() {
        static_cast<CImageInfoFields &>(*record) = before;
        return QSize();
    };

    // The writer is handed the record and not the request, so these values must be in place before
    // the save.
    record->setPreviewImageRect(request.previewImageRect);
    record->setCropRect(request.croppedRect);
    record->setIsImageCropped(true);
    record->setCropSetting(request.scope);

    QImage picture = CPhotoReader::read(path, QSize(), error);
    if (picture.isNull())
        return undo();
    CRenderPipeline::bakeOrientationImage(record, &picture, CRenderPipeline::FullRender);
    // The picture as shown, which the resize target was given for.
    const QSize shown = picture.size();
    if (!CCropWriter::cropAndSaveImageTo(record, &picture, path, error))
        return undo();
    record->setCropWidgetRect(request.panelBandRect);
    followResize(record, shown, picture.size());
    setOwnSize(record, picture.size());
    return picture.size();
}

CCropEdit::CropOutcome CCropEdit::cropCopy(const CImageInfoFields &fields, const QString &path, const CCropRequest &request)
{
    CropOutcome outcome;
    outcome.ran = true;
    CImageInfo scratch;
    static_cast<CImageInfoFields &>(scratch) = fields;
    // On failure cut is invalid and scratch holds the values passed in, since cropPhoto rolls it
    // back.
    outcome.cut = cropPhoto(&scratch, path, request, &outcome.error);
    outcome.fields = scratch;
    return outcome;
}

// Success is not checked here, so the caller looks at the cut first. A further field that
// cropPhoto comes to change must be added here too, or the worker's result loses it.
void CCropEdit::takeCrop(CImageInfoFields &record, const CImageInfoFields &cropped)
{
    record.setPreviewImageRect(cropped.getPreviewImageRect());
    record.setCropRect(cropped.getCropRect());
    record.setIsImageCropped(cropped.getIsImageCropped());
    record.setCropSetting(cropped.getCropSetting());
    record.setCropWidgetRect(cropped.getCropWidgetRect());
    record.setRotateAngle(cropped.getRotateAngle());
    record.setSavedRotateAngle(cropped.getSavedRotateAngle());
    record.setFlipHorizontal(cropped.getFlipHorizontal());
    record.setFlipVertical(cropped.getFlipVertical());
    record.setSourceWidth(cropped.getSourceWidth());
    record.setSourceHeight(cropped.getSourceHeight());
    record.setDestWidth(cropped.getDestWidth());
    record.setDestHeight(cropped.getDestHeight());
    record.setImageWidth(cropped.getImageWidth());
    record.setImageHeight(cropped.getImageHeight());
}

CCropEdit::RestoreOutcome CCropEdit::restorePhoto(CImageInfo *record, const QString &path,
                                                  bool orientationWithoutBackup, QString *error)
{
    if (!record) {
        RestoreOutcome outcome;
        outcome.ok = false;
        return outcome;
    }
    return restoreRecord(record, path, CCropWriter::restoreBackup(path, error), orientationWithoutBackup);
}

CCropEdit::RestoreOutcome CCropEdit::restoreRecord(CImageInfo *record, const QString &path,
                                                   CCropWriter::RestoreResult result, bool orientationWithoutBackup)
{
    RestoreOutcome outcome;
    if (!record) {
        outcome.ok = false;
        return outcome;
    }
    // Leaves before the first change to the record; other results, even with no file put back, go
    // on to clear the crop mark.
    if (result == CCropWriter::RestoreFailed || result == CCropWriter::NotProven) {
        outcome.ok = false;
        return outcome;
    }
    outcome.wasCropped = record->getIsImageCropped();
    outcome.band = record->getCropWidgetRect();
    record->setIsImageCropped(false);
    // The cut as shown, which the resize target is given for now.
    const QSize cut = record->orientedSize();
    // The cut's size is taken before this because the own size and orientation are replaced from
    // here on.
    if (result == CCropWriter::Restored) {
        const QSize fileSize = CPhotoReader::pixelSize(path);
        if (fileSize.isValid())
            setOwnSize(record, fileSize);
    }
    if (result == CCropWriter::Restored || orientationWithoutBackup) {
        putBackSavedOrientation(record);
        // The target follows only when a cropped file came back; when the orientation alone
        // returns, own size and target stay.
        if (result == CCropWriter::Restored && outcome.wasCropped)
            followResize(record, cut, record->orientedSize());
        outcome.shownSize = CRenderPipeline::resizeTarget(record, CPhotoReader::pixelSize(path));
    }
    return outcome;
}
