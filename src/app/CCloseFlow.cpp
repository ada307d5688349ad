#include "app/CCloseFlow.h"

#include "widgets/CAlertSheetWidget.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>

Q_LOGGING_CATEGORY(lcCloseFlow, "pelicanstone.app", QtWarningMsg)

CCloseFlow::CCloseFlow(QWidget *window, Panels panels)
    : QObject(window)
    , m_pWindow(window)
    , m_panels(std::move(panels))
{
}

bool CCloseFlow::closePanels()
{
    if (m_pSheet) {
        // The answer is still awaited: the sheet comes to the front again.
        m_pSheet->raise();
        m_pSheet->activateWindow();
        return false;
    }
    if (!m_bAskNobody && m_editsQuestion) {
        switch (m_editsQuestion()) {
        case CWorkspaceInterface::EditsVerdict::Stay:
            return false;
        case CWorkspaceInterface::EditsVerdict::LetGo:
            // One question per close: the panels' changes went with the answer.
            dropPanels();
            return true;
        case CWorkspaceInterface::EditsVerdict::NothingToLose:
            break;
        }
    }
    for (QWidget *panel : m_panels()) {
        if (!panel || !panel->isVisible() || panel->close())
            continue;
        CAlertSheetWidget *sheet = shownSheet();
        if (!sheet) {
            // Nothing to wait for: the close ends here with the panel and the window open.
            qCDebug(lcCloseFlow) << "CCloseFlow::closePanels: a panel refused to close without asking" << panel->objectName();
            return false;
        }
        qCDebug(lcCloseFlow) << "CCloseFlow::closePanels: waiting for the unapplied-changes answer of" << panel->windowTitle();
        m_pPanel = panel;
        m_pSheet = sheet;
        sheet->installEventFilter(this);
        return false;
    }
    return true;
}

void CCloseFlow::dropPanels()
{
    // An awaited answer is given here: the window closes at once, not again after it.
    stopWaiting();
    m_bAskNobody = true;
    for (QWidget *panel : m_panels()) {
        if (!panel || !panel->isVisible() || panel->close())
            continue;
        if (QPointer<CAlertSheetWidget> sheet = shownSheet()) {
            // What the sheet's Don't Apply does: the panel drops its changes and closes, then the sheet goes.
            Q_EMIT sheet->notifyDontApply();
            if (sheet)
                sheet->close();
        }
        // A panel that still stands keeps nothing worth a running program without its window.
        if (panel->isVisible())
            panel->hide();
    }
}

bool CCloseFlow::eventFilter(QObject *watched, QEvent *event)
{
    // The sheet hides in the middle of its answer, before the panel has acted on every answer: look after it.
    if (watched == m_pSheet && event->type() == QEvent::Hide)
        QTimer::singleShot(0, this, &CCloseFlow::sheetAnswered);
    return QObject::eventFilter(watched, event);
}

void CCloseFlow::sheetAnswered()
{
    if (!m_pSheet || m_pSheet->isVisible())
        return;
    // Cancel leaves the panel open with its changes, and so the window too.
    const bool cancelled = m_pPanel && m_pPanel->isVisible();
    stopWaiting();
    qCDebug(lcCloseFlow) << "CCloseFlow: the unapplied-changes sheet was answered;" << (cancelled ? "the close is cancelled" : "closing on");
    if (!cancelled)
        m_pWindow->close();
}

void CCloseFlow::stopWaiting()
{
    if (m_pSheet)
        m_pSheet->removeEventFilter(this);
    m_pSheet = nullptr;
    m_pPanel = nullptr;
}

CAlertSheetWidget *CCloseFlow::shownSheet()
{
    // The sheet is application-modal: at most one is up.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *sheet = qobject_cast<CAlertSheetWidget *>(window); sheet && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}
