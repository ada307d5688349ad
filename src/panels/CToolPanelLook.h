#pragma once

#include <QSize>
#include <QString>

class QWidget;

// The look every tool panel window shares: the dark ground with grey captions (the style sheet addresses
// the window by the object name "this"), its title and its size. The panel's form stands in a scroll area
// that shows no frame and no ground of its own: a screen too low for the whole panel gets it shorter, and
// the form scrolls.
class CToolPanelLook
{
public:
    // The look and title; the size is the one given, grown where the layout needs more room. The panel keeps
    // that size unless whoever places it cuts its height (see fitHeight).
    static void apply(QWidget *panel, const QString &title, const QSize &fixedSize);
    // The panel's form (its layout) moved into the scroll area, the panel given the size; for a panel with a
    // look of its own.
    static void makeScrollable(QWidget *panel, const QSize &size);
    // The panel's whole size, before any cut; invalid for a panel made without apply().
    static QSize naturalSize(const QWidget *panel);
    // The lowest height the panel may be cut to; its natural height when its form cannot scroll.
    static int shortestHeight(const QWidget *panel);
    // Gives the panel its natural size, or a lower height down to shortestHeight(); a cut panel is wider by
    // the scroll bar its form then shows (scrollBarWidth()).
    static void fitHeight(QWidget *panel, int height);
    static int scrollBarWidth(const QWidget *panel);

private:
    // The size given, grown where the panel's form needs more room with its present fonts and style.
    static QSize measuredSize(QWidget *panel, const QSize &given);
    // Measures the panel again (shown, or its font or style changed) and keeps any cut its host made.
    static void refit(QWidget *panel);
};
