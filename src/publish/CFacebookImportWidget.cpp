#include "publish/CFacebookImportWidget.h"

#include "library/CUtils.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

CFacebookImportWidget::CFacebookImportWidget(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Import Facebook Album"));
    lblAuthorization = new QLabel(tr("Not authorized"), this);
    lblAuthorization->setObjectName(QStringLiteral("lblAuthorization"));
    cmbAlbum = new QComboBox(this);
    cmbAlbum->setObjectName(QStringLiteral("cmbAlbum"));
    cmbAlbum->setEnabled(false);
    btnImport = new QPushButton(tr("Import"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnImport->setEnabled(false);
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    m_pStatus = new QLabel(tr("Importing Facebook albums is not available in this build. Nothing is imported."), this);
    m_pStatus->setObjectName(QStringLiteral("lblStatus"));
    m_pStatus->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(tr("Account:"), lblAuthorization);
    form->addRow(tr("Album:"), cmbAlbum);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    buttons->addWidget(btnImport);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pStatus);
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    setObjectName(QStringLiteral("this"));
    setStyleSheet(CUtils::darkDialogStyleSheet());
    resize(420, 180);
}

CFacebookImportWidget::~CFacebookImportWidget() = default;

QString CFacebookImportWidget::statusText() const
{
    return m_pStatus->text();
}
