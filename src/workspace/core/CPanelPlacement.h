#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where a tool panel window goes on the screen, in global coordinates. A panel opens where it hides the least
// of the work: never over the photo list where the screen has any other room, then clear of the title bars of
// the panels open already (so each can still be taken and closed), then beside the photo it edits rather than
// over it, then outside the main window as far as the screen has room, then clear of the library and of the
// other panels. Where that place covers a button of an open panel (its Apply) and another place covers no
// bar, title bar or button, that one wins, over the photo if need be. It always lies on a screen that is there.
class CPanelPlacement
{
public:
    // What a panel is placed among. Invalid rectangles stand for what is not shown.
    struct Scene {
        QRect screen;  // the available part of the screen the main window is on
        QRect window;  // the main window's frame
        QRect preview; // the photo preview
        QRect photo;   // the photo inside it
        // What must stay in view whatever else gives way: the photo list (and the watermark list under it).
        QList<QRect> keepClear;
        // The library column, which gives way before the photo and the rest of the main window do.
        QRect library;
        // The frames of the panels open already, and their title bars.
        QList<QRect> openPanels;
        QList<QRect> titleBars;
        // The buttons the panels open already show (Apply, Restore, ...), as far as they are in view.
        QList<QRect> panelButtons;
        // The main window's title and menu bars and the workspace's tool bars: a panel never covers them where
        // the screen has any other room (the menus and the buttons stay in reach while panels are open).
        QList<QRect> bars;
        // Room the workspace made left of the preview for the panels, where the screen had none; invalid while
        // it made none. A panel placed with it goes there, reaching over the library when it is wider, unless
        // the panels there already would lose a title bar or a button under it and a place outside keeps them.
        QRect column;
    };

    // The first place of a panel of the given frame size. Places tried: beside the main window, beside the
    // photo, along the preview's edges, beside and below the open panels, top-aligned with the preview
    // first; each also moved down by whole title bars, so panels opened together cascade. Of those, the one
    // that covers least, in the order above; among equals the one tried first.
    static QPoint firstPlace(const Scene &scene, const QSize &panel);
    // The same for a panel that can give up height down to `shortest` (its content then scrolls, which takes
    // a scroll bar's width more): where the room between the bars is lower than the panel, it is cut to the
    // room rather than covering a bar or an open panel's title bar, and among places that cover as little,
    // the one that cuts it least wins; to keep the open panels' buttons clear it may stand just below their
    // title bars, cut to end above their buttons. Returns the panel's frame.
    static QRect firstFrame(const Scene &scene, const QSize &panel, int shortest, int scrollBarWidth);
    // True when a panel with this frame leaves the work in view: it covers no bar, nothing kept clear and
    // nothing of the photo (where every new watermark is placed). Otherwise the workspace makes room for it.
    static bool leavesWorkInView(const Scene &scene, const QRect &frame);
    // How wide the column left of the preview must be for a panel of the given frame width, which may reach
    // over the library and the screen's room left of the main window.
    static int columnWidth(const Scene &scene, int panelWidth);
    // Where a window a button opened goes (an upload or e-mail window, a dialog of a panel): centred on the
    // window it was opened from, whole on the screen, and below the main window's title and menu bars where
    // the screen has room for it there.
    static QPoint ownedWindowPlace(const QRect &screen, const QRect &over, const QRect &bars, const QSize &window);
    // A position given earlier (by the user, on a screen that may have gone since), moved onto the screen the
    // panel overlaps most, or onto the first screen when it overlaps none, so that the whole panel is seen.
    static QPoint onVisibleScreen(const QPoint &position, const QSize &panel, const QList<QRect> &screens);

private:
    // How a panel may give up height; none for a panel of a fixed size.
    struct Shrink {
        int shortest = 0;
        int scrollBarWidth = 0;
    };
    // The place that covers least, the open panels' buttons counted as far as the scene lists them.
    static QRect placeAmong(const Scene &scene, const QSize &panel, const Shrink &shrink);
    static QRect inColumn(const Scene &scene, const QSize &panel, const Shrink &shrink);
    // The panel's frame with its top-left corner wanted at the position: on the screen, and where it may shrink,
    // cut to end above the first bar or open panel's button below its top edge (or the screen's bottom).
    static QRect frameAt(const Scene &scene, const QPoint &wanted, const QSize &panel, const Shrink &shrink);
    static QPoint insideScreen(const QPoint &position, const QSize &panel, const QRect &screen);
};
