/*
 * Builds pointer events by hand and sends them straight to a widget, so a test need not move the
 * real pointer. Delivery is synchronous: the widget has handled the event when the call returns.
 */
#include "PointerGestures.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

namespace PointerGestures {

void hover(QWidget *widget, bool inside, const QPoint &at)
{
    if (inside) {
        const QPointF local(at);
        // The local point also stands in for the scene position; only the global one is mapped.
        QEnterEvent enter(local, local, widget->mapToGlobal(local));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

void sendDoubleClickEvent(QWidget *widget, const QPoint &at)
{
    const QPointF local(at);
    // The left button is given twice: as the one that caused the event and as the one held down
    // during it.
    QMouseEvent event(QEvent::MouseButtonDblClick, local, widget->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void doubleClick(QWidget *widget, const QPoint &at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    // The second press reaches a widget as this event, so no further mousePress is sent before the
    // last release.
    sendDoubleClickEvent(widget, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

void addFrameRows()
{
    // The columns must be fetched under these names and types, and the values in each row follow
    // their order.
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<QColor>("edge");
    QTest::newRow("plain has no frame") << false << false << QColor();
    QTest::newRow("under the pointer is orange") << false << true << FrameOrange;
    QTest::newRow("selected is blue") << true << false << FrameBlue;
    QTest::newRow("selected under the pointer stays blue") << true << true << FrameBlue;
}

} // namespace PointerGestures
