#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

// Where a window goes: its stored place when that is sound and still fits, otherwise a default place on the
// screen. Screens are given as rectangles (the first is the primary one) so the rules work without a display.
// Geometries are client areas; the frame the window manager draws around them (title bar, borders) is given
// as margins, so that the whole window, title bar included, lies on the screen.
class CWindowGeometry
{
public:
    // The stored x, y, width and height texts as the window's client area. Missing or non-numeric texts give
    // the default geometry; a size below the minimum is raised to it. A window that overlaps a screen is
    // moved onto the one it overlaps most, whole, and made smaller when it is larger than that screen (a
    // smaller screen than the one it was closed on); a window on no screen (a screen that is gone, a damaged
    // file) is centred on the primary screen.
    static QRect restoredGeometry(const QStringList &stored, const QList<QRect> &screens, const QSize &minimum,
                                  const QMargins &frame = QMargins());
    // The size (no larger than the screen has room for, no smaller than the minimum) centred on the screen with
    // its frame; a window larger than the screen starts at its top-left corner.
    static QRect defaultGeometry(const QRect &screen, const QSize &size, const QSize &minimum,
                                 const QMargins &frame = QMargins());
    // The top-left corner that centres the size on the area (halves truncated towards zero).
    static QPoint centredOn(const QRect &area, const QSize &size);
    // The client area moved (and made smaller where needed, never below the minimum) so that it lies whole on
    // the screen with its frame; one that fits already stays where it is.
    static QRect fittedOnScreen(const QRect &window, const QRect &screen, const QSize &minimum,
                                const QMargins &frame = QMargins());
};
