/*
 * Asks for a user id and password in a small modal dialog and hands them over in m_userId and
 * m_password. OK copies the fields there and accepts only when both are filled in; closing the
 * window rejects, so the caller reads the two members only after an accepted exec().
 */
#include "publish/authdlg.h"

#include "widgets/CMessageBoxes.h"
#include "storage/CStyleSheets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

authdlg::authdlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("this"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(289, 144);
    setWindowTitle(QStringLiteral("Twitter"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(tr("Please enter Twitter user id and password"), this);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0, 1, 3);
    auto *label2 = new QLabel(tr("User Id:"), this);
    label2->setObjectName(QStringLiteral("label_2"));
    userId = new QLineEdit(this);
    userId->setObjectName(QStringLiteral("userId"));
    auto *label3 = new QLabel(tr("Password:"), this);
    label3->setObjectName(QStringLiteral("label_3"));
    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(userId, 1, 1, 1, 2);
    grid->addWidget(label3, 2, 0);
    grid->addWidget(password, 2, 1, 1, 2);
    auto *clearBtn = new QPushButton(tr("Clear"), this);
    clearBtn->setObjectName(QStringLiteral("clearBtn"));
    auto *okBtn = new QPushButton(tr("OK"), this);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    // Makes Enter in either field press OK rather than Clear.
    okBtn->setDefault(true);
    grid->addWidget(clearBtn, 3, 1);
    grid->addWidget(okBtn, 3, 2);
    // Connects the on_<object name>_<signal> slots, so it must follow the creation and naming of
    // the buttons. Renaming okBtn or clearBtn without its slot leaves that button dead, with no
    // compile error.
    QMetaObject::connectSlotsByName(this);
}

void authdlg::on_okBtn_clicked()
{
    // Trimming serves the test only: a user id of blanks is refused, but an accepted one is stored
    // as typed. A password of blanks passes.
    if (userId->text().trimmed().isEmpty() || password->text().isEmpty()) {
        CMessageBoxes::showInformation(tr("The username or password you entered is incorrect."));
        return;
    }
    m_userId = userId->text();
    m_password = password->text();
    accept();
}

void authdlg::on_clearBtn_clicked()
{
    userId->clear();
    password->clear();
}

void authdlg::closeEvent(QCloseEvent *event)
{
    reject();
    event->accept();
}
