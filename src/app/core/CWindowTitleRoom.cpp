#include "app/core/CWindowTitleRoom.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

int CWindowTitleRoom::widthFor(const QString &title)
{
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Icon and buttons are about as wide as the bar is high, which follows the title's height; the window
    // managers' own padding and the gaps between the buttons come on top.
    const int button = metrics.height() + 10;
    return metrics.horizontalAdvance(title) + 4 * button + 3 * metrics.height();
}
