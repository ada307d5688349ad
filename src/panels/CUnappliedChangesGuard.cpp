#include "panels/CUnappliedChangesGuard.h"

#include "library/CUtils.h"
#include "widgets/CAlertSheetWidget.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>

namespace {
// Ends the wait for the sheet's answer when the sheet goes, whichever button it was.
class SheetHiddenWatcher : public QObject
{
public:
    SheetHiddenWatcher(QWidget *sheet, QEventLoop *loop)
        : m_pSheet(sheet)
        , m_pLoop(loop)
    {
        if (m_pSheet)
            m_pSheet->installEventFilter(this);
    }
    ~SheetHiddenWatcher() override
    {
        if (m_pSheet)
            m_pSheet->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_pSheet && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy))
            m_pLoop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_pSheet;
    QEventLoop *m_pLoop;
};
} // namespace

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

bool CUnappliedChangesGuard::letPhotoGo(QWidget *panel, bool leaving)
{
    // While the sheet already asks, the photo stays until it is answered.
    if (m_bAskingAboutPhoto)
        return false;
    if (!leaving || !panel || !panel->isVisible() || !askBeforeClose(panel))
        return true;
    // The sheet blocks every other window while it asks; its answer comes through the panel's slots, which
    // mark the changes applied or dropped. Cancel marks nothing: the photo stays.
    QPointer<CAlertSheetWidget> sheet(m_pSheet.get());
    m_bAskingAboutPhoto = true;
    QEventLoop answered;
    SheetHiddenWatcher watcher(sheet, &answered);
    if (sheet && sheet->isVisible())
        answered.exec();
    m_bAskingAboutPhoto = false;
    return !hasUnappliedChanges();
}
