/*
 * Converts the picture to a pixmap and fixes the tile's size.
 */
#include "panels/CImageViewerWidget.h"

CImageViewerWidget::CImageViewerWidget(const QImage &picture, QWidget *parent)
    : CSelectableTile(QPixmap::fromImage(picture), FrameWidth, false, parent)
{
    setFixedSize(Side, Side);
}
