#include "workspace/core/CPanelPlacement.h"

#include <QtGlobal>

#include <algorithm>
#include <tuple>

namespace {
// Room left between a panel and what it stands beside.
constexpr int Gap = 8;

qint64 area(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

qint64 covered(const QRect &panel, const QRect &what)
{
    return what.isValid() ? area(panel.intersected(what)) : 0;
}

qint64 covered(const QRect &panel, const QList<QRect> &what)
{
    qint64 sum = 0;
    for (const QRect &rect : what)
        sum += covered(panel, rect);
    return sum;
}

// How much a place hides, most important first; compared in that order.
struct Cost {
    qint64 keptClear = 0;
    qint64 titleBars = 0;
    qint64 panelButtons = 0;
    // How much height a panel that scrolls gave up.
    qint64 cut = 0;
    qint64 photo = 0;
    qint64 window = 0;
    qint64 library = 0;
    qint64 panels = 0;
    bool operator<(const Cost &other) const
    {
        return std::tie(keptClear, titleBars, panelButtons, cut, photo, window, library, panels)
            < std::tie(other.keptClear, other.titleBars, other.panelButtons, other.cut, other.photo, other.window,
                       other.library, other.panels);
    }
};

// What a frame of a panel of the given whole size costs wherever it stands: what it covers of the bars, of
// the list kept clear, of the open panels' title bars and buttons and of the photo, and the height it gave up.
Cost coverOf(const CPanelPlacement::Scene &scene, const QRect &frame, const QSize &panel)
{
    Cost cost;
    cost.keptClear = covered(frame, scene.keepClear) + covered(frame, scene.bars);
    cost.titleBars = covered(frame, scene.titleBars);
    cost.panelButtons = covered(frame, scene.panelButtons);
    cost.cut = panel.height() - frame.height();
    cost.photo = covered(frame, scene.photo);
    return cost;
}
} // namespace

QPoint CPanelPlacement::firstPlace(const Scene &scene, const QSize &panel)
{
    return firstFrame(scene, panel, 0, 0).topLeft();
}

QRect CPanelPlacement::frameAt(const Scene &scene, const QPoint &wanted, const QSize &panel, const Shrink &shrink)
{
    const QRect whole(insideScreen(wanted, panel, scene.screen), panel);
    if (shrink.shortest <= 0 || shrink.shortest >= panel.height())
        return whole;
    const int top = scene.screen.isValid() ? qMax(wanted.y(), scene.screen.top()) : wanted.y();
    const QSize wider(panel.width() + shrink.scrollBarWidth, panel.height());
    const int left = insideScreen(QPoint(wanted.x(), top), wider, scene.screen).x();
    int bottom = scene.screen.isValid() ? scene.screen.bottom() + 1 : top + panel.height();
    // The open panels' buttons below end it too: their Apply stays in reach.
    for (const QRect &bar : scene.bars + scene.panelButtons) {
        if (bar.isValid() && bar.top() >= top && bar.left() < left + wider.width() && bar.right() >= left)
            bottom = qMin(bottom, bar.top());
    }
    if (bottom - top >= panel.height())
        return whole;
    const QSize cut(wider.width(), qMax(shrink.shortest, bottom - top));
    return QRect(insideScreen(QPoint(left, top), cut, scene.screen), cut);
}

QRect CPanelPlacement::firstFrame(const Scene &scene, const QSize &panel, int shortest, int scrollBarWidth)
{
    const Shrink shrink{shortest, scrollBarWidth};
    // The usual place, the open panels' buttons left out of the count: panels cascade, each title bar in view.
    Scene usualScene = scene;
    usualScene.panelButtons.clear();
    const QRect usual = placeAmong(usualScene, panel, shrink);
    if (covered(usual, scene.panelButtons) == 0)
        return usual;
    // It covers a button of an open panel: a place that keeps every bar, title bar and button in reach wins,
    // over the photo if need be. Where the screen has none, the cascade stays, so that the panels opened
    // after this one still find their room below the title bars.
    const QRect kept = placeAmong(scene, panel, shrink);
    const Cost keptCost = coverOf(scene, kept, panel);
    return keptCost.keptClear == 0 && keptCost.titleBars == 0 && keptCost.panelButtons == 0 ? kept : usual;
}

QRect CPanelPlacement::placeAmong(const Scene &scene, const QSize &panel, const Shrink &shrink)
{
    if (scene.column.isValid()) {
        const QRect there = inColumn(scene, panel, shrink);
        if (scene.panelButtons.isEmpty())
            return there;
        const Cost thereCost = coverOf(scene, there, panel);
        if (thereCost.titleBars == 0 && thereCost.panelButtons == 0)
            return there;
        // The panels in the column leave no room there that keeps their title bars and buttons in reach: a
        // place outside it may.
        Scene outside = scene;
        outside.column = QRect();
        const QRect beside = placeAmong(outside, panel, shrink);
        return coverOf(scene, beside, panel) < thereCost ? beside : there;
    }
    const QRect &window = scene.window;
    const QRect preview = scene.preview.isValid() ? scene.preview : window;
    const QRect &photo = scene.photo;
    QList<int> lefts{window.right() + 1 + Gap, window.left() - Gap - panel.width()};
    QList<int> tops{preview.top()};
    if (photo.isValid()) {
        lefts << photo.right() + 1 + Gap << photo.left() - Gap - panel.width();
        tops << photo.bottom() + 1 + Gap << photo.top() - Gap - panel.height();
    }
    lefts << preview.right() + 1 - panel.width() << preview.left();
    tops << preview.bottom() + 1 - panel.height() << window.top();
    // Beside the panels open already, below them, and just below their title bars (cut above their buttons).
    for (const QRect &open : scene.openPanels) {
        lefts << open.right() + 1 + Gap << open.left() - Gap - panel.width();
        tops << open.bottom() + 1 + Gap;
    }
    if (!scene.panelButtons.isEmpty()) {
        for (const QRect &bar : scene.titleBars)
            tops << bar.bottom() + 1;
    }

    // Panels opened together step down by a title bar each, so the one below keeps its title bar in view.
    int step = 0;
    for (const QRect &bar : scene.titleBars)
        step = qMax(step, bar.height());
    const int steps = step > 0 ? int(scene.titleBars.size()) : 0;

    // Beside the main window or the library means left or right of it: above or below it a panel still hides
    // its bars, and stands in the way of the panels cascading from the top.
    const auto columns = [&](const QRect &rect) {
        if (!rect.isValid())
            return rect;
        const int top = qMin(rect.top(), scene.screen.top());
        return QRect(rect.left(), top, rect.width(), qMax(rect.bottom(), scene.screen.bottom()) - top + 1);
    };
    const QRect windowColumns = columns(window);
    const QRect libraryColumns = columns(scene.library);
    QRect best;
    Cost least;
    bool found = false;
    for (const int left : lefts) {
        for (const int top : tops) {
            for (int k = 0; k <= steps; ++k) {
                const QPoint wanted(left, top + k * step);
                // The whole panel moved onto the screen, and the panel cut to the room below its top, its
                // scroll bar taking room on its right or its left (beside something to its right).
                QList<QRect> frames{QRect(insideScreen(wanted, panel, scene.screen), panel)};
                for (const int shift : {0, shrink.scrollBarWidth}) {
                    const QRect cut = frameAt(scene, wanted - QPoint(shift, 0), panel, shrink);
                    if (cut.height() < panel.height())
                        frames << cut;
                }
                for (const QRect &frame : std::as_const(frames)) {
                    Cost cost = coverOf(scene, frame, panel);
                    cost.library = covered(frame, libraryColumns);
                    // How many, not how much: a panel that must cover another cascades down from the top
                    // rather than sinking to the bottom of the screen, where the next one finds no room.
                    cost.panels = std::count_if(scene.openPanels.cbegin(), scene.openPanels.cend(),
                                                [&](const QRect &open) { return open.intersects(frame); });
                    cost.window = covered(frame, windowColumns);
                    if (!found || cost < least) {
                        best = frame;
                        least = cost;
                        found = true;
                    }
                }
            }
        }
    }
    return best;
}

QRect CPanelPlacement::inColumn(const Scene &scene, const QSize &panel, const Shrink &shrink)
{
    // Right-aligned in the column: a panel wider than the column reaches over the library to its left. Panels
    // there cascade, each just below the title bar of one there already; one that would reach the tool bar
    // below is cut to the room above it where it can scroll, and covers a title bar rather than the tool bar
    // where it cannot.
    const QRect &column = scene.column;
    const int right = column.right() + 1 - Gap;
    const int lowest = column.bottom() + 1 - panel.height();
    QList<int> tops{column.top() + Gap};
    for (const QRect &bar : scene.titleBars)
        tops << bar.bottom() + 1;
    QRect best;
    Cost least;
    bool found = false;
    for (const int wanted : std::as_const(tops)) {
        const int top = qMax(column.top(), qMin(wanted, lowest));
        QList<QRect> frames{QRect(insideScreen(QPoint(right - panel.width(), top), panel, scene.screen), panel)};
        const QRect cut = frameAt(scene, QPoint(right - panel.width() - shrink.scrollBarWidth, wanted), panel, shrink);
        if (cut.height() < panel.height())
            frames << cut;
        for (const QRect &frame : std::as_const(frames)) {
            const Cost cost = coverOf(scene, frame, panel);
            if (!found || cost < least) {
                best = frame;
                least = cost;
                found = true;
            }
        }
    }
    return best;
}

int CPanelPlacement::columnWidth(const Scene &scene, int panelWidth)
{
    // The column opens right of the library (where the preview starts when the library is not known).
    const int start = scene.library.isValid() ? scene.library.right() + 1 : scene.preview.left();
    const int room = start - (scene.screen.isValid() ? scene.screen.left() : scene.window.left());
    return qMax(2 * Gap, panelWidth + 2 * Gap - room);
}

bool CPanelPlacement::leavesWorkInView(const Scene &scene, const QRect &frame)
{
    return covered(frame, scene.keepClear) == 0 && covered(frame, scene.bars) == 0 && covered(frame, scene.photo) == 0;
}

QPoint CPanelPlacement::ownedWindowPlace(const QRect &screen, const QRect &over, const QRect &bars, const QSize &window)
{
    const QPoint centred(over.x() + (over.width() - window.width()) / 2, over.y() + (over.height() - window.height()) / 2);
    QPoint place = insideScreen(centred, window, screen);
    // Below the bars when it reaches up to them and the screen has room below them; a window too tall for that
    // stays whole on the screen.
    if (bars.isValid() && QRect(place, window).intersects(bars)) {
        const int below = bars.bottom() + 1;
        if (!screen.isValid() || below + window.height() <= screen.bottom() + 1)
            place.setY(below);
        else
            place.setY(qMax(screen.top(), screen.bottom() + 1 - window.height()));
    }
    return place;
}

QPoint CPanelPlacement::onVisibleScreen(const QPoint &position, const QSize &panel, const QList<QRect> &screens)
{
    if (screens.isEmpty())
        return position;
    const QRect wanted(position, panel);
    QRect best = screens.first();
    qint64 bestArea = 0;
    for (const QRect &screen : screens) {
        const QRect overlap = screen.intersected(wanted);
        const qint64 area = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return insideScreen(position, panel, best);
}

QPoint CPanelPlacement::insideScreen(const QPoint &position, const QSize &panel, const QRect &screen)
{
    if (!screen.isValid())
        return position;
    // A panel larger than the screen keeps its top-left corner (and its title bar) on it.
    const int x = qMax(screen.left(), qMin(position.x(), screen.right() + 1 - panel.width()));
    const int y = qMax(screen.top(), qMin(position.y(), screen.bottom() + 1 - panel.height()));
    return QPoint(x, y);
}
