#include "panels/CToolPanelLook.h"

#include "storage/CStyleSheets.h"

#include <QLayout>
#include <QWidget>

void CToolPanelLook::apply(QWidget *panel, const QString &title, const QSize &fixedSize)
{
    panel->setObjectName(QStringLiteral("this"));
    panel->setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    panel->setWindowTitle(title);
    // The form keeps its size unless its texts need more room with the fonts at hand: it grows, the
    // texts are never cut.
    panel->ensurePolished();
    QSize size = fixedSize;
    if (panel->layout())
        size = size.expandedTo(panel->layout()->totalSizeHint());
    panel->setFixedSize(size);
}
