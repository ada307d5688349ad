/*
 * Keeps each button's stem and side on the button itself, as dynamic properties, so a later change
 * of look needs nothing but the button. setUp() has to come before the first show(), which builds
 * both picture names anew from those properties and replaces the whole style sheet.
 */
#include "panels/CPictureButtonLook.h"

#include "storage/CStyleSheets.h"

#include <QPushButton>

namespace {
const char *const StemProperty = "pictureStem";
const char *const SideProperty = "pictureSide";
} // namespace

void CPictureButtonLook::setUp(QPushButton *button, const QString &stem, int side)
{
    button->setText(QString());
    button->setFixedSize(side, side);
    button->setProperty(StemProperty, stem);
    button->setProperty(SideProperty, side);
    show(button, Off);
}

void CPictureButtonLook::show(QPushButton *button, Look look)
{
    const QString stem = button->property(StemProperty).toString();
    const int side = button->property(SideProperty).toInt();
    // Both %1 take the same number: side 24 gives "_24x24.png".
    const QString size = QStringLiteral("_%1x%1.png").arg(side);
    const QString hover = QStringLiteral("icon_%1_01_hover").arg(stem) + size;
    const QString active = QStringLiteral("icon_%1_01_active").arg(stem) + size;
    const QString name = button->objectName();
    switch (look) {
    case SwitchedOn:
        // Pressed shows the hover picture here, the one the button rests on once the style is off.
        button->setStyleSheet(CStyleSheets::getButtonStyleSheet(name, active, active, hover));
        break;
    case Chosen:
        button->setStyleSheet(CStyleSheets::getButtonStyleSheet(name, active, hover, hover));
        break;
    case Off:
        button->setStyleSheet(CStyleSheets::getButtonStyleSheet(name, hover, hover, active));
        break;
    }
}
