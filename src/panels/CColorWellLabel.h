#pragma once

#include <QColor>
#include <QLabel>

// Which colour of the frame a colour well edits.
enum ColorWellType { FrameColorWell = 0, InnerStrokeColorWell = 1, OuterStrokeColorWell = 2 };

// A small label filled with a colour. A click opens the colour dialog; a colour picked there becomes the
// well's and is announced with the well's type. Cancelling the dialog changes nothing.
class CColorWellLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CColorWellLabel(ColorWellType type, QWidget *parent = nullptr);

    QColor getColor() const { return m_color; }
    // Shows the colour without announcing it.
    void setColor(const QColor &color);
    ColorWellType type() const { return m_type; }

signals:
    void boradcastColorWellLabelClicked(int type);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    ColorWellType m_type;
    QColor m_color;
};
