#include "panels/CUnappliedChangesGuard.h"

#include "library/CUtils.h"
#include "workspace/CAlertSheetWidget.h"

#include <QCloseEvent>

CUnappliedChangesGuard::CUnappliedChangesGuard() = default;
CUnappliedChangesGuard::~CUnappliedChangesGuard() = default;

void CUnappliedChangesGuard::markChanged()
{
    m_bChanged = true;
    m_bApplied = false;
}

void CUnappliedChangesGuard::markApplied()
{
    m_bApplied = true;
    m_bDropped = false;
    m_bChanged = false;
}

void CUnappliedChangesGuard::markDropped()
{
    m_bDropped = true;
}

void CUnappliedChangesGuard::reset()
{
    m_bChanged = false;
    m_bApplied = false;
    m_bDropped = false;
}

bool CUnappliedChangesGuard::askBeforeClose(QWidget *panel)
{
    if (!hasUnappliedChanges() || !panel)
        return false;
    if (!m_pSheet) {
        m_pSheet = std::make_unique<CAlertSheetWidget>();
        // Every panel answers the sheet through slots of these names.
        QObject::connect(m_pSheet.get(), SIGNAL(notifyApply()), panel, SLOT(onAlertClickApply()));
        QObject::connect(m_pSheet.get(), SIGNAL(notifyDontApply()), panel, SLOT(onAlertClickDontApply()));
    } else if (m_pSheet->isVisible()) {
        return true;
    }
    m_pSheet->showOver(panel);
    return true;
}

bool CUnappliedChangesGuard::letClose(QWidget *panel, QCloseEvent *event, const QString &positionGroup)
{
    if (askBeforeClose(panel)) {
        event->ignore();
        return false;
    }
    reset();
    if (!positionGroup.isEmpty())
        // The frame's corner, which move() takes: the client area's corner lies a title bar lower.
        CUtils::saveWindowPosition(positionGroup, panel->pos().x(), panel->pos().y());
    event->accept();
    return true;
}

void CUnappliedChangesGuard::follow(const QWidget *panel)
{
    if (m_pSheet && panel)
        m_pSheet->move(panel->pos());
}
