#include "widgets/CWindowLink.h"

#include <QWidget>
#include <QWindow>

void CWindowLink::keepAbove(QWidget *window, const QWidget *owner)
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
