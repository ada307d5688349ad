#pragma once

class QWidget;

// Where a window that a panel or a shared widget opens for itself (a dialog it runs) is put among the
// program's windows. Only the workspace knows the room the screen leaves beside the main window's bars, so
// it implements this and installs its placer; the panels ask here and never reach into the workspace.
class COwnedWindowPlacer
{
public:
    virtual ~COwnedWindowPlacer();

    // Places the window for its owner without showing it, for a dialog its caller runs itself (exec()).
    virtual void place(QWidget *window, const QWidget *owner) = 0;

    // Places the window through the placer installed; with none (a panel used on its own), the window is
    // only kept above its owner and the window system places it.
    static void placeOwned(QWidget *window, const QWidget *owner);
    // The placer that placeOwned() uses from now on; null for none. It must outlive its installation: a
    // placer takes itself out when it goes (uninstall()).
    static void install(COwnedWindowPlacer *placer);
    // Takes the placer out when it is the one installed.
    static void uninstall(COwnedWindowPlacer *placer);
};
