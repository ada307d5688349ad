#include "panels/CColorWellLabel.h"

#include "panels/CPanelDialogs.h"

#include <QMouseEvent>

CColorWellLabel::CColorWellLabel(ColorWellType type, QWidget *parent)
    : QLabel(parent)
    , m_type(type)
    , m_color(type == FrameColorWell ? QColor(Qt::white) : QColor(Qt::black))
{
    setFixedSize(50, 20);
    setCursor(Qt::PointingHandCursor);
    // The well shows its colour from the start, so a well that was never set does not look empty.
    setColor(m_color);
}

void CColorWellLabel::setColor(const QColor &color)
{
    m_color = color;
    setStyleSheet(QStringLiteral("background-color : rgb(%1, %2, %3); border: 1px solid gray;")
                      .arg(color.red())
                      .arg(color.green())
                      .arg(color.blue()));
}

void CColorWellLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Over the panel it belongs to, so it cannot fall behind the main window.
    const QColor picked = CPanelDialogs::pickColour(Qt::white, window());
    if (!picked.isValid())
        return;
    setColor(picked);
    emit boradcastColorWellLabelClicked(m_type);
}
