#include "publish/Ctwitter.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

Ctwitter::Ctwitter(QWidget *parent)
    : CUploadWindow(QStringLiteral("Twitter"), parent)
{
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtMessage = new QTextEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    txtMessage->setAcceptRichText(false);

    auto *form = new QFormLayout;
    form->addRow(tr("User Name:"), txtUserName);
    form->addRow(tr("Password:"), txtPassword);
    form->addRow(tr("Message:"), txtMessage);
    contentLayout()->addLayout(form);
    btnCancel = addButton(tr("Cancel"), "btnCancel");
    btnPost = addButton(tr("Post"), "btnPost");

    connect(btnPost, &QPushButton::clicked, this, &Ctwitter::postTwitPic);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 300);
}

Ctwitter::~Ctwitter() = default;

void Ctwitter::postTwitPic()
{
    reportServiceUnavailable();
}
