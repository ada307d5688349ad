/*
 * Works out a window's client rectangle from four stored texts and the list of screens. Unusable
 * texts or a window off every screen lead to a centred default; otherwise the screen with the
 * largest overlap is chosen. Both ways end in fittedOnScreen(), which has the last word on size
 * and position.
 */
#include "app/core/CWindowGeometry.h"

#include <algorithm>

QRect CWindowGeometry::restoredGeometry(const QStringList &stored, const QList<QRect> &screens, const QSize &minimum,
                                        const QMargins &frame)
{
    // With no screens at all, a rectangle of the minimum size at the origin stands in for the
    // primary one.
    const QRect primary = screens.isEmpty() ? QRect(QPoint(0, 0), minimum) : screens.first();
    if (stored.size() != 4)
        return defaultGeometry(primary, minimum, minimum, frame);
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = stored.at(i).trimmed().toInt(&ok, 10);
        if (!ok)
            return defaultGeometry(primary, minimum, minimum, frame);
    }

    const QRect window(QPoint(values[0], values[1]), QSize(values[2], values[3]).expandedTo(minimum));
    // The screen the window was left on is the one it overlaps most.
    const QRect framed = window.marginsAdded(frame);
    const QRect *home = nullptr;
    qint64 most = 0;
    for (const QRect &screen : screens) {
        const QRect overlap = screen.intersected(framed);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        // Strictly greater, so a tie stays with the earlier screen, and a window that overlaps
        // nothing leaves home null.
        if (area > most) {
            most = area;
            home = &screen;
        }
    }
    if (!home)
        return defaultGeometry(primary, window.size(), minimum, frame);
    return fittedOnScreen(window, *home, minimum, frame);
}

QRect CWindowGeometry::defaultGeometry(const QRect &screen, const QSize &size, const QSize &minimum,
                                       const QMargins &frame)
{
    const QRect room = screen.marginsRemoved(frame);
    // The minimum is applied last, so it wins over the screen's room when the two conflict.
    const QSize fitted = size.boundedTo(room.size()).expandedTo(minimum);
    return fittedOnScreen(QRect(centredOn(room, fitted), fitted), screen, minimum, frame);
}

QPoint CWindowGeometry::centredOn(const QRect &area, const QSize &size)
{
    // A size larger than the area gives a corner before its start: 1000 on a width of 800 gives
    // -100, which fittedOnScreen() moves back to the edge.
    return QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QRect CWindowGeometry::fittedOnScreen(const QRect &window, const QRect &screen, const QSize &minimum,
                                      const QMargins &frame)
{
    const QRect room = screen.marginsRemoved(frame);
    const QSize size = window.size().boundedTo(room.size()).expandedTo(minimum);
    // On a screen smaller than the window's minimum size the window cannot lie whole on it: it keeps its
    // corner where that lies on the screen, so its title bar stays in reach.
    const auto fitted = [](int start, int length, int low, int high) {
        if (length > high - low + 1)
            return start >= low && start <= high ? start : low;
        // The high end is the last pixel inside, hence the + 1: with low 0, high 1919, length 800
        // and start 1500 the window moves to 1120 and ends at 1919.
        return std::max(low, std::min(start, high + 1 - length));
    };
    return QRect(QPoint(fitted(window.x(), size.width(), room.left(), room.right()),
                        fitted(window.y(), size.height(), room.top(), room.bottom())),
                 size);
}
