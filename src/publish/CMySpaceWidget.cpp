#include "publish/CMySpaceWidget.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CMySpaceWidget::CMySpaceWidget(QWidget *parent)
    : CUploadWindow(QStringLiteral("MySpace"), parent)
{
    txtCaption = new QLineEdit(this);
    txtCaption->setObjectName(QStringLiteral("txtCaption"));

    auto *form = new QFormLayout;
    form->addRow(tr("Caption:"), txtCaption);
    contentLayout()->addLayout(form);
    btnCancel = addButton(tr("Cancel"), "btnCancel");
    btnUpload = addButton(tr("Upload"), "btnUpload");

    connect(btnUpload, &QPushButton::clicked, this, &CMySpaceWidget::onUploadClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 180);
}

CMySpaceWidget::~CMySpaceWidget() = default;

void CMySpaceWidget::onUploadClicked()
{
    reportServiceUnavailable();
}
