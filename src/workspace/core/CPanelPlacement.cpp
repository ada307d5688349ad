#include "workspace/core/CPanelPlacement.h"

#include <QtGlobal>

namespace {
// Room left between a panel and what it stands beside.
constexpr int Gap = 8;
} // namespace

QPoint CPanelPlacement::besidePreview(const QRect &preview, const QSize &panel, const QRect &keepClear,
                                      const QRect &screen, const QRect &photo)
{
    const int leftmost = keepClear.isValid() ? keepClear.right() + 1 + Gap : screen.left();
    const auto roomFor = [&](int x) { return x + panel.width() <= screen.right() + 1; };
    const auto fits = [&](int x) { return x >= leftmost && roomFor(x); };
    QPoint place(preview.right() + 1 + Gap, preview.top());
    if (!roomFor(place.x())) {
        if (photo.isValid() && fits(photo.right() + 1 + Gap)) {
            // Right of the photo, over the empty part of the preview and what lies beyond it.
            place.setX(photo.right() + 1 + Gap);
        } else if (photo.isValid() && fits(photo.left() - Gap - panel.width())) {
            place.setX(photo.left() - Gap - panel.width());
        } else {
            // No room beside it: over the preview's right edge, clear of its top-left corner.
            place = QPoint(preview.right() + 1 - panel.width() - Gap, preview.top() + Gap);
        }
    }
    if (keepClear.isValid())
        place.setX(qMax(place.x(), keepClear.right() + 1 + Gap));
    return insideScreen(place, panel, screen);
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
