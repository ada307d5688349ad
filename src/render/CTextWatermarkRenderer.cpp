/*
 * Thin entry points over CTextWatermarkLayout: rendering and drawing each build a layout for that
 * one call and drop it, so nothing is cached between calls.
 */
#include "render/CTextWatermarkRenderer.h"

#include "model/CTextWatermark.h"
#include "render/CTextWatermarkLayout.h"

void CTextWatermarkRenderer::getTextBlockSize(const QFont &font, const QString &text, int *width, int *height)
{
    const QSize size = CTextWatermarkLayout::textBlockSize(font, text);
    // Either pointer may be null when the caller wants only one dimension.
    if (width)
        *width = size.width();
    if (height)
        *height = size.height();
}

QImage CTextWatermarkRenderer::renderTextWatermarkImage(const CTextWatermark *watermark, const CImageInfo *info)
{
    if (!watermark)
        return QImage();
    return CTextWatermarkLayout(watermark, info).render();
}

void CTextWatermarkRenderer::drawTextWatermark(int x, int y, QPainter *painter, const CTextWatermark *watermark,
                                               const CImageInfo *info)
{
    if (!painter || !watermark)
        return;
    // (x, y) is the corner of the unturned extent, so turned text can paint outside it.
    CTextWatermarkLayout(watermark, info).paintTurned(painter, QPoint(x, y), watermark->getRotateAngle());
}
