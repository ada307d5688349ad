/*
 * Passes the picture on as a pixmap and fixes the tile's size.
 */
#include "panels/CImageWatermarkLabel.h"

CImageWatermarkLabel::CImageWatermarkLabel(const QImage &picture, QWidget *parent)
    : CSelectableTile(QPixmap::fromImage(picture), FrameWidth, true, parent)
{
    setFixedSize(Side, Side);
}
