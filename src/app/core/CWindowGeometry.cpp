#include "app/core/CWindowGeometry.h"

#include <algorithm>

QRect CWindowGeometry::restoredGeometry(const QStringList &stored, const QList<QRect> &screens, const QSize &minimum)
{
    const QRect primary = screens.isEmpty() ? QRect(QPoint(0, 0), minimum) : screens.first();
    if (stored.size() != 4)
        return defaultGeometry(primary, minimum);
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = stored.at(i).trimmed().toInt(&ok, 10);
        if (!ok)
            return defaultGeometry(primary, minimum);
    }

    // A size beyond every screen together is damage, not a choice.
    QRect desktop;
    for (const QRect &screen : screens)
        desktop = desktop.united(screen);
    const QSize largest = desktop.isEmpty() ? minimum : desktop.size().expandedTo(minimum);
    const QSize size = QSize(values[2], values[3]).expandedTo(minimum).boundedTo(largest);

    const QRect window(QPoint(values[0], values[1]), size);
    if (isReachable(window, screens))
        return window;
    return defaultGeometry(primary, size);
}

QRect CWindowGeometry::defaultGeometry(const QRect &screen, const QSize &size)
{
    QPoint topLeft = centredOn(screen, size);
    topLeft.setX(std::max(topLeft.x(), screen.left()));
    topLeft.setY(std::max(topLeft.y(), screen.top()));
    return QRect(topLeft, size);
}

QPoint CWindowGeometry::centredOn(const QRect &area, const QSize &size)
{
    return QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool CWindowGeometry::isReachable(const QRect &window, const QList<QRect> &screens)
{
    const QRect topEdge(window.topLeft(), QSize(window.width(), TopEdgeHeight));
    return std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
        const QRect visible = screen.intersected(topEdge);
        return visible.width() >= std::min(MinVisibleWidth, window.width()) && visible.top() == topEdge.top();
    });
}
