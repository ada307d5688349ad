/*
 * Paints a frame onto the picture in place. The opening is built first as a path, then the fill is
 * chosen, and one painter draws the band between edge and opening and the strokes on top. Each
 * early return comes before the picture is touched, so it either goes on to the painting or keeps
 * its pixels and format.
 */
#include "render/CFrameRenderer.h"

#include "model/CImageInfo.h"
#include "render/CPictureCache.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

void CFrameRenderer::drawFrameIfApplied(const CImageInfo *info, QImage *image)
{
    if (info && info->getFrameSettingChanged())
        drawFrame(info, image);
}

QPainterPath CFrameRenderer::innerShape(int shape, const QSize &size, int band)
{
    const int W = size.width(), H = size.height();
    // A band wider than half the picture leaves no opening at all.
    const int b = qBound(0, band, qMin(W, H) / 2);
    // On a 400 by 300 picture a band of 40 leaves an inner rectangle of 320 by 220 at (40, 40). A
    // negative band counts as 0.
    const QRectF inner(b, b, W - 2 * b, H - 2 * b);
    QPainterPath path;
    switch (shape) {
    case RectangleShape:
        path.addRect(inner);
        break;
    case EllipseShape:
        path.addEllipse(inner);
        break;
    case DiamondShape:
        path.addPolygon(QPolygonF(QPolygon({QPoint(W / 2, b), QPoint(b, H / 2), QPoint(W / 2, H - b), QPoint(W - b, H / 2)})));
        // addPolygon leaves the outline open; without this the inner stroke would miss the side
        // from the right corner to the top.
        path.closeSubpath();
        break;
    default:
        break;
    }
    return path;
}

void CFrameRenderer::drawFrame(const CImageInfo *info, QImage *image)
{
    if (!info || !image || image->isNull())
        return;
    const int shape = info->getShapeType();
    const QPainterPath opening = innerShape(shape, image->size(), info->getFrameSize());
    if (opening.isEmpty())
        return;

    QBrush fill;
    switch (info->getFrameMode()) {
    case ColorFrame:
        fill = QBrush(info->getFrameColor());
        break;
    case PatternFrame:
    case TemplateFrame: {
        const QImage picture = CPictureCache::scaledPicture(info->getPatternImagePath(), info->getPScaleRatio());
        // A pattern that cannot be read leaves the photo without any frame, strokes included.
        if (picture.isNull())
            return;
        fill = QBrush(picture);
        break;
    }
    default:
        // A fill this program does not know: no band, only the strokes the user set.
        break;
    }

    // QPainter cannot paint on an Indexed8 picture, and a one-bit picture has only two colours to
    // offer the frame.
    if (image->format() == QImage::Format_Indexed8 || image->format() == QImage::Format_Mono
        || image->format() == QImage::Format_MonoLSB)
        *image = image->convertToFormat(image->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);

    const QRectF whole(QPointF(0, 0), QSizeF(image->size()));
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The stored opacity runs in tenths, so 7 gives 0.7 and 15 is held at 1.0. It applies to the
    // band and the strokes alike.
    painter.setOpacity(qBound(0, info->getFrameOpacity(), 10) / 10.0);
    if (fill.style() != Qt::NoBrush) {
        QPainterPath band;
        band.addRect(whole);
        band.addPath(opening);
        // Points in the opening lie inside both outlines and count twice, so the odd-even rule
        // leaves them unpainted.
        band.setFillRule(Qt::OddEvenFill);
        painter.fillPath(band, fill);
    }
    auto stroke = [&](const QPainterPath &path, const QColor &colour, int width) {
        // A pen of width 0 would still draw a one-pixel line in Qt, so zero has to be stopped
        // here.
        if (width > 0)
            painter.strokePath(path, QPen(QBrush(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    };
    if (info->getOuterStroke()) {
        // Centred on the picture's edge, so half of the line falls outside the picture.
        QPainterPath edge;
        edge.addRect(whole);
        stroke(edge, info->getOuterStrokeColor(), info->getOuterStrokeWidth());
    }
    if (info->getInnerStroke())
        stroke(opening, info->getInnerStrokeColor(), info->getInnerStrokeWidth());
}
