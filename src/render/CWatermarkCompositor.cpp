#include "render/CWatermarkCompositor.h"

#include "model/CImageInfo.h"

#include <QImage>

void CWatermarkCompositor::drawWatermarks(const CImageInfo *info, QImage *image, bool loadFromFile)
{
    // The compositor arrives with the watermark work.
    Q_UNUSED(info);
    Q_UNUSED(image);
    Q_UNUSED(loadFromFile);
}
