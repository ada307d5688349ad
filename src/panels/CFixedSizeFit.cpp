/*
 * Runs the given fit function at construction, then from an event filter before the window itself
 * handles a show, font or style event, and passes the event on unconsumed.
 */
#include "panels/CFixedSizeFit.h"

#include <QEvent>
#include <QWidget>

CFixedSizeFit::CFixedSizeFit(QWidget *window, std::function<void()> fit)
    : QObject(window)
    , m_pWindow(window)
    , m_fit(std::move(fit))
{
    m_fit();
    window->installEventFilter(this);
}

bool CFixedSizeFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            m_fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
