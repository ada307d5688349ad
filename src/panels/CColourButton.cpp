/*
 * A click runs the colour dialog, and a valid pick is stored, painted and then announced.
 */
#include "panels/CColourButton.h"

#include <QColorDialog>

CColourButton::CColourButton(const QColor &colour, QWidget *parent)
    : QPushButton(parent)
{
    setFixedSize(50, 20);
    setColour(colour);
    connect(this, &QPushButton::clicked, this, &CColourButton::pickColour);
}

void CColourButton::setColour(const QColor &colour)
{
    m_colour = colour;
    setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
}

void CColourButton::pickColour()
{
    const QColor picked = QColorDialog::getColor(m_colour, window());
    if (!picked.isValid())
        return;
    // Stored before the signal, so a receiver that calls colour() already gets the new one.
    setColour(picked);
    emit colourChosen(picked);
}
