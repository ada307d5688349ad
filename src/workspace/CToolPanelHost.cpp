#include "workspace/CToolPanelHost.h"

#include "panels/CToolPanelLook.h"
#include "widgets/CWindowLink.h"
#include "workspace/core/CPanelPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

CToolPanelHost::CToolPanelHost(QWidget *workspace, Areas areas)
    : QObject(workspace)
    , m_pWorkspace(workspace)
    , m_areas(std::move(areas))
{
    m_placeAgain.setSingleShot(true);
    m_placeAgain.setInterval(100);
    connect(&m_placeAgain, &QTimer::timeout, this, &CToolPanelHost::placeAgainBesidePreview);
    m_photoMoved.setSingleShot(true);
    m_photoMoved.setInterval(100);
    connect(&m_photoMoved, &QTimer::timeout, this, [this] {
        if (m_areas.photo && m_areas.photo() != m_placedBesidePhoto)
            placeAgainBesidePreview();
    });
    m_pWorkspace->installEventFilter(this);
    install(this);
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

void CToolPanelHost::place(QWidget *window, const QWidget *owner)
{
    placeOwned(window, owner);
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

void CToolPanelHost::present(QWidget *panel, const std::optional<QPoint> &remembered, const QRect &keepInView)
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
        const QSize size = frameSize(panel, FrameGuess::Close);
        std::optional<QPoint> given;
        if (m_kept.contains(key))
            given = CPanelPlacement::onVisibleScreen(m_kept.value(key), size, screens);
        else if (remembered)
            given = CPanelPlacement::onVisibleScreen(*remembered, size, screens);
        if (given && keepInView.isValid() && QRect(*given, size).intersects(keepInView))
            given.reset();
        QPoint place;
        m_besidePreview.remove(key);
        if (given) {
            place = *given;
        } else {
            place = firstPlace(panel);
            m_besidePreview.insert(key);
            m_placedBesidePhoto = m_areas.photo ? m_areas.photo() : QRect();
        }
        m_placed.insert(key, place);
        if (!m_presented.contains(panel))
            m_presented.append(panel);
        // A place of the user's takes the whole panel; the first place has fitted its height already.
        if (given)
            CToolPanelLook::fitHeight(panel, CToolPanelLook::naturalSize(panel).height());
        panel->move(place);
        CWindowLink::keepAbove(panel, m_pWorkspace);
        panel->show();
    }
    bringToFront(panel);
}

QPoint CToolPanelHost::firstPlace(QWidget *panel)
{
    const QWidget *window = m_pWorkspace->window();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    CPanelPlacement::Scene scene;
    scene.screen = screen ? screen->availableGeometry() : QRect();
    scene.window = window->frameGeometry();
    // Without a preview on show (the browse page), the main window stands in for it.
    scene.preview = m_areas.preview ? m_areas.preview() : QRect();
    scene.photo = m_areas.photo && scene.preview.isValid() ? m_areas.photo() : QRect();
    if (m_areas.keepClear)
        scene.keepClear = m_areas.keepClear();
    if (m_areas.library)
        scene.library = m_areas.library();
    scene.bars.append(windowBars(m_pWorkspace));
    if (m_areas.bars)
        scene.bars.append(m_areas.bars());
    for (const QWidget *open : m_presented) {
        if (!open || open == panel || !open->isVisible())
            continue;
        const QRect frame = open->frameGeometry();
        // Before the window manager tells the frame, the title bar is taken as high as the style draws one.
        int titleHeight = open->geometry().top() - frame.top();
        if (titleHeight <= 0)
            titleHeight = open->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, open);
        scene.openPanels.append(frame);
        scene.titleBars.append(QRect(frame.left(), frame.top(), frame.width(), titleHeight));
        // Its buttons (Apply, Restore, ...) stay in reach under the next panel where the screen has room; a
        // button its form has scrolled out of view is not in the way.
        for (const QPushButton *button : open->findChildren<QPushButton *>()) {
            if (!button->isVisibleTo(open))
                continue;
            const QRect shown = button->visibleRegion().boundingRect();
            if (!shown.isEmpty())
                scene.panelButtons.append(QRect(button->mapToGlobal(shown.topLeft()), shown.size()));
        }
    }
    const QSize size = frameSize(panel, FrameGuess::Generous);
    // A panel whose form scrolls may be cut to the room between the bars rather than cover them.
    const QSize natural = CToolPanelLook::naturalSize(panel);
    const int frameHeight = natural.isValid() ? size.height() - natural.height() : 0;
    const int shortest = natural.isValid() ? CToolPanelLook::shortestHeight(panel) + frameHeight : size.height();
    const int scrollBar = CToolPanelLook::scrollBarWidth(panel);
    const auto fitted = [&](const QRect &frame) {
        CToolPanelLook::fitHeight(panel, frame.height() - frameHeight);
        return frame.topLeft();
    };
    // A panel in the column stays there when it is placed again (the window maximised or restored).
    const bool inColumn = m_inColumn.contains(panel) && m_areas.column && m_areas.column->isVisible();
    m_inColumn.removeAll(panel);
    if (!inColumn) {
        const QRect frame = CPanelPlacement::firstFrame(scene, size, shortest, scrollBar);
        // Where the screen has no room that leaves the work in view, the preview gives up a column for the
        // panels.
        if (CPanelPlacement::leavesWorkInView(scene, frame) || !m_areas.column || !scene.preview.isValid())
            return fitted(frame);
    }
    // The column is as high as the preview: a panel cut to it shows its scroll bar there too.
    const int width = size.width() + (size.height() > scene.preview.height() ? scrollBar : 0);
    scene.column = openColumn(CPanelPlacement::columnWidth(scene, width));
    scene.photo = m_areas.photo ? m_areas.photo() : QRect();
    m_inColumn.append(panel);
    return fitted(CPanelPlacement::firstFrame(scene, size, shortest, scrollBar));
}

QRect CToolPanelHost::openColumn(int width)
{
    QWidget *column = m_areas.column;
    if (column->isHidden() || column->width() < width) {
        column->setFixedWidth(qMax(width, column->isHidden() ? 0 : column->width()));
        column->show();
        // The layout around the column settles now, so the panel goes where the column is.
        if (QWidget *holder = column->parentWidget(); holder && holder->layout())
            holder->layout()->activate();
        if (m_areas.columnChanged)
            m_areas.columnChanged();
    }
    return QRect(column->mapToGlobal(QPoint(0, 0)), column->size());
}

void CToolPanelHost::closeColumnWhenEmpty()
{
    m_inColumn.removeAll(nullptr);
    for (const QWidget *panel : std::as_const(m_inColumn)) {
        if (panel->isVisible())
            return;
    }
    m_inColumn.clear();
    if (!m_areas.column || m_areas.column->isHidden())
        return;
    m_areas.column->hide();
    if (QWidget *holder = m_areas.column->parentWidget(); holder && holder->layout())
        holder->layout()->activate();
    if (m_areas.columnChanged)
        m_areas.columnChanged();
}

QRect CToolPanelHost::windowBars(const QWidget *inside)
{
    const QWidget *window = inside->window();
    const QRect frame = window->frameGeometry();
    // Everything of the main window above its central area: the title bar and the menu bar.
    int top = window->geometry().top();
    if (const auto *main = qobject_cast<const QMainWindow *>(window); main && main->centralWidget())
        top = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    return top > frame.top() ? QRect(frame.left(), frame.top(), frame.width(), top - frame.top()) : QRect();
}

void CToolPanelHost::showOwned(QWidget *window, const QWidget *owner)
{
    if (!window || !owner)
        return;
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    placeOwned(window, owner);
    window->show();
}

void CToolPanelHost::placeOwned(QWidget *window, const QWidget *owner)
{
    if (!window || !owner)
        return;
    // A dialog, not a plain window: the window system links only dialogs and tool windows to their owner.
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
    if (window->windowFlags() != flags)
        window->setWindowFlags(flags);
    const QWidget *ownerWindow = owner->window();
    // The main window: the owner's own, or the one a panel belongs to.
    const QWidget *main = ownerWindow;
    while (main->parentWidget())
        main = main->parentWidget()->window();
    const QScreen *screen = ownerWindow->screen() ? ownerWindow->screen() : QGuiApplication::primaryScreen();
    // Before the window manager framed it, its frame is taken as wide as the main window's.
    QSize size = window->size().expandedTo(window->sizeHint()).expandedTo(window->minimumSize());
    if (window->maximumSize().isValid())
        size = size.boundedTo(window->maximumSize());
    size += main->frameGeometry().size() - main->size();
    window->move(CPanelPlacement::ownedWindowPlace(screen ? screen->availableGeometry() : QRect(),
                                                  ownerWindow->frameGeometry(), windowBars(main), size));
    CWindowLink::keepAbove(window, owner);
}

QSize CToolPanelHost::frameSize(const QWidget *panel, FrameGuess guess)
{
    // A panel that may be cut is placed by its whole size; a window nobody sized takes its size hint when it
    // is first shown.
    QSize size = CToolPanelLook::naturalSize(panel);
    if (!size.isValid())
        size = panel->testAttribute(Qt::WA_Resized) ? panel->size() : panel->sizeHint();
    const auto marginsOf = [](const QWidget *window) {
        const QRect frame = window->frameGeometry();
        const QRect client = window->geometry();
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    };
    QMargins frame = marginsOf(panel);
    if (!frame.isNull()) {
        // Panels share one kind of frame: the next one, not framed yet, is taken as large.
        m_panelFrame = frame;
        return size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    if (!m_panelFrame.isNull()) {
        frame = m_panelFrame;
    } else {
        // Before the window manager framed any panel, the title bar is taken as high as the main window's.
        // Borders and a bottom edge are guessed for a first place, where more room is safer; a place the user
        // gave keeps its corner, which a guess too large would move.
        const QMargins main = marginsOf(m_pWorkspace->window());
        frame = guess == FrameGuess::Generous ? main | QMargins(2, 0, 2, 8) : QMargins(0, main.top(), 0, 0);
    }
    return size + QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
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
    m_placedBesidePhoto = m_areas.photo ? m_areas.photo() : QRect();
}

void CToolPanelHost::placeAgainWhenPhotoMoves()
{
    if (!m_besidePreview.isEmpty())
        m_photoMoved.start();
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
        if (panel && panel->isWindow() && m_inColumn.contains(panel))
            QTimer::singleShot(0, this, &CToolPanelHost::closeColumnWhenEmpty);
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
