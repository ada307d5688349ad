#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Modal dialogs run their own event loop, so a test cannot act on them after exec() returns. These helpers
// act from inside that loop: they watch for the dialog and run the handler while it is shown.
namespace ModalDialogs {

// Runs the handler once on the next active modal widget that inherits className (e.g. "QMessageBox"),
// checking every 20 ms for up to timeoutMs. The handler must close the dialog.
void whenShown(const char *className, std::function<void(QWidget *)> handler, int timeoutMs = 20000);
// Closes the next message box and stores its text in *text.
void closeNextMessageBox(QString *text, int timeoutMs = 20000);

} // namespace ModalDialogs
