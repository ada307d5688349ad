/*
 * Lets the user pick a turn to the left or right and the images it is meant for, then announces
 * the pick by signal; no image is turned here. User clicks, Apply and the answer to the
 * unapplied-changes question each set a mark on the guard, and closeEvent lets the guard decide
 * whether the panel may go. The direction and scope last applied or restored are kept aside, so
 * that dropping newer picks can put them back on the controls.
 */
#include "panels/CRotate.h"

#include "panels/CScopeChoiceBox.h"
#include "panels/CToolPanelLook.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// These numbers travel in handleRotateSignal, so a receiver depends on the values and not on which
// button was checked.
constexpr int LeftRotation = 1;
constexpr int RightRotation = 2;
} // namespace

CRotate::CRotate(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *directions = new QGroupBox(this);
    directions->setObjectName(QStringLiteral("groupBox"));
    auto *directionLayout = new QVBoxLayout(directions);
    m_pLeft = new QRadioButton(tr("Left rotate"), directions);
    m_pLeft->setObjectName(QStringLiteral("leftrBtn"));
    m_pLeft->setChecked(true);
    m_pRight = new QRadioButton(tr("Right rotate"), directions);
    m_pRight->setObjectName(QStringLiteral("rightrBtn"));
    directionLayout->addWidget(m_pLeft);
    directionLayout->addWidget(m_pRight);
    layout->addWidget(directions);

    auto *scopes = new QGroupBox(this);
    scopes->setObjectName(QStringLiteral("groupBox1"));
    auto *scopeLayout = new QVBoxLayout(scopes);
    // The number in each entry is the scope that gets sent, not its place in the list: Selected
    // Images stands second and sends 4. The current image comes first because the box starts with
    // its first choice checked.
    m_pScope = new CScopeChoiceBox(tr("Apply Rotate setting to:"),
                                   {{0, tr("Only Current Image"), QStringLiteral("currentrBtn")},
                                    {4, tr("Selected Images"), QStringLiteral("selectedthumbrBtn")},
                                    {1, tr("All same size images as Current"), QStringLiteral("samesizerBtn")},
                                    {2, tr("All Images"), QStringLiteral("allsizerBtn")}},
                                   scopes);
    scopeLayout->addWidget(m_pScope);
    layout->addWidget(scopes);

    auto *buttons = new QGroupBox(this);
    buttons->setObjectName(QStringLiteral("groupBox2"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    auto *restoreButton = new QPushButton(tr("Restore"), buttons);
    restoreButton->setObjectName(QStringLiteral("restoreBtn"));
    auto *applyButton = new QPushButton(tr("Apply"), buttons);
    applyButton->setObjectName(QStringLiteral("applyBtn"));
    buttonLayout->addWidget(restoreButton);
    buttonLayout->addWidget(applyButton);
    layout->addWidget(buttons);

    CToolPanelLook::apply(this, tr("Rotate"), QSize(282, 318));

    // setChecked does not emit clicked, so the resets in restore and onAlertClickDontApply leave
    // the guard's mark alone.
    connect(m_pLeft, &QRadioButton::clicked, this, [this] { m_guard.markChanged(); });
    connect(m_pRight, &QRadioButton::clicked, this, [this] { m_guard.markChanged(); });
    connect(m_pScope, &CScopeChoiceBox::scopeChosen, this, [this] { m_guard.markChanged(); });
    connect(applyButton, &QPushButton::clicked, this, &CRotate::apply);
    connect(restoreButton, &QPushButton::clicked, this, &CRotate::restore);
    // Every close asks, unless Apply or the sheet's answer came since the panel was last closed.
    m_guard.markChanged();
}

CRotate::~CRotate() = default;

void CRotate::apply()
{
    if (m_pLeft->isChecked())
        emit handleRotateSignal(LeftRotation, m_pScope->scope());
    else if (m_pRight->isChecked())
        emit handleRotateSignal(RightRotation, m_pScope->scope());
    // What was just sent becomes the state that onAlertClickDontApply returns to.
    m_bAppliedLeft = m_pLeft->isChecked();
    m_nAppliedScope = m_pScope->scope();
    m_guard.markApplied();
}

void CRotate::restore()
{
    // The signal goes out before the reset and so carries the scope the user chose: with All
    // Images checked it sends 2, and only then do the controls go back to left and scope 0.
    emit handleRotateRestoreSignal(m_pScope->scope());
    m_pLeft->setChecked(true);
    m_pScope->setScope(0);
    m_bAppliedLeft = true;
    m_nAppliedScope = 0;
    // Restore answers nothing: the close still asks unless Apply came first.
}

void CRotate::onAlertClickApply()
{
    // apply marks the guard applied, so it has to run before close brings closeEvent to ask the
    // guard.
    apply();
    close();
}

void CRotate::onAlertClickDontApply()
{
    // The guard is told first, for the same reason as in onAlertClickApply. The two radio buttons
    // share a parent and exclude each other, so checking one is enough.
    m_guard.markDropped();
    (m_bAppliedLeft ? m_pLeft : m_pRight)->setChecked(true);
    m_pScope->setScope(m_nAppliedScope);
    close();
}

void CRotate::closeEvent(QCloseEvent *event)
{
    // Once the close is allowed the mark is set again, so the next showing of the panel starts
    // unanswered. A refused close leaves the mark as it is.
    if (m_guard.letClose(this, event, QString()))
        m_guard.markChanged();
}

void CRotate::moveEvent(QMoveEvent *event)
{
    m_guard.follow(this);
    QWidget::moveEvent(event);
}
