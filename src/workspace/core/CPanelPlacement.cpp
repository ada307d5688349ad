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
    qint64 photo = 0;
    qint64 window = 0;
    qint64 library = 0;
    qint64 panels = 0;
    bool operator<(const Cost &other) const
    {
        return std::tie(keptClear, titleBars, photo, window, library, panels)
            < std::tie(other.keptClear, other.titleBars, other.photo, other.window, other.library, other.panels);
    }
};
} // namespace

QPoint CPanelPlacement::firstPlace(const Scene &scene, const QSize &panel)
{
    if (scene.column.isValid())
        return inColumn(scene, panel);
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
    // Beside the panels open already, and below them.
    for (const QRect &open : scene.openPanels) {
        lefts << open.right() + 1 + Gap << open.left() - Gap - panel.width();
        tops << open.bottom() + 1 + Gap;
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
    QPoint best;
    Cost least;
    bool found = false;
    for (const int left : lefts) {
        for (const int top : tops) {
            for (int k = 0; k <= steps; ++k) {
                const QPoint place = insideScreen(QPoint(left, top + k * step), panel, scene.screen);
                const QRect frame(place, panel);
                Cost cost;
                cost.keptClear = covered(frame, scene.keepClear) + covered(frame, scene.bars);
                cost.titleBars = covered(frame, scene.titleBars);
                cost.photo = covered(frame, photo);
                cost.library = covered(frame, libraryColumns);
                // How many, not how much: a panel that must cover another cascades down from the top
                // rather than sinking to the bottom of the screen, where the next one finds no room.
                cost.panels = std::count_if(scene.openPanels.cbegin(), scene.openPanels.cend(),
                                            [&](const QRect &open) { return open.intersects(frame); });
                cost.window = covered(frame, windowColumns);
                if (!found || cost < least) {
                    best = place;
                    least = cost;
                    found = true;
                }
            }
        }
    }
    return best;
}

QPoint CPanelPlacement::inColumn(const Scene &scene, const QSize &panel)
{
    // Right-aligned in the column: a panel wider than the column reaches over the library to its left. Panels
    // there cascade, each just below the title bar of one there already; one that would reach the tool bar
    // below covers a title bar rather than the tool bar.
    const QRect &column = scene.column;
    const int left = column.right() + 1 - Gap - panel.width();
    const int lowest = column.bottom() + 1 - panel.height();
    QList<int> tops{column.top() + Gap};
    for (const QRect &bar : scene.titleBars)
        tops << bar.bottom() + 1;
    QPoint best;
    Cost least;
    bool found = false;
    for (const int wanted : std::as_const(tops)) {
        const int top = qMax(column.top(), qMin(wanted, lowest));
        const QPoint place = insideScreen(QPoint(left, top), panel, scene.screen);
        const QRect frame(place, panel);
        Cost cost;
        cost.keptClear = covered(frame, scene.keepClear) + covered(frame, scene.bars);
        cost.titleBars = covered(frame, scene.titleBars);
        cost.photo = covered(frame, scene.photo);
        if (!found || cost < least) {
            best = place;
            least = cost;
            found = true;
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
