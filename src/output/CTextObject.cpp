/*
 * Sizes and paints a chip from the picture in its format alone, keeping no state.
 */
#include "output/CTextObject.h"

#include <QImage>
#include <QPainter>

QSizeF CTextObject::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    const QImage chip = format.property(ChipImageProperty).value<QImage>();
    // A picture 200 pixels wide at ratio 2 takes 100 units.
    return QSizeF(chip.size()) / (chip.devicePixelRatio() > 0 ? chip.devicePixelRatio() : 1.0);
}

void CTextObject::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int, const QTextFormat &format)
{
    painter->drawImage(rect, format.property(ChipImageProperty).value<QImage>());
}
