#pragma once

class CImageInfo;
class QImage;

// The frame step: a band along the picture's edges, drawn over the picture inside its borders.
class CFrameRenderer
{
public:
    // Draws the record's frame when the frame is applied to the photo.
    static void drawFrameIfApplied(const CImageInfo *info, QImage *image);
    // Draws the record's frame whether or not it is applied (the frame panel's live preview).
    static void drawFrame(const CImageInfo *info, QImage *image);
};
