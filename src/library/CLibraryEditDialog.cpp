/*
 * Builds the rename form in code and hands the accepted texts out through a signal. The widgets
 * are made and named first, then connected to the slots by those names, and last filled with the
 * given texts. OK with a blank name leaves the dialog open; Cancel closes it without a signal.
 */
#include "library/CLibraryEditDialog.h"

#include "widgets/CMessageBoxes.h"
#include "storage/CXmlText.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

CLibraryEditDialog::CLibraryEditDialog(const QString &name, const QString &description, QWidget *parent)
    : QDialog(parent)
    , m_strName(name)
    , m_strDescription(description)
{
    setupUi();
    // Replaces the name given in setupUi(). The style sheet selects by this name, so the
    // background applies to the dialog and not to its child widgets.
    setObjectName(QStringLiteral("this"));
    setStyleSheet(QStringLiteral("QWidget#this{background-color: rgb(76, 76, 76);}"));
    txtLibName->setText(name);
    txtLibDes->setText(description);
}

void CLibraryEditDialog::setupUi()
{
    setObjectName(QStringLiteral("CLibraryEditDialog"));
    setFixedSize(369, 137);
    lblLibName = new QLabel(this);
    lblLibName->setObjectName(QStringLiteral("lblLibName"));
    lblLibName->setGeometry(20, 20, 91, 16);
    txtLibName = new QLineEdit(this);
    txtLibName->setObjectName(QStringLiteral("txtLibName"));
    txtLibName->setGeometry(20, 50, 331, 22);
    // Below the dialog's height: the description is carried, not edited.
    lblLibDes = new QLabel(this);
    lblLibDes->setObjectName(QStringLiteral("lblLibDes"));
    lblLibDes->setGeometry(20, 280, 131, 16);
    txtLibDes = new QLineEdit(this);
    txtLibDes->setObjectName(QStringLiteral("txtLibDes"));
    txtLibDes->setGeometry(20, 310, 331, 22);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(240, 90, 111, 32);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(120, 90, 114, 32);
    retranslateUi();
    // Finds slots by the pattern on_<object name>_<signal>, so the buttons must exist and carry
    // their names by now.
    QMetaObject::connectSlotsByName(this);
}

void CLibraryEditDialog::retranslateUi()
{
    setWindowTitle(tr("Library"));
    lblLibName->setText(tr("Library Name:"));
    lblLibDes->setText(tr("Library Description:"));
    btnOK->setText(tr("OK"));
    btnCancel->setText(tr("Cancel"));
}

void CLibraryEditDialog::on_btnOK_clicked()
{
    // Trimming serves the test only: " Trip " is passed on with its spaces, while three spaces are
    // refused.
    const QString name = CXmlText::withoutControlCharacters(txtLibName->text());
    if (name.trimmed().isEmpty()) {
        CMessageBoxes::showInformation(tr("Please enter Library name."));
        return;
    }
    // Only the name is checked: the description field cannot be seen, so an empty description must not
    // keep the user from renaming.
    emit notifyLibrary(name, txtLibDes->text());
    // Directly connected receivers have finished by now; the dialog closes whatever they made of
    // the texts.
    accept();
}

void CLibraryEditDialog::on_btnCancel_clicked()
{
    reject();
}
