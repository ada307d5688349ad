#include "workspace/CToolPanelHost.h"

#include "workspace/core/CPanelPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

CToolPanelHost::CToolPanelHost(QWidget *workspace, Area previewArea, Area keepClear, Area photoArea)
    : QObject(workspace)
    , m_pWorkspace(workspace)
    , m_previewArea(std::move(previewArea))
    , m_keepClear(std::move(keepClear))
    , m_photoArea(std::move(photoArea))
{
    m_placeAgain.setSingleShot(true);
    m_placeAgain.setInterval(100);
    connect(&m_placeAgain, &QTimer::timeout, this, &CToolPanelHost::placeAgainBesidePreview);
    m_pWorkspace->installEventFilter(this);
}

void CToolPanelHost::adopt(QWidget *panel)
{
    if (!panel)
        return;
    if (panel->parentWidget() != m_pWorkspace)
        panel->setParent(m_pWorkspace);
    // A tool window, not a plain one: the window system tells the window manager whose window a plain
    // window belongs to only for dialogs and tool windows.
    panel->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    panel->installEventFilter(this);
}

void CToolPanelHost::keepAbove(QWidget *window, const QWidget *owner)
{
    if (!window || !owner || !owner->window()->windowHandle())
        return;
    // The native window is made here, before show(), so that the link is there when it is mapped.
    window->winId();
    QWindow *own = window->windowHandle();
    QWindow *main = owner->window()->windowHandle();
    if (own && own != main && own->transientParent() != main)
        own->setTransientParent(main);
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

void CToolPanelHost::present(QWidget *panel, const std::optional<QPoint> &remembered)
{
    if (!panel)
        return;
    // Panels the host did not adopt (the crop dialog, owned by its overlay) keep their place too.
    panel->installEventFilter(this);
    if (!panel->isVisible()) {
        const QString key = placeKey(panel);
        QList<QRect> screens;
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
        const QSize size = panel->frameGeometry().size().expandedTo(panel->sizeHint());
        QPoint place;
        m_besidePreview.remove(key);
        if (m_kept.contains(key)) {
            place = CPanelPlacement::onVisibleScreen(m_kept.value(key), size, screens);
        } else if (remembered) {
            place = CPanelPlacement::onVisibleScreen(*remembered, size, screens);
        } else {
            place = firstPlace(panel);
            m_besidePreview.insert(key);
        }
        m_placed.insert(key, place);
        if (!m_presented.contains(panel))
            m_presented.append(panel);
        panel->move(place);
        keepAbove(panel, m_pWorkspace);
        panel->show();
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
    const QRect photo = m_photoArea && preview.isValid() ? m_photoArea() : QRect();
    return CPanelPlacement::besidePreview(beside, size, keepClear, available, photo);
}

void CToolPanelHost::placeAgainBesidePreview()
{
    m_presented.removeAll(nullptr);
    for (QWidget *panel : std::as_const(m_presented)) {
        const QString key = placeKey(panel);
        if (!panel->isVisible() || !m_besidePreview.contains(key) || panel->pos() != m_placed.value(key))
            continue;
        const QPoint place = firstPlace(panel);
        m_placed.insert(key, place);
        panel->move(place);
    }
}

bool CToolPanelHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWorkspace) {
        if (event->type() == QEvent::Resize && !m_presented.isEmpty())
            m_placeAgain.start();
        return QObject::eventFilter(watched, event);
    }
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
