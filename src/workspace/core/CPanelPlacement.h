#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a tool panel window goes on the screen, in global coordinates. A panel opens beside the photo
// preview, so it covers neither the library panel nor the preview's top-left corner where new watermarks
// are placed, and it always lies on a screen that is there.
class CPanelPlacement
{
public:
    // The first place of a panel of the given frame size: right of the preview, top-aligned with it, when the
    // screen has room there; else beside the photo the preview shows (right of it, else left of it), so the
    // photo stays in view; else over the preview's right edge. Never left of keepClear (the library panel),
    // unless the screen is too narrow for anything else, and always inside the screen.
    static QPoint besidePreview(const QRect &preview, const QSize &panel, const QRect &keepClear, const QRect &screen,
                                const QRect &photo = QRect());
    // A position given earlier (by the user, on a screen that may have gone since), moved onto the screen the
    // panel overlaps most, or onto the first screen when it overlaps none, so that the whole panel is seen.
    static QPoint onVisibleScreen(const QPoint &position, const QSize &panel, const QList<QRect> &screens);

private:
    static QPoint insideScreen(const QPoint &position, const QSize &panel, const QRect &screen);
};
