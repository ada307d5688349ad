#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Answers modal dialogs and message boxes that the code under test opens with exec(): call before the
// action that opens one; the answer is given from the nested event loop once the dialog shows.
namespace ModalDialogs {

// Calls act with the next modal widget that appears.
void onNextModal(const std::function<void(QWidget *)> &act);
// Closes the next message box with that button; its text goes to *text.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *text = nullptr);

// Runs the action while closing every modal widget that opens (message boxes with their default button);
// returns the texts of the message boxes (an empty text for other dialogs) in the order they showed.
QStringList closeModalsDuring(const std::function<void()> &action);

} // namespace ModalDialogs
