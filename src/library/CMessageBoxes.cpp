/*
 * Builds the message boxes, which giveCommonLook dresses alike before each caller adds its own
 * buttons, icon or flags. askYesNo and showInformation wait in exec() with the box on the stack;
 * showInformationLater returns at once, so its box lives on the heap and frees itself.
 */
#include "library/CMessageBoxes.h"

#include "storage/CStyleSheets.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace {
void giveCommonLook(QMessageBox &box, const QString &text)
{
    box.setObjectName(QStringLiteral("msgBox"));
    box.setStyleSheet(CStyleSheets::messageBoxStyleSheet());
    box.setWindowTitle(QStringLiteral("Pelicanstone"));
    box.setWindowIcon(QIcon(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));
    // Texts here carry services' replies and file names: shown as they are, never rendered as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}
} // namespace

int CMessageBoxes::askYesNo(QWidget *parent, const QString &text)
{
    QMessageBox box(parent);
    giveCommonLook(box, text);
    QAbstractButton *yes = box.addButton(QMessageBox::Yes);
    QAbstractButton *no = box.addButton(QMessageBox::No);
    box.exec();
    // Qt takes the lone No button as the escape button, so Escape or the window's close button
    // also gives ConfirmNo.
    if (box.clickedButton() == yes)
        return ConfirmYes;
    if (box.clickedButton() == no)
        return ConfirmNo;
    return ConfirmNeither;
}

void CMessageBoxes::showInformation(const QString &text, const QString &details)
{
    QMessageBox box;
    giveCommonLook(box, text);
    box.setDetailedText(details);
    box.setIcon(QMessageBox::Information);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
}

void CMessageBoxes::showInformationLater(const QString &text)
{
    auto *box = new QMessageBox();
    giveCommonLook(*box, text);
    box->setIcon(QMessageBox::Information);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Without a parent nothing else frees the box; finished covers endings by a button, and a
    // repeated deleteLater does no harm.
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->show();
}
