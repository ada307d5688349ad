#include "storage/CStyleSheets.h"

#include <QGuiApplication>
#include <QPalette>

namespace {
// The style draws the marks of check boxes and radio buttons in the caption's colour on a white box, where a
// light mark can hardly be seen: on the dark windows the boxes are dark with a ring in the caption's colour,
// a chosen radio button has a dot of that colour and a ticked check box a tick. A box filled with the colour
// instead of a tick reads as empty to most users (a light square next to the dark ones).
QString visibleMarks(const QColor &mark, const QColor &disabledMark)
{
    return QStringLiteral("QRadioButton::indicator, QCheckBox::indicator { width: 12px; height: 12px; "
                          "border: 1px solid %1; background-color: %3; }\n"
                          "QRadioButton::indicator { border-radius: 7px; }\n"
                          "QRadioButton::indicator:checked { background-color: qradialgradient(cx: 0.5, cy: 0.5, "
                          "radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %1, stop: 0.45 %1, stop: 0.55 %3, stop: 1 %3); }\n"
                          "QCheckBox::indicator:checked { image: url(:/images/pelicanstone_images/Marks/CheckMark.png); }\n"
                          "QRadioButton::indicator:disabled, QCheckBox::indicator:disabled { border-color: %2; }\n"
                          "QRadioButton::indicator:checked:disabled { background-color: qradialgradient(cx: 0.5, "
                          "cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %2, stop: 0.45 %2, stop: 0.55 %3, stop: 1 %3); }\n"
                          "QCheckBox::indicator:checked:disabled { "
                          "image: url(:/images/pelicanstone_images/Marks/CheckMarkDisabled.png); }\n")
        .arg(mark.name(), disabledMark.name(), QColor(50, 50, 50).name());
}
} // namespace

QString CStyleSheets::getButtonStyleSheet(const QString &objectName, const QString &normalIcon,
                                          const QString &hoverIcon, const QString &pressedIcon)
{
    return QStringLiteral("QPushButton#%1 {\n background-image: url(:/images/pelicanstone_images/ButtonIcons/%2);\n border: none;\n}\n\n"
                          "QPushButton#%1:hover{\n background-image: url(:/images/pelicanstone_images/ButtonIcons/%3);\n border: none;\n}\n\n"
                          " QPushButton#%1:pressed {\n background-image: url(:/images/pelicanstone_images/ButtonIcons/%4);\n border: none;\n }")
        .arg(objectName, normalIcon, hoverIcon, pressedIcon);
}

QString CStyleSheets::getIconButtonStyleSheet(const QString &objectName, const QString &iconName, int version,
                                              int size)
{
    const QString base = QStringLiteral("icon_%1_%2").arg(iconName).arg(version, 2, 10, QLatin1Char('0'));
    const QString sizeSuffix = QStringLiteral("_%1x%1.png").arg(size);
    return getButtonStyleSheet(objectName, base + sizeSuffix, base + QStringLiteral("_hover") + sizeSuffix,
                               base + QStringLiteral("_active") + sizeSuffix);
}

QString CStyleSheets::darkWindowStyleSheet()
{
    return QStringLiteral("QWidget#this {\n background-color: rgb(76, 76, 76);\n}\n"
                          "QLabel { color: rgb(200, 200, 200); }\n"
                          "QRadioButton { color: rgb(200, 200, 200); }\n"
                          "QCheckBox { color: rgb(200, 200, 200); }\n"
                          "QGroupBox { color: rgb(200, 200, 200); }\n")
        + visibleMarks(QColor(200, 200, 200), disabledTextColour());
}

QString CStyleSheets::greyTextStyleSheet()
{
    // A light grey: the plain grey of old could hardly be read on the dark grounds.
    return QStringLiteral("QLabel {\n color: %1;\n}\n\nQRadioButton {\n color: %1;\n}\n\n"
                          "QCheckBox { \n color: %1;\n}\n\nQGroupBox { \n color: %1;\n}\n"
                          // A switched-off control still looks switched off.
                          "QLabel:disabled, QRadioButton:disabled, QCheckBox:disabled, QGroupBox:disabled { color: %2; }\n")
               .arg(textColour().name(), disabledTextColour().name())
        + visibleMarks(textColour(), disabledTextColour());
}

QString CStyleSheets::darkDialogStyleSheet()
{
    return QStringLiteral("QWidget#this {\n background-color: rgb(76, 76, 76);\n}\n") + greyTextStyleSheet();
}

QString CStyleSheets::messageBoxStyleSheet()
{
    // The text is set here too: a box inherits the captions' colour of the window it stands on, or none.
    return QStringLiteral("QMessageBox#msgBox{background-color: rgb(76, 76, 76);}\n"
                          "QMessageBox#msgBox QLabel { color: %1; }")
        .arg(textColour().name());
}

QString CStyleSheets::desktopDialogStyleSheet()
{
    const QPalette desktop = QGuiApplication::palette();
    return QStringLiteral("QLabel, QRadioButton, QCheckBox, QGroupBox { color: %1; }\n"
                          "QLabel:disabled, QRadioButton:disabled, QCheckBox:disabled, QGroupBox:disabled { color: %2; }\n")
        .arg(desktop.color(QPalette::Active, QPalette::WindowText).name(),
             desktop.color(QPalette::Disabled, QPalette::WindowText).name());
}

QString CStyleSheets::progressDialogStyleSheet()
{
    return QStringLiteral("QProgressDialog#progress{background-color:rgb(76, 76, 76);}");
}

QString CStyleSheets::mainWindowStyleSheet()
{
    return QStringLiteral("QMainWindow#CMainWindow { background-color: rgb(76, 76, 76); }\n"
                          "QWidget#centralWidget { background-color: rgb(76, 76, 76); }\n"
                          "QMenuBar { background-color: rgb(60, 60, 60); color: rgb(200, 200, 200); }\n"
                          "QMenuBar::item:selected { background-color: rgb(249, 153, 95); color: black; }\n"
                          "QMenu { background-color: rgb(60, 60, 60); color: rgb(200, 200, 200); border: 1px solid rgb(90, 90, 90); }\n"
                          "QMenu::item:selected { background-color: rgb(0, 158, 255); color: white; }\n"
                          "QMenu::item:disabled { color: rgb(120, 120, 120); }\n"
                          "QMenu::separator { height: 1px; background: rgb(90, 90, 90); margin: 3px 6px; }\n");
}
