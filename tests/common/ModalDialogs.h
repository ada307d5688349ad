#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Answers modal dialogs and message boxes that the code under test opens with exec(): call before the
// action that opens one; the answer is given from the nested event loop once the dialog shows.
namespace ModalDialogs {

// Calls act with the next modal widget that appears.
void onNextModal(const std::function<void(QWidget *)> &act);
// Closes the next message box with that button; its text goes to *text.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

} // namespace ModalDialogs
