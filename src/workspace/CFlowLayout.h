#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its widgets left to right in their own sizes and starts a new row when the width runs out; the
// grid of photo tiles uses it. A whole library may sit in one grid, so each placement is one pass over
// the items and the height for a width is remembered until the items change.
class CFlowLayout : public QLayout
{
public:
    // Sets all four contents margins to margin and keeps the gaps; a gap of -1 leaves it to the style.
    explicit CFlowLayout(QWidget *parent = nullptr, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~CFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    // Null when the index is out of range.
    QLayoutItem *itemAt(int index) const override;
    // Removes and returns the item, or null when the index is out of range; the caller owns it.
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void invalidate() override;

    // The gaps in use: the one given, or the parent's when it was -1 (-1 when there is none to ask).
    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    // Walks the items as they are placed within the rectangle and returns the height they need; moves them
    // only when place is true.
    int doLayout(const QRect &rect, bool place) const;
    int spacingFromParent(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_itemList;
    int m_hSpace = -1;
    int m_vSpace = -1;

    // Remembered until the items or their sizes change (invalidate): a scroll area asks for the height of
    // the same width many times while it settles.
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = -1;
    mutable QSize m_cachedMinimumSize;
};
