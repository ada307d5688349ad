#pragma once

#include <QColor>
#include <QPushButton>

// A small button filled with a colour; a click opens the colour dialog on that colour and a colour picked
// there becomes the button's and is announced. Cancelling the dialog changes nothing.
class CColourButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CColourButton(const QColor &colour, QWidget *parent = nullptr);

    QColor colour() const { return m_colour; }
    // Shows the colour without announcing it.
    void setColour(const QColor &colour);

signals:
    void colourChosen(QColor colour);

private:
    void pickColour();

    QColor m_colour;
};
