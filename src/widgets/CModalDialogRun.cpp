/*
 * Runs the dialog under a weak pointer, so the final delete meets null if the dialog died
 * meanwhile.
 */
#include "widgets/CModalDialogRun.h"

#include <QDialog>
#include <QPointer>

void CModalDialogRun::runAndDelete(QDialog *dialog, Qt::WindowFlags windowKind)
{
    const QPointer<QDialog> guard(dialog);
    dialog->setWindowFlags(windowKind | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    dialog->exec();
    delete guard.data();
}
