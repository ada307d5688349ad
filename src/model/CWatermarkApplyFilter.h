#pragma once

#include <QSize>

class CImageInfo;
class CWatermark;

// The apply-to test of a watermark: portrait only, landscape only or all photos. A square photo passes
// only "all photos".
class CWatermarkApplyFilter
{
public:
    // The watermark's apply-to value (all photos for a watermark of neither kind).
    static int applyModeOf(const CWatermark *watermark);
    static bool accepts(int applyMode, const QSize &size);
    static bool accepts(const CWatermark *watermark, const QSize &size);
    // Tested against the photo's effective output size, as the editors and the workspace do before adding
    // a watermark to a photo.
    static bool acceptsPhoto(const CWatermark *watermark, const CImageInfo *info);
};
