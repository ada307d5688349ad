#include "render/CWatermarkCompositor.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "model/CWatermarkApplyFilter.h"
#include "render/CPhotoReader.h"
#include "render/CPictureCache.h"
#include "render/CTextWatermarkLayout.h"

#include <QPainter>
#include <QTransform>

namespace {
// The fixed spacing between image tiles, and between text tiles in a row.
constexpr int imageTileGap = 10;
constexpr int textTileGap = 5;

bool isTurned(int rotation)
{
    return rotation % 360 != 0;
}

// The band an applied frame takes from each edge: aligned watermarks stay inside it.
int frameMargin(const CImageInfo *info)
{
    return info && info->getFrameSettingChanged() ? qMax(0, info->getFrameSize()) : 0;
}

// Where a text block sits when it is larger than the room inside the margins, which happens to a photo made
// small by a resize: the aligned place would put part of the block off the photo, and the short lines at the
// side the lines are aligned to (often the date at the end) would vanish whole. That side is kept on the
// photo instead, and the first line when the block is too high, so every line shows at least in part.
QPoint keepTextOnPhoto(const QPoint &aligned, const QSize &block, const QSize &canvas, int margin, int lineAlignment)
{
    QPoint position = aligned;
    if (block.width() > canvas.width() - 2 * margin) {
        switch (lineAlignment) {
        case 1: position.setX(canvas.width() / 2 - block.width() / 2); break;
        case 2: position.setX(canvas.width() - block.width() - margin); break;
        default: position.setX(margin); break;
        }
    }
    if (block.height() > canvas.height() - 2 * margin)
        position.setY(margin);
    return position;
}

// QPainter draws on every 32-bit and most other formats, but not on pictures with a colour table.
void makePaintable(QImage *canvas)
{
    switch (canvas->format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Alpha8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        *canvas = canvas->convertToFormat(canvas->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
        break;
    default:
        break;
    }
}
} // namespace

QPoint CWatermarkCompositor::watermarkPosition(int align, const QSize &picture, const QSize &bounds, int margin)
{
    const int w = picture.width(), h = picture.height();
    const int W = bounds.width(), H = bounds.height();
    const int left = margin, centreX = W / 2 - w / 2, right = W - w - margin;
    const int top = margin, centreY = H / 2 - h / 2, bottom = H - h - margin;
    switch (align) {
    case 1: return QPoint(left, top);
    case 2: return QPoint(centreX, top);
    case 3: return QPoint(right, top);
    case 4: return QPoint(left, centreY);
    case 5: return QPoint(centreX, centreY);
    case 6: return QPoint(right, centreY);
    case 7: return QPoint(left, bottom);
    case 8: return QPoint(centreX, bottom);
    case 9: return QPoint(right, bottom);
    default: return QPoint(0, 0);
    }
}

void CWatermarkCompositor::getWatermarkPosition(const CWatermark *watermark, const QImage &picture, const QRect &bounds,
                                                int *x, int *y, int margin)
{
    if (!watermark || !x || !y || watermark->getAlign() < 1 || watermark->getAlign() > 9)
        return;
    const QPoint position = watermarkPosition(watermark->getAlign(), picture.size(), bounds.size(), margin);
    *x = position.x();
    *y = position.y();
}

bool CWatermarkCompositor::prepareCanvas(const CImageInfo *info, QImage *image, bool loadFromFile, QImage *canvas)
{
    if (!image)
        return false;
    // Moved, not copied: a canvas sharing its pixels with *image would make the painter copy the whole
    // picture before the first stroke. The finished canvas is moved back.
    *canvas = loadFromFile ? CPhotoReader::read(info ? info->getFilePath() : QString()) : std::move(*image);
    if (canvas->isNull())
        return false;
    makePaintable(canvas);
    return true;
}

void CWatermarkCompositor::drawWatermarks(const CImageInfo *info, QImage *image, bool loadFromFile)
{
    drawList(info, nullptr, image, loadFromFile);
}

void CWatermarkCompositor::drawWatermarksWithEdited(const CImageInfo *info, const CWatermark *edited, QImage *image,
                                                    const QSize &layoutSize)
{
    drawList(info, edited, image, false, layoutSize);
}

void CWatermarkCompositor::drawList(const CImageInfo *info, const CWatermark *edited, QImage *image, bool loadFromFile,
                                    const QSize &layoutSize)
{
    QImage canvas;
    if (!prepareCanvas(info, image, loadFromFile, &canvas))
        return;
    {
        QPainter painter(&canvas);
        QSize layout = canvas.size();
        if (layoutSize.isValid() && !layoutSize.isEmpty() && layoutSize != layout) {
            painter.scale(qreal(canvas.width()) / layoutSize.width(), qreal(canvas.height()) / layoutSize.height());
            layout = layoutSize;
        }
        bool editedDrawn = false;
        const QList<CWatermarkPtr> watermarks = info ? info->getWatermarks() : QList<CWatermarkPtr>();
        for (const CWatermarkPtr &entry : watermarks) {
            const bool isEdited = edited && entry
                && (entry.data() == edited || entry->getWatermarkID() == edited->getWatermarkID());
            paintWatermark(&painter, info, isEdited ? edited : entry.data(), layout);
            editedDrawn = editedDrawn || isEdited;
        }
        if (edited && !editedDrawn)
            paintWatermark(&painter, info, edited, layout);
    }
    *image = std::move(canvas);
}

void CWatermarkCompositor::drawWatermark(const CImageInfo *info, const CWatermark *watermark, QImage *image,
                                         bool loadFromFile)
{
    QImage canvas;
    if (!prepareCanvas(info, image, loadFromFile, &canvas))
        return;
    if (watermark) {
        QPainter painter(&canvas);
        paintWatermark(&painter, info, watermark, canvas.size());
    }
    *image = std::move(canvas);
}

void CWatermarkCompositor::paintWatermark(QPainter *painter, const CImageInfo *info, const CWatermark *watermark,
                                          const QSize &canvas)
{
    if (!watermark || !watermark->isEnabled() || watermark->getOpacity() <= 0)
        return;
    // Tested here as well as where watermarks are added: a photo turned or resized after the watermark was
    // added may no longer be of the kind the watermark is meant for.
    if (!CWatermarkApplyFilter::accepts(watermark, canvas))
        return;
    const int margin = frameMargin(info);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setOpacity(qBound(0, watermark->getOpacity(), 10) / 10.0);
    // The kind flags say which class the object is meant to be; an object whose class disagrees (a damaged
    // project file, a careless caller) is skipped rather than misread.
    if (watermark->isImageWatermark()) {
        if (const auto *image = dynamic_cast<const CImageWatermark *>(watermark))
            paintImageWatermark(painter, image, canvas, margin);
    } else if (watermark->isTextWatermark()) {
        if (const auto *text = dynamic_cast<const CTextWatermark *>(watermark))
            paintTextWatermark(painter, info, text, canvas, margin);
    }
    painter->restore();
}

void CWatermarkCompositor::paintImageWatermark(QPainter *painter, const CImageWatermark *watermark,
                                               const QSize &canvas, int margin)
{
    const QImage picture = CPictureCache::watermarkPicture(watermark->getWatermarkSrcFile(), watermark->getEffectXScale(),
                                                           watermark->getEffectYScale(), watermark->getBrightness(),
                                                           watermark->getContrast());
    if (picture.isNull())
        return;
    const QPoint offset(watermark->getXOffset(), watermark->getYOffset());
    const int rotation = watermark->getRotateAngle();
    switch (watermark->getMode()) {
    case CWatermark::ManualMode:
        paintTurned(painter, picture, watermarkPosition(watermark->getAlign(), picture.size(), canvas, margin) + offset,
                    rotation);
        break;
    case CWatermark::TileMode:
        paintTiles(painter, picture, picture.size() + QSize(imageTileGap, imageTileGap), offset, rotation, canvas);
        break;
    case CWatermark::StretchMode:
        paintStretched(painter, picture, rotation, canvas);
        break;
    default:
        break;
    }
}

void CWatermarkCompositor::paintTextWatermark(QPainter *painter, const CImageInfo *info,
                                              const CTextWatermark *watermark, const QSize &canvas, int margin)
{
    const CTextWatermarkLayout layout(watermark, info);
    if (layout.isEmpty())
        return;
    const QPoint offset(watermark->getXOffset(), watermark->getYOffset());
    const int rotation = watermark->getRotateAngle();
    switch (watermark->getMode()) {
    case CWatermark::ManualMode:
        // Drawn straight onto the photo, so turned text stays sharp.
        layout.paintTurned(painter,
                           keepTextOnPhoto(watermarkPosition(watermark->getAlign(), layout.extent().size(), canvas, margin),
                                           layout.extent().size(), canvas, margin, watermark->getTextAlignment())
                               + offset,
                           rotation);
        break;
    case CWatermark::TileMode: {
        const QImage picture = layout.render();
        // Rows are spaced by the text height plus the rotation taken as pixels, so turned text leaves room
        // between its rows; never less than one pixel, whatever angle a damaged file holds.
        const QSize step(picture.width() + textTileGap, qMax(1, picture.height() + rotation));
        paintTiles(painter, picture, step, offset, rotation, canvas);
        break;
    }
    case CWatermark::StretchMode:
        paintStretched(painter, layout.render(), rotation, canvas);
        break;
    default:
        break;
    }
}

void CWatermarkCompositor::paintTurned(QPainter *painter, const QImage &picture, const QPoint &topLeft, int rotation)
{
    if (!isTurned(rotation)) {
        painter->drawImage(topLeft, picture);
        return;
    }
    const QPointF centre = QRectF(topLeft, QSizeF(picture.size())).center();
    painter->save();
    painter->translate(centre);
    painter->rotate(-rotation);
    painter->translate(-centre);
    painter->drawImage(topLeft, picture);
    painter->restore();
}

void CWatermarkCompositor::paintTiles(QPainter *painter, const QImage &picture, const QSize &step,
                                      const QPoint &offset, int rotation, const QSize &canvas)
{
    if (picture.isNull() || step.width() <= 0 || step.height() <= 0)
        return;
    // The picture is turned once and every tile is a plain copy of it, centred where the unturned tile's
    // centre is: the same result as turning each tile, at a fraction of the cost.
    const QImage tile = isTurned(rotation)
        ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
              .transformed(QTransform().rotate(-rotation), Qt::SmoothTransformation)
        : picture;
    const QPoint shift = offset + QPoint((picture.width() - tile.width()) / 2, (picture.height() - tile.height()) / 2);
    const QRect bounds(QPoint(0, 0), canvas);
    for (int top = 0; top < canvas.height(); top += step.height()) {
        for (int left = 0; left < canvas.width(); left += step.width()) {
            const QPoint at = QPoint(left, top) + shift;
            if (bounds.intersects(QRect(at, tile.size())))
                painter->drawImage(at, tile);
        }
    }
}

void CWatermarkCompositor::paintStretched(QPainter *painter, const QImage &picture, int rotation, const QSize &canvas)
{
    if (picture.isNull())
        return;
    // Turned about the photo's centre, in the final render and in the editor's preview alike.
    const QRectF whole(QPointF(0, 0), QSizeF(canvas));
    painter->save();
    if (isTurned(rotation)) {
        painter->translate(whole.center());
        painter->rotate(-rotation);
        painter->translate(-whole.center());
    }
    painter->drawImage(whole, picture);
    painter->restore();
}
