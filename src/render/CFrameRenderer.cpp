#include "render/CFrameRenderer.h"

#include "model/CImageInfo.h"

#include <QImage>

void CFrameRenderer::drawFrameIfApplied(const CImageInfo *info, QImage *image)
{
    if (info && info->getFrameSettingChanged())
        drawFrame(info, image);
}

void CFrameRenderer::drawFrame(const CImageInfo *info, QImage *image)
{
    // The band itself arrives with the frame work.
    Q_UNUSED(info);
    Q_UNUSED(image);
}
