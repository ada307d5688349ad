/*
 * Arranges items in rows through one routine, doLayout, which both measures (from heightForWidth)
 * and places (from setGeometry), so the height promised and the rows placed follow the same rules.
 * The last height and the minimum size are kept in mutable members until invalidate drops them.
 * Code that adds or removes items has to call invalidate, as addItem and takeAt do, or the old
 * sizes stay in use.
 */
#include "workspace/CFlowLayout.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {
// A hidden widget takes no room and leaves no gap. Spacer items count as empty too, but keep their room.
bool isHiddenWidget(QLayoutItem *item)
{
    return item->widget() && item->isEmpty();
}
} // namespace

CFlowLayout::CFlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

CFlowLayout::~CFlowLayout()
{
    // The items are owned (their widgets are not).
    const QList<QLayoutItem *> items = std::exchange(m_itemList, {});
    // The member list is already empty here, so a call back into the layout during the deletion
    // finds no dangling items.
    qDeleteAll(items);
}

void CFlowLayout::addItem(QLayoutItem *item)
{
    m_itemList.append(item);
    invalidate();
}

QLayoutItem *CFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_itemList.size() ? m_itemList.at(index) : nullptr;
}

QLayoutItem *CFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_itemList.size())
        return nullptr;
    QLayoutItem *item = m_itemList.takeAt(index);
    invalidate();
    return item;
}

int CFlowLayout::count() const
{
    return m_itemList.size();
}

int CFlowLayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : spacingFromParent(QStyle::PM_LayoutHorizontalSpacing);
}

int CFlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : spacingFromParent(QStyle::PM_LayoutVerticalSpacing);
}

int CFlowLayout::spacingFromParent(QStyle::PixelMetric metric) const
{
    // The parent of a layout is either the widget it is set on or the layout it is nested in,
    // which is what makes the two static casts valid.
    QObject *owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

Qt::Orientations CFlowLayout::expandingDirections() const
{
    return {};
}

bool CFlowLayout::hasHeightForWidth() const
{
    return true;
}

int CFlowLayout::heightForWidth(int width) const
{
    if (width != m_cachedWidth) {
        // The height of 0 does no harm: doLayout reads only the position and the right edge of the
        // rectangle.
        m_cachedHeight = doLayout(QRect(0, 0, width, 0), false);
        m_cachedWidth = width;
    }
    return m_cachedHeight;
}

void CFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

QSize CFlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize CFlowLayout::minimumSize() const
{
    if (!m_cachedMinimumSize.isValid()) {
        // The minimum is the largest width and the largest height, taken separately: items of 100
        // by 80 and 60 by 120 give 100 by 120 before the margins. The height for several rows
        // comes from heightForWidth instead.
        QSize size;
        for (QLayoutItem *item : m_itemList) {
            if (!isHiddenWidget(item))
                size = size.expandedTo(item->minimumSize());
        }
        const QMargins margins = contentsMargins();
        m_cachedMinimumSize = size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    }
    return m_cachedMinimumSize;
}

void CFlowLayout::invalidate()
{
    // Qt also calls this when a child widget reports a new size hint, so the cached sizes follow
    // the children as well as the list.
    m_cachedWidth = -1;
    m_cachedHeight = -1;
    m_cachedMinimumSize = QSize();
    QLayout::invalidate();
}

int CFlowLayout::doLayout(const QRect &rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    // The gaps are the same for every item unless the style of each item's widget decides them.
    const int givenSpaceX = horizontalSpacing();
    const int givenSpaceY = verticalSpacing();
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    // With no margins, a width of 200, gaps of 10 and items of 90 by 50, the first two land at x 0
    // and 100. The third would end at 290, so it goes to x 0, y 60, and the height returned is
    // 110.
    for (QLayoutItem *item : m_itemList) {
        if (isHiddenWidget(item))
            continue;
        const QSize hint = item->sizeHint();
        int spaceX = givenSpaceX;
        int spaceY = givenSpaceY;
        if (spaceX == -1 || spaceY == -1) {
            const QWidget *widget = item->widget();
            const QStyle *style = widget ? widget->style()
                                         : (parentWidget() ? parentWidget()->style() : QApplication::style());
            if (spaceX == -1)
                spaceX = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
            if (spaceY == -1)
                spaceY = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        }
        // An item that does not fit starts a new row, unless it is the first of its row: one wider than the
        // whole row stands alone and sticks out.
        if (x + hint.width() > area.right() && lineHeight > 0) {
            x = area.x();
            y += lineHeight + spaceY;
            lineHeight = 0;
        }
        if (place)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spaceX;
        // A height above 0 also marks the row as begun, which the wrap test above relies on.
        lineHeight = qMax(lineHeight, hint.height());
    }
    // y started at the rectangle's top plus the top margin, so taking off rect.y() leaves a height
    // that includes that margin and does not depend on the position.
    return y + lineHeight - rect.y() + margins.bottom();
}
