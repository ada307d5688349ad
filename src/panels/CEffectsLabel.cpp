/*
 * Sizes an effect tile from its picture.
 */
#include "panels/CEffectsLabel.h"

CEffectsLabel::CEffectsLabel(const QPixmap &picture, QWidget *parent)
    : CSelectableTile(picture, Margin, true, parent)
{
    // A null picture still gives 5 x 5.
    setFixedSize(picture.size().expandedTo(QSize(1, 1)) + QSize(2 * Margin, 2 * Margin));
}
