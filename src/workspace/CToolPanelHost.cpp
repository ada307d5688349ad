#include "workspace/CToolPanelHost.h"

#include "workspace/core/CPanelPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

CToolPanelHost::CToolPanelHost(QWidget *workspace, Area previewArea, Area keepClear)
    : QObject(workspace)
    , m_pWorkspace(workspace)
    , m_previewArea(std::move(previewArea))
    , m_keepClear(std::move(keepClear))
{
}

void CToolPanelHost::adopt(QWidget *panel)
{
    if (!panel)
        return;
    if (panel->parentWidget() != m_pWorkspace)
        panel->setParent(m_pWorkspace);
    panel->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    panel->installEventFilter(this);
}

bool CToolPanelHost::bringToFront(QWidget *panel)
{
    if (!panel || !panel->isVisible())
        return false;
    if (panel->isMinimized())
        panel->showNormal();
    panel->raise();
    panel->activateWindow();
    return true;
}

void CToolPanelHost::present(QWidget *panel)
{
    if (!panel)
        return;
    if (!panel->isVisible()) {
        const QString key = placeKey(panel);
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const QSize size = panel->frameGeometry().size().expandedTo(panel->sizeHint());
        QPoint place;
        if (m_kept.contains(key))
            place = CPanelPlacement::onVisibleScreen(m_kept.value(key), size, screens);
        else
            place = firstPlace(panel);
        m_placed.insert(key, place);
        panel->move(place);
        panel->show();
        keepTransientParent(panel);
    }
    bringToFront(panel);
}

QPoint CToolPanelHost::firstPlace(const QWidget *panel) const
{
    const QRect preview = m_previewArea ? m_previewArea() : QRect();
    const QRect keepClear = m_keepClear ? m_keepClear() : QRect();
    const QWidget *window = m_pWorkspace->window();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize size = panel->frameGeometry().size().expandedTo(panel->sizeHint());
    // Without a preview on show (the browse page), the main window stands in for it.
    const QRect beside = preview.isValid() ? preview : window->frameGeometry();
    return CPanelPlacement::besidePreview(beside, size, keepClear, available);
}

void CToolPanelHost::keepTransientParent(QWidget *panel) const
{
    // Qt links a child window to its parent's window when it makes the native window; a panel moved between
    // parents, or made before the main window had one, gets the link here.
    QWindow *own = panel->windowHandle();
    QWindow *main = m_pWorkspace->window()->windowHandle();
    if (own && main && own != main && own->transientParent() != main)
        own->setTransientParent(main);
}

bool CToolPanelHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        auto *panel = qobject_cast<QWidget *>(watched);
        if (panel && panel->isWindow()) {
            const QString key = placeKey(panel);
            // A panel the user moved keeps that place for the session; one left where the host put it opens
            // beside the preview again, wherever the preview is by then.
            if (panel->pos() != m_placed.value(key))
                m_kept.insert(key, panel->pos());
        }
    }
    return QObject::eventFilter(watched, event);
}

QString CToolPanelHost::placeKey(const QWidget *panel)
{
    return QString::fromLatin1(panel->metaObject()->className());
}
