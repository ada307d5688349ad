#pragma once

#include <QColor>
#include <QLabel>

class QMouseEvent;

// The small clickable colour field of the text watermark editor (font, shadow and background colours). A
// click opens the colour dialog; a colour picked there fills the field and is announced. Cancelling the
// dialog changes nothing, and a disabled field takes no clicks.
class CColorLabel : public QLabel
{
    Q_OBJECT
public:
    // Starts grey, without text.
    CColorLabel();

    // Fills the field with the colour without announcing it (the editor showing a record).
    void setLabelColor(const QColor &color);
    QColor labelColor() const;

signals:
    // The user picked this colour.
    void setColor(QColor color);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
