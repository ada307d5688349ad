#pragma once

#include <QString>
#include <QStringList>

class CCentralWidget;
class QWidget;

// The workspace's tool panels by name, opened as their buttons open them.
namespace PanelOpeners {

// "text watermark", "image watermark", "effects", "frame", "resize", "rotate", "rename" and "crop".
QStringList names();
// Presses the panel's button and returns the window it opened (the crop tool's dialog for "crop"); null
// when it opened none.
QWidget *open(CCentralWidget &workspace, const QString &panel);

} // namespace PanelOpeners
