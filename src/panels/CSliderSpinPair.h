#pragma once

#include <QString>

class QGridLayout;
class QSlider;
class QSpinBox;
class QWidget;

// A horizontal slider and a spin box that show one value: moving either moves the other. Only the box's
// valueChanged is meant to be listened to, so a move is written once.
class CSliderSpinPair
{
public:
    // Makes the pair with object names "slider" + name and "spin" + name, both ranging from minimum to
    // maximum, and puts the caption, the slider and the box into the grid's row at the columns given
    // (a negative column leaves that one out of the grid). Returns the box; the slider goes to *slider.
    static QSpinBox *add(QWidget *parent, QGridLayout *grid, int row, const QString &caption, int minimum,
                         int maximum, const QString &name, QSlider **slider, int captionColumn = 0,
                         int sliderColumn = 1, int boxColumn = 2);
};
