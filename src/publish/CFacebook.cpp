#include "publish/CFacebook.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFacebook::CFacebook(QWidget *parent)
    : CUploadWindow(QStringLiteral("Facebook"), parent)
{
    btnAuthorize = new QPushButton(tr("Authorize"), this);
    btnAuthorize->setObjectName(QStringLiteral("btnAuthorize"));
    lblAuthorization = new QLabel(this);
    lblAuthorization->setObjectName(QStringLiteral("lblAuthorization"));
    btnAccount = new QPushButton(tr("Change Account"), this);
    btnAccount->setObjectName(QStringLiteral("btnAccount"));
    cmbAlbum = new QComboBox(this);
    cmbAlbum->setObjectName(QStringLiteral("cmbAlbum"));
    txtNewAlbum = new QLineEdit(this);
    txtNewAlbum->setObjectName(QStringLiteral("txtNewAlbum"));
    txtNewAlbum->setPlaceholderText(tr("New album name"));

    auto *account = new QHBoxLayout;
    account->addWidget(lblAuthorization, 1);
    account->addWidget(btnAuthorize);
    account->addWidget(btnAccount);
    auto *album = new QFormLayout;
    album->addRow(tr("Album:"), cmbAlbum);
    album->addRow(tr("or a new one:"), txtNewAlbum);
    contentLayout()->addLayout(account);
    contentLayout()->addLayout(album);
    btnCancel = addButton(tr("Cancel"), "btnCancel");
    btnUpload = addButton(tr("Upload"), "btnUpload");

    connect(btnAuthorize, &QPushButton::clicked, this, &CFacebook::onAuthorizeClicked);
    connect(btnUpload, &QPushButton::clicked, this, &CFacebook::onUploadClicked);
    connect(btnCancel, &QPushButton::clicked, this, &CFacebook::onCancelClicked);
    resize(460, 260);
    updateAuthorizationState();
}

CFacebook::~CFacebook() = default;

void CFacebook::updateAuthorizationState()
{
    const bool authorized = isAuthorized();
    btnAuthorize->setEnabled(!authorized);
    lblAuthorization->setText(authorized ? tr("Authorized") : tr("Not authorized"));
    btnAccount->setEnabled(authorized);
    cmbAlbum->setEnabled(authorized);
    txtNewAlbum->setEnabled(authorized);
    btnUpload->setEnabled(authorized);
}

void CFacebook::onAuthorizeClicked()
{
    reportServiceUnavailable();
}

void CFacebook::onUploadClicked()
{
    reportServiceUnavailable();
}

void CFacebook::onCancelClicked()
{
    if (btnCancel->text() == tr("Stop")) {
        m_bStopped = true;
        return;
    }
    close();
}

void CFacebook::closeEvent(QCloseEvent *event)
{
    m_bStopped = true;
    event->accept();
}
