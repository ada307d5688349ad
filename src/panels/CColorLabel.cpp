#include "panels/CColorLabel.h"

#include "panels/CPanelDialogs.h"

#include <QMouseEvent>
#include <QPalette>

CColorLabel::CColorLabel()
    : QLabel(nullptr, Qt::WindowFlags())
{
    setLabelColor(Qt::gray);
}

void CColorLabel::setLabelColor(const QColor &color)
{
    setPalette(QPalette(color));
    setAutoFillBackground(true);
}

QColor CColorLabel::labelColor() const
{
    return palette().color(QPalette::Window);
}

void CColorLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The dialog opens on the colour the field shows, so a user who only wants to adjust it starts from it.
    const QColor picked = CPanelDialogs::pickColour(labelColor(), this);
    if (!picked.isValid())
        return;
    setLabelColor(picked);
    emit setColor(picked);
}
