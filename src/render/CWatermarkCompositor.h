#pragma once

class CImageInfo;
class QImage;

// The watermark step: the photo's watermarks laid over the rendered picture in list order.
class CWatermarkCompositor
{
public:
    static void drawWatermarks(const CImageInfo *info, QImage *image, bool loadFromFile);
};
