#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// Modal dialogs run their own event loop, so a test cannot act on them after exec() returns. These helpers
// act from inside that loop: call them before the action that opens the dialog.
namespace ModalDialogs {

// Runs the handler once on the next modal widget that inherits className (e.g. "QMessageBox") and is not the
// one already open at the call, checking every 10 ms for up to timeoutMs. The handler must close the dialog.
void whenShown(const char *className, std::function<void(QWidget *)> handler, int timeoutMs = 20000);
// Calls act with the next modal widget that appears.
void onNextModal(const std::function<void(QWidget *)> &act);
// Closes the next message box and stores its text in *text.
void closeNextMessageBox(QString *text, int timeoutMs = 20000);
// Closes the next message box with that button; its text goes to *text. Gives up after timeoutMs (a box that
// comes only once a request's deadline has passed needs longer than the default).
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr, int timeoutMs = 5000);
// Clicks the button with that text in the next message box (a box without one is closed); its text goes to
// *text.
void clickInNextMessageBox(const QString &buttonText, QString *text = nullptr, int timeoutMs = 20000);
// Picks the file in the next file dialog and accepts it, as the user would.
void pickFileInNextDialog(const QString &path);
// Runs the action while closing every modal widget that opens (message boxes with their default button);
// returns the texts of the message boxes (an empty text for other dialogs) in the order they showed.
QStringList closeModalsDuring(const std::function<void()> &action);

} // namespace ModalDialogs
