/*
 * Draws the background and outline of tiles, keeping the scaled picture in Qt's application-wide
 * pixmap cache.
 */
#include "library/CTilePainter.h"

#include "storage/CStyleSheets.h"

#include <QPainter>
#include <QPixmapCache>
#include <QRect>

void CTilePainter::paintBackground(QPainter &painter, const QRect &rect)
{
    // Height alone makes the key, because scaledToHeight derives the width from it; tiles of
    // different widths share one entry.
    const QString key = QStringLiteral("CTilePainter-background-%1").arg(rect.height());
    QPixmap background;
    if (!QPixmapCache::find(key, &background)) {
        background = QPixmap(QStringLiteral(":/images/pelicanstone_images/MainWindow/ToolbarButtonBackgroundPushed.png"))
                         .scaledToHeight(rect.height(), Qt::SmoothTransformation);
        QPixmapCache::insert(key, background);
    }
    // A picture that failed to load stays null, and nothing is drawn.
    if (!background.isNull())
        painter.drawTiledPixmap(rect, background, QPoint(0, 0));
}

void CTilePainter::paintFrame(QPainter &painter, const QRect &rect, bool hovered, bool selected)
{
    if (!hovered && !selected)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The 4-pixel pen is centred on the rectangle's edge, so about 2 pixels fall outside it.
    painter.setPen(QPen(hovered ? CStyleSheets::hoverFrameColour() : CStyleSheets::selectionFrameColour(), 4,
                        Qt::SolidLine, hovered ? Qt::SquareCap : Qt::RoundCap, Qt::RoundJoin));
    painter.drawRect(rect);
    painter.restore();
}
