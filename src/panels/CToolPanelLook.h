#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The look every tool panel window shares: the dark ground with grey captions (the style sheet addresses
// the window by the object name "this"), its title and its fixed size.
class CToolPanelLook
{
public:
    // The look and title; the fixed size is the one given, grown where the layout needs more room.
    static void apply(QWidget *panel, const QString &title, const QSize &fixedSize);
};
