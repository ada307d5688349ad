/*
 * Runs modal colour, file and folder dialogs and returns the choice as a value. Each picker
 * creates its dialog on the heap as a child of the given widget, and run() styles and executes it.
 * Cancelling yields an invalid colour or an empty path.
 */
#include "panels/CPanelDialogs.h"

#include "storage/CStyleSheets.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>

bool CPanelDialogs::run(QDialog *dialog)
{
    dialog->setStyleSheet(CStyleSheets::desktopDialogStyleSheet());
    // The panel may be deleted while the dialog shows (edit mode ended): the dialog goes with it.
    const QPointer<QDialog> guard(dialog);
    // The guard is tested after exec() returns, so a dialog destroyed meanwhile counts as
    // cancelled and its result is not read.
    return dialog->exec() == QDialog::Accepted && guard;
}

QColor CPanelDialogs::pickColour(const QColor &initial, QWidget *over)
{
    auto *dialog = new QColorDialog(initial, over);
    const QPointer<QColorDialog> guard(dialog);
    QColor chosen;
    if (run(dialog))
        chosen = dialog->selectedColor();
    // The guard is null if the parent already deleted the dialog, which makes this delete a no-op
    // instead of a second one.
    delete guard.data();
    return chosen;
}

QString CPanelDialogs::pickFile(QWidget *over, const QString &caption, const QString &folder, const QString &filter)
{
    auto *dialog = new QFileDialog(over, caption, folder, filter);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return runForPath(dialog);
}

QString CPanelDialogs::pickFolder(QWidget *over, const QString &caption, const QString &folder)
{
    auto *dialog = new QFileDialog(over, caption, folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    return runForPath(dialog);
}

QString CPanelDialogs::runForPath(QFileDialog *dialog)
{
    const QPointer<QFileDialog> guard(dialog);
    QString chosen;
    if (run(dialog))
        chosen = dialog->selectedFiles().value(0);
    delete guard.data();
    return chosen;
}
