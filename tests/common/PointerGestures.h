#pragma once

#include <QColor>
#include <QPoint>

class QWidget;

// The pointer as the tiles of the library and the strip meet it: entering and leaving, double clicks, and
// the frames they draw in answer.
namespace PointerGestures {

// The frame colours of the program's tiles.
inline const QColor FrameBlue = QColor(0, 158, 255);
inline const QColor FrameOrange = QColor(249, 153, 95);

// Sends the pointer into the widget at the point, or out of it.
void hover(QWidget *widget, bool inside, const QPoint &at = QPoint(10, 10));
// Only the double-click event itself, as a widget gets it after the first press and release.
void sendDoubleClickEvent(QWidget *widget, const QPoint &at);
// The events of a real double click: press, release, the double-click event and its release.
void doubleClick(QWidget *widget, const QPoint &at);
// The rows of a frame test, columns "selected", "hovered" and "edge" (an invalid colour for no frame): the
// selection wins over the pointer.
void addFrameRows();

} // namespace PointerGestures
