#pragma once

class QWidget;

// The link between a window and the window it belongs to, as the window manager sees it.
class CWindowLink
{
public:
    // Links the window to its owner's window for the window manager (WM_TRANSIENT_FOR), so that it stays
    // above the owner whatever the user clicks there. The window system reads the link when a window is
    // shown, and only for windows of a kind that belongs to another (a tool window, a dialog): this comes
    // before show().
    static void keepAbove(QWidget *window, const QWidget *owner);
};
