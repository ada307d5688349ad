#pragma once

#include <QColor>
#include <QString>

class QDialog;
class QFileDialog;
class QWidget;

// The toolkit's colour and file dialogs as the panels and the other dark windows open them: over the window,
// so they cannot fall behind another one, yet in the desktop's own look. A dialog takes the style sheets of the
// windows it stands over, and their light captions would be lost on the dialog's light ground.
class CPanelDialogs
{
public:
    // The colour the user chose, starting from `initial`; an invalid colour when the dialog was cancelled.
    static QColor pickColour(const QColor &initial, QWidget *over);
    // One existing file; an empty text when the dialog was cancelled.
    static QString pickFile(QWidget *over, const QString &caption, const QString &folder, const QString &filter);
    // One existing folder, its links left as they are; an empty text when the dialog was cancelled.
    static QString pickFolder(QWidget *over, const QString &caption, const QString &folder);

private:
    // Runs the dialog; false when it was cancelled or went away with the window it stood over.
    static bool run(QDialog *dialog);
    // Runs the file dialog and deletes it; the path chosen, or an empty text.
    static QString runForPath(QFileDialog *dialog);
};
