#include "panels/CFixedSizeFit.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

CFixedSizeFit::CFixedSizeFit(QWidget *window, const QSize &size)
    : QObject(window)
    , m_pWindow(window)
    , m_size(size)
{
    fit();
    window->installEventFilter(this);
}

bool CFixedSizeFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CFixedSizeFit::fit()
{
    m_pWindow->ensurePolished();
    QSize size = m_size;
    if (QLayout *layout = m_pWindow->layout()) {
        layout->activate();
        size = size.expandedTo(layout->totalSizeHint());
    }
    if (size != m_pWindow->size() || m_pWindow->minimumSize() != size || m_pWindow->maximumSize() != size)
        m_pWindow->setFixedSize(size);
}
