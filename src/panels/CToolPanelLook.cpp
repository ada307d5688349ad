#include "panels/CToolPanelLook.h"

#include "panels/CFixedSizeFit.h"
#include "storage/CStyleSheets.h"

#include <QWidget>

void CToolPanelLook::apply(QWidget *panel, const QString &title, const QSize &fixedSize)
{
    panel->setObjectName(QStringLiteral("this"));
    panel->setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    panel->setWindowTitle(title);
    // The form keeps its size unless its texts need more room with the fonts at hand, now or where it is
    // shown: it grows, the texts are never cut.
    new CFixedSizeFit(panel, fixedSize);
}
