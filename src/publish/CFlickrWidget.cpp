#include "publish/CFlickrWidget.h"

#include "library/CAppModel.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

CFlickrWidget::CFlickrWidget(QWidget *parent)
    : CUploadWindow(QStringLiteral("Flickr"), parent)
{
    btnAuthorize = new QPushButton(tr("Authorize"), this);
    btnAuthorize->setObjectName(QStringLiteral("btnAuthorize"));
    btnChangeAccount = new QPushButton(tr("Change Account"), this);
    btnChangeAccount->setObjectName(QStringLiteral("btnChangeAccount"));
    btnChangeAccount->setEnabled(false);
    lblTitle = new QLabel(tr("Title"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    txtDescription = new QTextEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setAcceptRichText(false);
    txtTags = new QTextEdit(this);
    txtTags->setObjectName(QStringLiteral("txtTags"));
    txtTags->setAcceptRichText(false);
    btnCancel = addButton(tr("Cancel"), "btnCancel");
    m_uploadButton = addButton(tr("Upload"), "uploadButton");
    for (QWidget *control : uploadControls())
        control->setEnabled(false);

    auto *account = new QHBoxLayout;
    account->addStretch(1);
    account->addWidget(btnAuthorize);
    account->addWidget(btnChangeAccount);
    auto *form = new QFormLayout;
    form->addRow(lblTitle, txtTitle);
    form->addRow(tr("Description"), txtDescription);
    form->addRow(tr("Tags"), txtTags);
    contentLayout()->addLayout(account);
    contentLayout()->addLayout(form);

    connect(btnAuthorize, &QPushButton::clicked, this, &CFlickrWidget::onLoginClicked);
    connect(m_uploadButton, &QPushButton::clicked, this, &CFlickrWidget::uploadPhoto);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(520, 360);
}

CFlickrWidget::~CFlickrWidget() = default;

QList<QWidget *> CFlickrWidget::uploadControls() const
{
    return {lblTitle, txtTitle, txtDescription, txtTags, m_uploadButton};
}

void CFlickrWidget::enableUploadIfImages()
{
    if (CAppModel::getInstance()->getSelectedImages().isEmpty())
        return;
    for (QWidget *control : uploadControls())
        control->setEnabled(true);
    if (m_bAuthorized)
        btnChangeAccount->setEnabled(true);
}

void CFlickrWidget::clearUploadFields()
{
    txtTitle->clear();
    txtDescription->clear();
    txtTags->clear();
}

bool CFlickrWidget::uploadPhoto()
{
    reportServiceUnavailable();
    return false;
}

void CFlickrWidget::onLoginClicked()
{
    reportServiceUnavailable();
}
