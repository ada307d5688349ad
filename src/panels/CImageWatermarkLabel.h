#pragma once

#include "panels/CSelectableTile.h"

#include <QImage>

// The 70 x 70 tile of one picture of the image watermark library.
class CImageWatermarkLabel : public CSelectableTile
{
    Q_OBJECT
public:
    explicit CImageWatermarkLabel(const QImage &picture, QWidget *parent = nullptr);

    static constexpr int Side = 70;

signals:
    void selectedImageWatermark(CImageWatermarkLabel *tile);

protected:
    void announceChosen() override { emit selectedImageWatermark(this); }
};
