#pragma once

#include "panels/CSelectableTile.h"

#include <QImage>

// The 100 x 100 tile of one frame pattern or template. A new tile is neither interactive nor selected:
// the frame panel decides when its tiles can be picked.
class CImageViewerWidget : public CSelectableTile
{
    Q_OBJECT
public:
    explicit CImageViewerWidget(const QImage &picture, QWidget *parent = nullptr);

    static constexpr int Side = 100;

signals:
    void notifyFrame(CImageViewerWidget *tile);

protected:
    void announceChosen() override { emit notifyFrame(this); }
};
