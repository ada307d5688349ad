#pragma once

#include <QColor>
#include <QString>

// The program's dark look, as style sheet texts.
class CStyleSheets
{
public:
    // A flat push button drawn with three pictures from the embedded "ButtonIcons" folder.
    static QString getButtonStyleSheet(const QString &objectName, const QString &normalIcon,
                                       const QString &hoverIcon, const QString &pressedIcon);
    // The same for the set of pictures named icon_<name>_<version>[_hover|_active]_<size>x<size>.png.
    static QString getIconButtonStyleSheet(const QString &objectName, const QString &iconName, int version = 1,
                                           int size = 32);
    // The style sheet of every window and dialog (object name "this"): dark background, grey text.
    static QString darkWindowStyleSheet();
    // Grey captions on labels, radio buttons, check boxes and group boxes, for widgets on a dark ground.
    static QString greyTextStyleSheet();
    // A dialog (object name "this") on the dark ground with grey captions.
    static QString darkDialogStyleSheet();
    static QString messageBoxStyleSheet();
    // A toolkit dialog (colour, file) opened over a dark window: it stands on the desktop's light ground, where
    // the dark window's light captions, which its labels would inherit, could hardly be read. Its captions take
    // the desktop's own colours instead.
    static QString desktopDialogStyleSheet();
    // A progress dialog named "progress" on the dark ground.
    static QString progressDialogStyleSheet();
    // The main window with its menu bar and menus.
    static QString mainWindowStyleSheet();
    // The frames of tiles: blue around what is selected, orange around what is under the pointer.
    static QColor selectionFrameColour() { return QColor(0, 158, 255); }
    static QColor hoverFrameColour() { return QColor(249, 153, 95); }
    // Captions on the dark grounds (rgb(60, 60, 60) to rgb(100, 100, 100)).
    static QColor textColour() { return QColor(210, 210, 210); }
    static QColor disabledTextColour() { return QColor(150, 150, 150); }
};
