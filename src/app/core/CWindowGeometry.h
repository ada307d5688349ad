#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

// Where a window goes: its stored place when that is sound and reachable, otherwise a default place on the
// screen. Screens are given as rectangles (the first is the primary one) so the rules work without a display.
class CWindowGeometry
{
public:
    // The stored x, y, width and height texts as the window's client area. Missing or non-numeric texts give
    // the default geometry; a size below the minimum is raised to it; a window whose top edge lies on no
    // screen (a screen that is gone, a damaged file) is centred on the primary screen, keeping its size.
    static QRect restoredGeometry(const QStringList &stored, const QList<QRect> &screens, const QSize &minimum);
    // The size centred on the screen; a size larger than the screen starts at its top-left corner.
    static QRect defaultGeometry(const QRect &screen, const QSize &size);
    // The top-left corner that centres the size on the area (halves truncated towards zero).
    static QPoint centredOn(const QRect &area, const QSize &size);

private:
    // How much of a window's top edge must lie on a screen for the user to grab it.
    static constexpr int MinVisibleWidth = 100;
    static constexpr int TopEdgeHeight = 30;

    static bool isReachable(const QRect &window, const QList<QRect> &screens);
};
