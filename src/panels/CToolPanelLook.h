#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The look every tool panel window shares: the dark ground with grey captions (the style sheet addresses
// the window by the object name "this"), its title and its fixed size.
class CToolPanelLook
{
public:
    static void apply(QWidget *panel, const QString &title, const QSize &fixedSize);
};
