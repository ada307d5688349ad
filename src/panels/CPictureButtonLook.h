#pragma once

#include <QString>

class QPushButton;

// The looks of the editors' picture buttons (text style, alignment, placement), each drawn by its hover and
// active pictures icon_<stem>_01_hover_<side>x<side>.png and icon_<stem>_01_active_<side>x<side>.png.
class CPictureButtonLook
{
public:
    enum Look {
        // A style that is on: active, also under the pointer; pressing it shows it going off.
        SwitchedOn,
        // The placement or alignment in use: active, and the hover picture under the pointer or pressed.
        Chosen,
        // A style that is off, or a choice not in use: hover, and active while pressed.
        Off,
    };

    // Names the button's pictures; the button shows its Off look until told otherwise.
    static void setUp(QPushButton *button, const QString &stem, int side);
    static void show(QPushButton *button, Look look);
};
