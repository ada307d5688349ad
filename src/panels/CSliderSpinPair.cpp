/*
 * Ties a slider and a spin box together in both directions. The loop ends by itself, because
 * setValue with the value already shown emits nothing.
 */
#include "panels/CSliderSpinPair.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

QSpinBox *CSliderSpinPair::add(QWidget *parent, QGridLayout *grid, int row, const QString &caption, int minimum,
                               int maximum, const QString &name, QSlider **sliderOut, int captionColumn,
                               int sliderColumn, int boxColumn)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QStringLiteral("slider") + name);
    slider->setRange(minimum, maximum);
    auto *box = new QSpinBox(parent);
    box->setObjectName(QStringLiteral("spin") + name);
    // The ranges must be equal, or one control would clamp the other's value and send it back
    // changed. Both start at 0 clamped to this range, so they agree before they are connected.
    box->setRange(minimum, maximum);
    if (captionColumn >= 0)
        grid->addWidget(new QLabel(caption, parent), row, captionColumn);
    grid->addWidget(slider, row, sliderColumn);
    grid->addWidget(box, row, boxColumn);
    QObject::connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
    QObject::connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    // Callers that need only the box may pass null.
    if (sliderOut)
        *sliderOut = slider;
    return box;
}
