#pragma once

#include "panels/CMoreEffectsBox.h"

class CImageWatermark;
class QSpinBox;

// The picture watermark's "More Effects": X and Y scale, brightness and contrast, each a slider with its
// box. Every control writes into the watermark at once and announces it; showing writes nothing.
class CImageEffectsBox : public CMoreEffectsBox
{
    Q_OBJECT
public:
    explicit CImageEffectsBox(QWidget *parent = nullptr);

    void setWatermark(CImageWatermark *watermark);

private:
    CImageWatermark *m_pWatermark = nullptr;
    bool m_bShowing = false;
    QSpinBox *m_pXScale = nullptr;
    QSpinBox *m_pYScale = nullptr;
    QSpinBox *m_pBrightness = nullptr;
    QSpinBox *m_pContrast = nullptr;
};
