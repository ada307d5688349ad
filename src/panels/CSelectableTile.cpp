/*
 * Draws one picture of a grid with a frame that tells whether the pointer is over it or it is the
 * chosen one. Mouse events and setters only change the flags and ask for a repaint; paintEvent
 * works out the whole look from them. A press on an unchosen tile marks it and then announces it
 * twice, by the common signal and by the subclass's own. Unmarking the tile chosen before is left
 * to whoever listens.
 */
#include "panels/CSelectableTile.h"

#include "storage/CStyleSheets.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

CSelectableTile::CSelectableTile(const QPixmap &picture, int margin, bool interactive, QWidget *parent)
    : QWidget(parent)
    , m_picture(picture)
    , m_nMargin(margin)
    , m_bInteractive(interactive)
{
    setMouseTracking(true);
}

void CSelectableTile::setSelected(bool selected)
{
    // The call is dropped, not remembered: a tile made interactive later does not pick up a
    // selection asked for earlier.
    if (!m_bInteractive)
        return;
    m_bSelected = selected;
    update();
}

void CSelectableTile::setInteractive(bool interactive)
{
    // The hover mark is cleared because showPointer ignores the later leave event. The selection
    // stays and its frame shows again once the tile is interactive.
    m_bInteractive = interactive;
    if (!interactive)
        m_bHovered = false;
    update();
}

void CSelectableTile::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void CSelectableTile::setUnreadable(const QString &reason)
{
    m_strUnreadable = reason;
    setToolTip(reason);
    update();
}

void CSelectableTile::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_bInteractive)
        return;
    // The hover frame wins over the selection frame, so it is dropped here to let the chosen
    // colour show while the pointer still rests on the tile.
    m_bHovered = false;
    if (m_bSelected)
        return;
    // Marked before the signals go out, so a listener that asks isSelected gets true.
    m_bSelected = true;
    update();
    emit chosen(this);
    announceChosen();
}

void CSelectableTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    showPointer(true);
}

void CSelectableTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    showPointer(false);
}

void CSelectableTile::showPointer(bool over)
{
    if (!m_bInteractive)
        return;
    m_bHovered = over;
    update();
}

void CSelectableTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inside = rect().adjusted(m_nMargin, m_nMargin, -m_nMargin, -m_nMargin);
    if (!m_picture.isNull()) {
        // Centred across, from the top down: the pictures of a row line up whatever their height.
        const QSize shown = m_picture.size().boundedTo(inside.size());
        // A picture is shrunk to fit but never enlarged. With 80 by 80 inside, a 40 by 100 picture
        // is bounded to 40 by 80, scaled to 32 by 80 in its own proportions, and drawn 24 pixels
        // from the left.
        const QPixmap scaled = shown == m_picture.size()
                                   ? m_picture
                                   : m_picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(inside.x() + (inside.width() - scaled.width()) / 2, inside.y(), scaled);
    } else if (!m_strUnreadable.isEmpty()) {
        painter.setPen(QColor(200, 200, 200));
        QFont font = painter.font();
        font.setPointSize(7);
        painter.setFont(font);
        painter.drawText(inside, Qt::AlignCenter | Qt::TextWordWrap, tr("Unreadable"));
    }
    if (!m_bInteractive || (!m_bHovered && !m_bSelected))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_bHovered)
        painter.setPen(QPen(CStyleSheets::hoverFrameColour(), FrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    else
        painter.setPen(QPen(CStyleSheets::selectionFrameColour(), FrameWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()));
}
