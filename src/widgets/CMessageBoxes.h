#pragma once

#include <QString>
#include <QStringList>

class QMessageBox;
class QWidget;

// The standard message boxes, in the program's look (dark background, product title and icon).
class CMessageBoxes
{
public:
    enum ConfirmResult { ConfirmNeither = -1, ConfirmNo = 0, ConfirmYes = 3 };

    // Yes first, No second; 3 for Yes, 0 for No, -1 when the box was closed otherwise.
    static int askYesNo(QWidget *parent, const QString &text);
    // A question whose answers are the choices, as buttons in their order; returns the index of the one
    // clicked. The last choice must be the one that changes nothing: Escape, Return and the window's close
    // button give it.
    static int askChoice(QWidget *parent, const QString &text, const QStringList &choices);
    // Application-modal, above all other windows, with an OK button; details, when given, behind the box's
    // details button.
    static void showInformation(const QString &text, const QString &details = QString());
    // The same box without waiting for it: returns at once and the box goes when closed. For news that
    // must not hold up what the caller still has to do (answering the device-import program).
    static void showInformationLater(const QString &text, const QString &details = QString());

    // Gives the box its text as plain text, cut so that the box stays within its screen: long lines are cut
    // short, and lines beyond what the screen holds give way to a line saying how many more there are. The
    // whole text then stands in the box's details, before the details given. Every box showing a text that
    // is not the program's own (a program's report, a service's reply, a list of files) gets it this way.
    static void setTextWithinScreen(QMessageBox &box, const QString &text, const QString &details = QString());
};
