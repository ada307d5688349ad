#pragma once

#include <QGroupBox>

#include <functional>

class CWatermark;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QSlider;
class QSpinBox;

// The "Properties" of a watermark that both editors share: placement 1 to 9, mode (manual, tile, stretch),
// X and Y offsets, rotation and opacity. Every control writes its value into the watermark at once and
// announces it; showing a watermark writes nothing.
//
// The Y offset box shows the negation of the stored YOffset: upwards is positive for the user, while the
// compositor adds YOffset downwards.
class CWatermarkPropertiesBox : public QGroupBox
{
    Q_OBJECT
public:
    explicit CWatermarkPropertiesBox(QWidget *parent = nullptr);

    // Shows the watermark's values; the controls edit it from now on. Null leaves the controls disabled.
    void setWatermark(CWatermark *watermark);
    CWatermark *watermark() const { return m_pWatermark; }
    // Whether choosing Tile sets both offsets to 0 and disables them (the text editor) or keeps them
    // editable (the picture editor).
    void setTileClearsOffsets(bool clears) { m_bTileClearsOffsets = clears; }

signals:
    // A control wrote a new value into the watermark.
    void watermarkChanged();

private:
    void showWatermark();
    void enableForMode(int mode);
    void edit(const std::function<void(CWatermark *)> &write);

    CWatermark *m_pWatermark = nullptr;
    bool m_bShowing = false;
    bool m_bTileClearsOffsets = false;
    QButtonGroup *m_pPlacement = nullptr;
    QComboBox *m_pMode = nullptr;
    QSpinBox *m_pXOffset = nullptr;
    QSpinBox *m_pYOffset = nullptr;
    QSlider *m_pRotateSlider = nullptr;
    QSpinBox *m_pRotate = nullptr;
    QSlider *m_pOpacitySlider = nullptr;
    QSpinBox *m_pOpacity = nullptr;
};
