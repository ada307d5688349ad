/*
 * Decides whether a watermark goes on a photo by comparing width with height. The watermark's type
 * yields the mode, the mode and the size yield the answer, and a null watermark or photo is
 * refused.
 */
#include "model/CWatermarkApplyFilter.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"

int CWatermarkApplyFilter::applyModeOf(const CWatermark *watermark)
{
    if (const auto *image = dynamic_cast<const CImageWatermark *>(watermark))
        return image->getWatermarkApplyMode();
    if (const auto *text = dynamic_cast<const CTextWatermark *>(watermark))
        return text->getWatermarkApplyMode();
    return CWatermark::AllPhotos;
}

bool CWatermarkApplyFilter::accepts(int applyMode, const QSize &size)
{
    switch (applyMode) {
    case CWatermark::PortraitOnly:
        // An 800 x 1200 photo passes; an empty 0 x 0 size fails both strict tests.
        return size.width() < size.height();
    case CWatermark::LandscapeOnly:
        return size.height() < size.width();
    default:
        // All photos, and any value a damaged project file holds: the stored default.
        return true;
    }
}

bool CWatermarkApplyFilter::accepts(const CWatermark *watermark, const QSize &size)
{
    return watermark && accepts(applyModeOf(watermark), size);
}

bool CWatermarkApplyFilter::acceptsPhoto(const CWatermark *watermark, const CImageInfo *info)
{
    return info && accepts(watermark, info->effectiveOutputSize());
}
