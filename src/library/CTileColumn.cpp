#include "library/CTileColumn.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

CTileColumn::CTileColumn(QScrollArea *scrollArea)
    : m_pScrollArea(scrollArea)
{
    m_pScrollArea->viewport()->installEventFilter(this);
    connect(m_pScrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &CTileColumn::placeTiles);
}

QRect CTileColumn::tileRect(int index)
{
    return QRect(LeftMargin, TopMargin + index * (TileHeight + Spacing), TileWidth, TileHeight);
}

CTileColumn::~CTileColumn()
{
    // The tiles that never came into view have no parent to take them along.
    for (const QPointer<QWidget> &tile : std::as_const(m_tiles)) {
        if (tile && !tile->parentWidget())
            delete tile.data();
    }
}

void CTileColumn::appendTile(QWidget *tile)
{
    // A tile joins the column when it first comes into view. Until then it has no parent: a widget among the
    // column's children would be restyled, one by one, each time the panel moves into a window with a style
    // sheet, which for 100,000 tiles takes many seconds.
    tile->hide();
    m_tiles.append(tile);
    schedulePlacing();
}

void CTileColumn::takeTile(QWidget *tile)
{
    if (!tile)
        return;
    m_tiles.removeOne(tile);
    m_shown.removeOne(tile);
    schedulePlacing();
}

void CTileColumn::setTilesShown(bool shown)
{
    m_bTilesShown = shown;
    placeTiles();
}

QRect CTileColumn::viewedRect() const
{
    const QWidget *viewport = m_pScrollArea->viewport();
    int height = viewport->height();
    if (!viewport->isVisible() || !testAttribute(Qt::WA_WState_Visible)) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        height = qMax(height, screen ? screen->size().height() : 1080);
    }
    return QRect(0, -pos().y(), width(), height);
}

void CTileColumn::placeTiles()
{
    m_bPlacingScheduled = false;
    if (m_bTilesLeft) {
        // A tile was deleted or moved away: close the gap, keeping the order of the rest.
        m_bTilesLeft = false;
        m_tiles.removeIf([this](const QPointer<QWidget> &tile) {
            return !tile || (tile->parentWidget() && tile->parentWidget() != this);
        });
    }
    // As tall as its tiles, so that the scroll area scrolls through all of them and no further.
    const int height = m_tiles.isEmpty() ? 0 : tileRect(int(m_tiles.size()) - 1).bottom() + 1;
    if (minimumHeight() != height)
        setMinimumHeight(height);
    int first = 0;
    int last = -1;
    if (m_bTilesShown && !m_tiles.isEmpty()) {
        const QRect viewed = viewedRect();
        const int step = TileHeight + Spacing;
        first = qBound(0, (viewed.top() - TopMargin) / step, int(m_tiles.size()) - 1);
        last = qBound(0, (viewed.bottom() - TopMargin) / step, int(m_tiles.size()) - 1);
    }
    QList<QPointer<QWidget>> shown;
    for (int i = first; i <= last; ++i) {
        QWidget *tile = m_tiles.at(i);
        if (!tile) {
            // Deleted without leaving the column: closed up at the next placing.
            m_bTilesLeft = true;
            schedulePlacing();
            continue;
        }
        if (!tile->parentWidget())
            tile->setParent(this);
        if (tile->geometry() != tileRect(i))
            tile->setGeometry(tileRect(i));
        if (tile->isHidden())
            tile->show();
        shown.append(tile);
    }
    for (const QPointer<QWidget> &tile : std::as_const(m_shown)) {
        if (tile && tile->parentWidget() == this && !shown.contains(tile))
            tile->hide();
    }
    m_shown = shown;
}

void CTileColumn::schedulePlacing()
{
    if (m_bPlacingScheduled)
        return;
    m_bPlacingScheduled = true;
    QMetaObject::invokeMethod(this, &CTileColumn::placeTiles, Qt::QueuedConnection);
}

bool CTileColumn::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildRemoved:
        m_bTilesLeft = true;
        schedulePlacing();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        schedulePlacing();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool CTileColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        schedulePlacing();
    return QWidget::eventFilter(watched, event);
}
