#include "panels/CToolPanelLook.h"

#include "storage/CStyleSheets.h"

#include <QWidget>

void CToolPanelLook::apply(QWidget *panel, const QString &title, const QSize &fixedSize)
{
    panel->setObjectName(QStringLiteral("this"));
    panel->setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    panel->setWindowTitle(title);
    panel->setFixedSize(fixedSize);
}
