#include "workspace/core/CEditedPhotos.h"

#include "model/CImageInfo.h"
#include "render/CEffects.h"

namespace {
bool isResized(const CImageInfo &record)
{
    if (record.getDestWidth() <= 0 && record.getDestHeight() <= 0)
        return false;
    // A resize back to the photo's own size (the resize panel's restore) changes nothing. While the photo's
    // size is not known, any size set counts.
    const QSize own = record.orientedSize();
    return own.isEmpty() || record.effectiveOutputSize(own) != own;
}

bool isRenamed(const CImageInfo &record)
{
    const QString renamed = record.getRenameInfo() ? record.getRenameInfo()->getRenamedFileName() : QString();
    return !renamed.isEmpty() && renamed != record.getFileName();
}
} // namespace

bool CEditedPhotos::isEdited(const CImageInfo &record)
{
    return !record.getWatermarks().isEmpty() || record.getEffectType() != CEffects::NoEffect
        || record.getFrameSettingChanged() || record.getIsImageCropped() || isResized(record) || isRenamed(record)
        || record.getRotateAngle() % 360 != 0 || record.getFlipHorizontal() || record.getFlipVertical();
}

int CEditedPhotos::countEdited(const QList<const CImageInfo *> &records)
{
    int edited = 0;
    for (const CImageInfo *record : records) {
        if (record && isEdited(*record))
            ++edited;
    }
    return edited;
}
