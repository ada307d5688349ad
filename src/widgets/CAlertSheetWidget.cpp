#include "widgets/CAlertSheetWidget.h"

#include "storage/CStyleSheets.h"
#include "widgets/CWindowLink.h"

#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>

CAlertSheetWidget::CAlertSheetWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    // A dialog kind of window, so that the window manager learns that it belongs to its panel.
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    // The dark style addresses the sheet by this name.
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());
}

void CAlertSheetWidget::setupUi()
{
    setObjectName(QStringLiteral("CAlertSheetWidget"));
    setFixedSize(406, 99);
    layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(7, 10, 393, 81);
    gridLayout = new QGridLayout(layoutWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setContentsMargins(0, 0, 0, 0);
    lblMessage = new QLabel(layoutWidget);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    gridLayout->addWidget(lblMessage, 0, 0, 1, 3);
    btnDontApply = new QPushButton(layoutWidget);
    btnDontApply->setObjectName(QStringLiteral("btnDontApply"));
    gridLayout->addWidget(btnDontApply, 1, 0);
    btnCancel = new QPushButton(layoutWidget);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    gridLayout->addWidget(btnCancel, 1, 1);
    btnApply = new QPushButton(layoutWidget);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    gridLayout->addWidget(btnApply, 1, 2);
    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

void CAlertSheetWidget::retranslateUi()
{
    setWindowTitle(tr("Form"));
    lblMessage->setText(tr("Setting has changes that have not been applied. Would you like to apply them?"));
    btnDontApply->setText(tr("Don't Apply"));
    btnCancel->setText(tr("Cancel"));
    btnApply->setText(tr("Apply"));
}

// Each answer is reported before the sheet hides, so the panel acts while the sheet still blocks the rest
// of the program. Closing only hides the sheet: the panel keeps it for the next time. A panel that deletes
// the sheet while answering leaves nothing to close.
void CAlertSheetWidget::on_btnApply_clicked()
{
    const QPointer<CAlertSheetWidget> self(this);
    emit notifyApply();
    if (self)
        close();
}

void CAlertSheetWidget::on_btnCancel_clicked()
{
    close();
}

void CAlertSheetWidget::on_btnDontApply_clicked()
{
    const QPointer<CAlertSheetWidget> self(this);
    emit notifyDontApply();
    if (self)
        close();
}

void CAlertSheetWidget::showOver(QWidget *panel)
{
    setWindowTitle(panel->windowTitle());
    move(panel->pos());
    // The sheet has no parent widget, yet it belongs to the panel: it stays above it, and so above the main
    // window, however the user clicks.
    CWindowLink::keepAbove(this, panel);
    show();
}
