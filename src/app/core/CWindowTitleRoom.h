#pragma once

#include <QString>

// How wide a window must be for the window manager to show its title whole. A title bar sets the title in
// a bold face beside the window's icon and its buttons (minimise, maximise, close); a window sized to a short
// text inside it gets a title cut in the middle ("Prepa...images").
class CWindowTitleRoom
{
public:
    // The width for the title in the application's font made bold, with room for an icon and three buttons.
    static int widthFor(const QString &title);
};
