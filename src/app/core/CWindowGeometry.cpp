#include "app/core/CWindowGeometry.h"

#include <algorithm>

QRect CWindowGeometry::restoredGeometry(const QStringList &stored, const QList<QRect> &screens, const QSize &minimum,
                                        const QMargins &frame)
{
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
    const QSize fitted = size.boundedTo(room.size()).expandedTo(minimum);
    return fittedOnScreen(QRect(centredOn(room, fitted), fitted), screen, minimum, frame);
}

QPoint CWindowGeometry::centredOn(const QRect &area, const QSize &size)
{
    return QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QRect CWindowGeometry::fittedOnScreen(const QRect &window, const QRect &screen, const QSize &minimum,
                                      const QMargins &frame)
{
    const QRect room = screen.marginsRemoved(frame);
    // A screen smaller than the window's minimum size: the window keeps that size and its title bar.
    const QSize size = window.size().boundedTo(room.size()).expandedTo(minimum);
    const int x = std::max(room.left(), std::min(window.x(), room.right() + 1 - size.width()));
    const int y = std::max(room.top(), std::min(window.y(), room.bottom() + 1 - size.height()));
    return QRect(QPoint(x, y), size);
}
