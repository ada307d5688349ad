#include "widgets/COwnedWindowPlacer.h"

#include "widgets/CWindowLink.h"

namespace {
// Set and read on the GUI thread only, as every widget is.
COwnedWindowPlacer *installedPlacer = nullptr;
} // namespace

COwnedWindowPlacer::~COwnedWindowPlacer()
{
    uninstall(this);
}

void COwnedWindowPlacer::placeOwned(QWidget *window, const QWidget *owner)
{
    if (installedPlacer)
        installedPlacer->place(window, owner);
    else
        CWindowLink::keepAbove(window, owner);
}

void COwnedWindowPlacer::install(COwnedWindowPlacer *placer)
{
    installedPlacer = placer;
}

void COwnedWindowPlacer::uninstall(COwnedWindowPlacer *placer)
{
    if (installedPlacer == placer)
        installedPlacer = nullptr;
}
