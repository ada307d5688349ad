// The flow layout of the photo grid: where items land for a width, the height a width needs, its margins
// and gaps (given or left to the style), its item list, and a whole library's grid in a scroll area.

#include "workspace/CFlowLayout.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// A host widget holding a flow layout of fixed-size boxes.
struct Grid
{
    // The initialiser passes the address of host, so host has to stay declared before layout. The
    // host owns the layout and the boxes; nothing here deletes them.
    explicit Grid(int margin = 15, int hSpacing = 4, int vSpacing = 4)
        : layout(new CFlowLayout(&host, margin, hSpacing, vSpacing))
    {
    }

    QWidget *add(const QSize &size)
    {
        auto *box = new QWidget(&host);
        box->setFixedSize(size);
        layout->addWidget(box);
        return box;
    }
    void addAll(const QList<QSize> &sizes)
    {
        for (const QSize &size : sizes)
            add(size);
    }
    // Lays the items out for a width and returns their positions in list order. Calling
    // setGeometry() directly needs neither a shown host nor an event loop. The items must be
    // widgets, since a spacer's widget() is null.
    QList<QPoint> placedAt(int width)
    {
        layout->setGeometry(QRect(0, 0, width, 10000));
        QList<QPoint> positions;
        for (int i = 0; i < layout->count(); ++i)
            positions.append(layout->itemAt(i)->widget()->pos());
        return positions;
    }

    QWidget host;
    CFlowLayout *layout;
};

QList<QSize> tiles(int count, const QSize &size = QSize(137, 135))
{
    return QList<QSize>(count, size);
}

// A style whose gaps the test chooses: the layout metrics, and the spacing between two push buttons.
class GapStyle : public QProxyStyle
{
public:
    // A metric of -1 is Qt's way of saying that the style has no uniform gap and layoutSpacing()
    // is to be asked, so -1 here brings the horizontal and vertical values into play.
    GapStyle(int metric, int horizontal, int vertical)
        : QProxyStyle(QStringLiteral("fusion"))
        , m_metric(metric)
        , m_horizontal(horizontal)
        , m_vertical(vertical)
    {
    }
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_LayoutHorizontalSpacing || metric == PM_LayoutVerticalSpacing)
            return m_metric;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    // Ignores the control types: whatever pair of items is asked about gets the gap of the
    // orientation.
    int layoutSpacing(QSizePolicy::ControlType, QSizePolicy::ControlType, Qt::Orientation orientation,
                      const QStyleOption *, const QWidget *) const override
    {
        return orientation == Qt::Horizontal ? m_horizontal : m_vertical;
    }

private:
    int m_metric;
    int m_horizontal;
    int m_vertical;
};

// A layout item that counts its deletions.
class CountedSpacer : public QSpacerItem
{
public:
    // The counter is borrowed and is written by the destructor, so it must outlive the layout that
    // owns the spacer.
    explicit CountedSpacer(int *deletions)
        : QSpacerItem(30, 20, QSizePolicy::Fixed, QSizePolicy::Fixed)
        , m_deletions(deletions)
    {
    }
    ~CountedSpacer() override { ++*m_deletions; }

private:
    int *m_deletions;
};
} // namespace

// Most tests place boxes without showing a window and compare exact pixels; the last one shows a
// real scroll area and waits for its layout.
class TestFlowLayout : public QObject
{
    Q_OBJECT

private slots:
    void wrapsItemsIntoRows_data()
    {
        QTest::addColumn<QList<QSize>>("items");
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QPoint>>("positions");
        QTest::addColumn<int>("height");

        // Tiles step by 137 + 4 = 141 from x = 15. The fourth ends at 438 + 137 = 575 and fits; a
        // fifth would start at 579 and end at 716, so it wraps to y = 15 + 135 + 4 = 154. The
        // height is 154 + 135 + 15 = 304.
        QTest::newRow("four photo tiles a row at 600")
            << tiles(8) << 15 << 4 << 600
            << QList<QPoint>{{15, 15}, {156, 15}, {297, 15}, {438, 15}, {15, 154}, {156, 154}, {297, 154}, {438, 154}}
            << 304;
        QTest::newRow("one tile a row when only one fits")
            << tiles(3) << 15 << 4 << 200 << QList<QPoint>{{15, 15}, {15, 154}, {15, 293}} << 15 + 3 * 135 + 2 * 4 + 15;
        // The usable row of 600 - 2 x 15 ends at x = 584: an item reaching x = 585 wraps, even though its
        // last column would be the row's last one.
        QTest::newRow("an item ending on the right edge wraps")
            << tiles(2, QSize(283, 50)) << 15 << 4 << 600 << QList<QPoint>{{15, 15}, {15, 69}} << 134;
        // The second box still reaches 15 + 283 + 4 + 283 = 585, but the row of a 601 wide layout
        // now ends at 585 as well, and only going past the end wraps.
        QTest::newRow("one pixel more and it fits")
            << tiles(2, QSize(283, 50)) << 15 << 4 << 601 << QList<QPoint>{{15, 15}, {302, 15}} << 80;
        QTest::newRow("an item wider than the row stands alone")
            << QList<QSize>{{50, 40}, {700, 60}, {50, 40}} << 15 << 4 << 600
            << QList<QPoint>{{15, 15}, {15, 59}, {15, 123}} << 15 + 40 + 4 + 60 + 4 + 40 + 15;
        // Wrapping needs an item already in the row. Without that condition the 700 wide box would
        // leave an empty first row and start lower than y = 15.
        QTest::newRow("a wide first item still starts the first row")
            << QList<QSize>{{700, 60}, {50, 40}} << 15 << 4 << 600 << QList<QPoint>{{15, 15}, {15, 79}} << 134;
        // The third box would reach 223 + 100 = 323 and wraps. It starts at 15 + 80 + 4 = 99,
        // below the 80 high box and not below the 30 high one before it; the second row then adds
        // only its own 20.
        QTest::newRow("rows are as high as their highest item")
            << QList<QSize>{{100, 30}, {100, 80}, {100, 20}, {100, 10}} << 15 << 4 << 300
            << QList<QPoint>{{15, 15}, {119, 15}, {15, 99}, {119, 99}} << 15 + 80 + 4 + 20 + 15;
        QTest::newRow("no margin, wide gaps")
            << tiles(3, QSize(100, 100)) << 0 << 20 << 250 << QList<QPoint>{{0, 0}, {120, 0}, {0, 120}} << 220;
        // With no rows the height is the two margins alone, 15 + 15.
        QTest::newRow("no items") << QList<QSize>() << 15 << 4 << 600 << QList<QPoint>() << 30;
    }

    void wrapsItemsIntoRows()
    {
        QFETCH(QList<QSize>, items);
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(int, width);
        QFETCH(QList<QPoint>, positions);
        QFETCH(int, height);
        Grid grid(margin, spacing, spacing);
        grid.addAll(items);
        QCOMPARE(grid.layout->contentsMargins(), QMargins(margin, margin, margin, margin));
        QVERIFY(grid.layout->hasHeightForWidth());
        // The height is asked before anything has been placed, so it has to come from the width
        // and the items alone. placedAt() then shows that the real placement agrees with it.
        QCOMPARE(grid.layout->heightForWidth(width), height);
        QCOMPARE(grid.placedAt(width), positions);
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(grid.layout->itemAt(i)->widget()->size(), items.at(i));
    }

    void gapsAndRowsFollowTheirOwnSpacings()
    {
        Grid grid(5, 10, 30);
        grid.addAll(tiles(3, QSize(40, 20)));
        QCOMPARE(grid.layout->horizontalSpacing(), 10);
        QCOMPARE(grid.layout->verticalSpacing(), 30);
        // The second box ends at 55 + 40 = 95; a third would start at 105 and wraps to y = 5 + 20
        // + 30 = 55. Swapped spacings would give x = 75 and y = 35. The extra parentheses keep the
        // commas of the braced list from splitting the macro's arguments.
        QCOMPARE(grid.placedAt(110), (QList<QPoint>{{5, 5}, {55, 5}, {5, 55}}));
        QCOMPARE(grid.layout->heightForWidth(110), 5 + 20 + 30 + 20 + 5);
    }

    void gapsLeftToTheStyle()
    {
        // The parent widget's style metric is used first...
        GapStyle parentMetric(11, 0, 0);
        // The style is declared before the grid, so it outlives the widgets using it; setStyle()
        // does not take ownership.
        Grid fromParent(0, -1, -1);
        fromParent.host.setStyle(&parentMetric);
        fromParent.addAll(tiles(3, QSize(40, 20)));
        QCOMPARE(fromParent.layout->horizontalSpacing(), 11);
        // The second box starts at 40 + 11 = 51, a third would end at 102 + 40 = 142 and wraps to
        // y = 20 + 11 = 31. The style's button gaps are 0, so they cannot be the source of these
        // numbers.
        QCOMPARE(fromParent.placedAt(100), (QList<QPoint>{{0, 0}, {51, 0}, {0, 31}}));

        // ...and when the style leaves it open, the spacing between two buttons in the item's own style.
        GapStyle buttons(-1, 7, 9);
        Grid fromItems(0, -1, -1);
        fromItems.host.setStyle(&buttons);
        fromItems.addAll(tiles(3, QSize(40, 20)));
        // A style set on the host does not pass to its children, so each box is given it as well.
        for (int i = 0; i < fromItems.layout->count(); ++i)
            fromItems.layout->itemAt(i)->widget()->setStyle(&buttons);
        // The spacing getter reports -1 for an open gap; the 7 and 9 are found only during
        // placement, giving x = 40 + 7 and y = 20 + 9.
        QCOMPARE(fromItems.layout->horizontalSpacing(), -1);
        QCOMPARE(fromItems.placedAt(100), (QList<QPoint>{{0, 0}, {47, 0}, {0, 29}}));

        // A flow nested in another layout takes that layout's spacing; one without a parent has none.
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setSpacing(6);
        auto *nested = new CFlowLayout(nullptr, 0, -1, -1);
        column->addLayout(nested);
        QCOMPARE(nested->horizontalSpacing(), 6);
        QCOMPARE(nested->verticalSpacing(), 6);
        // Declared before the layout, because the layout deletes its spacers at the end of the
        // test and each of them still writes to this counter.
        int deletions = 0;
        CFlowLayout alone(nullptr, 0, -1, -1);
        QCOMPARE(alone.horizontalSpacing(), -1);
        // An item without a widget asks the program's style and is placed like any other.
        alone.addItem(new CountedSpacer(&deletions));
        alone.addItem(new CountedSpacer(&deletions));
        alone.setGeometry(QRect(0, 0, 500, 100));
        const int gap = QApplication::style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                             Qt::Horizontal);
        QCOMPARE(alone.itemAt(1)->geometry().topLeft(), QPoint(30 + gap, 0));
    }

    void sizesFromTheItemsAndMargins()
    {
        Grid empty;
        // An empty layout reports 29, one less than its two margins of 15, though heightForWidth()
        // gives 30 for no items.
        QCOMPARE(empty.layout->minimumSize(), QSize(29, 29));
        QCOMPARE(empty.layout->sizeHint(), QSize(29, 29));
        QCOMPARE(empty.layout->expandingDirections(), Qt::Orientations());

        Grid grid;
        grid.addAll({{137, 135}, {300, 20}, {10, 140}});
        // Width and height are the largest of all the items, taken separately: 300 from the second
        // box and 140 from the third, each plus 30 for the margins.
        QCOMPARE(grid.layout->minimumSize(), QSize(330, 170));
        QCOMPARE(grid.layout->sizeHint(), grid.layout->minimumSize());
    }

    void itemListKeepsItsOrder()
    {
        Grid grid(0, 0, 0);
        QList<QWidget *> boxes;
        for (int i = 0; i < 4; ++i)
            boxes.append(grid.add(QSize(10, 10)));
        // An index outside the list must give null from both itemAt() and takeAt() and leave the
        // list as it was, which the count below confirms.
        QVERIFY(!grid.layout->itemAt(-1));
        QVERIFY(!grid.layout->itemAt(4));
        QVERIFY(!grid.layout->takeAt(-1));
        QVERIFY(!grid.layout->takeAt(4));
        QCOMPARE(grid.layout->count(), 4);

        // Taking the second out and adding it again moves it to the end; the others keep their order.
        std::unique_ptr<QLayoutItem> taken(grid.layout->takeAt(1));
        QCOMPARE(taken->widget(), boxes.at(1));
        QCOMPARE(grid.layout->count(), 3);
        // addWidget() wraps the box in a new layout item. The one taken out belongs to the caller,
        // here the unique_ptr, and deleting it leaves the box alive.
        grid.layout->addWidget(boxes.at(1));
        QList<QWidget *> order;
        for (int i = 0; i < grid.layout->count(); ++i)
            order.append(grid.layout->itemAt(i)->widget());
        QCOMPARE(order, (QList<QWidget *>{boxes.at(0), boxes.at(2), boxes.at(3), boxes.at(1)}));
        QCOMPARE(grid.placedAt(100), (QList<QPoint>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    }

    // No event loop runs between these calls, so a changed, hidden or removed box must show in the
    // very next height.
    void heightFollowsChangesOfTheItems()
    {
        Grid grid;
        QWidget *first = grid.add(QSize(137, 135));
        QCOMPARE(grid.layout->heightForWidth(600), 165);
        grid.addAll(tiles(4));
        QCOMPARE(grid.layout->heightForWidth(600), 304);
        first->setFixedSize(137, 200);
        QCOMPARE(grid.layout->heightForWidth(600), 15 + 200 + 4 + 135 + 15);
        // A hidden tile takes no room and leaves no gap.
        first->hide();
        QCOMPARE(grid.layout->heightForWidth(600), 165);
        // Removes the hidden tile's item, not the tile, which stays a child of the host. Shown
        // again, it must not count, as the layout no longer lists it: the four others fill one row
        // of 15 + 135 + 15 = 165.
        delete grid.layout->takeAt(0);
        first->show();
        QCOMPARE(grid.layout->heightForWidth(600), 165);
        // Narrower than two tiles: one a row.
        QCOMPARE(grid.layout->heightForWidth(300), 15 + 4 * 135 + 3 * 4 + 15);
    }

    void deletesItsItemsButNotTheirWidgets()
    {
        int deletions = 0;
        QWidget host;
        // A QPointer turns null when its widget is deleted, so checking it after the inner block
        // tells whether the layout took the box with it.
        QPointer<QWidget> box = new QWidget(&host);
        {
            CFlowLayout layout;
            layout.addItem(new CountedSpacer(&deletions));
            layout.addItem(new CountedSpacer(&deletions));
            layout.addWidget(box);
        }
        QCOMPARE(deletions, 2);
        QVERIFY(box);
    }

    void aWholeLibraryFillsTheScrollArea()
    {
        // The grid as the workspace builds it: tiles in a resizable scroll area.
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar is shown at any height, so its width can be added to the area's and the view
        // gets exactly 600, with no change of width once the tiles overflow.
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *view = new QWidget;
        auto *layout = new CFlowLayout(view, 15, 4, 4);
        for (int i = 0; i < 2000; ++i) {
            // Created without a parent; addWidget() gives the tile to the view, because the layout
            // is already installed there.
            auto *tile = new QWidget;
            tile->setFixedSize(137, 135);
            layout->addWidget(tile);
        }
        area.setWidget(view);
        area.resize(600 + area.verticalScrollBar()->sizeHint().width(), 500);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The view is resized and laid out through events after the window is shown, so the sizes
        // are polled until they match.
        QTRY_COMPARE(view->width(), 600);
        // 500 rows of four.
        QTRY_COMPARE(view->height(), 15 + 500 * 135 + 499 * 4 + 15);
        // Index 1999 is the fourth tile of row 499, counted from 0: x = 15 + 3 x 141 = 438, and
        // rows step by 135 + 4 = 139.
        QCOMPARE(layout->itemAt(1999)->widget()->pos(), QPoint(438, 15 + 499 * 139));

        // Narrower: three a row.
        area.resize(500 + area.verticalScrollBar()->sizeHint().width(), 500);
        // A fourth tile would end at 575, past the row's end at 484. 2000 tiles in threes make 666
        // full rows and one of two, so the last tile is second in its row, at x = 156.
        QTRY_COMPARE(view->height(), 15 + 667 * 135 + 666 * 4 + 15);
        QCOMPARE(layout->itemAt(1999)->widget()->pos(), QPoint(156, 15 + 666 * 139));
    }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flowlayout.moc"
