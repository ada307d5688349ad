#pragma once

#include <QList>

#include <functional>

class CLibraryItemThumbnail;
class CViewerThumbnail;

// The photos an output (print, e-mail, the upload windows, export) takes: those the user selected in the
// current library (while editing, the photos of the edit page), once each. Every output reads them from the
// application model's selected-photo entries, so this step leaves exactly those entries there: an entry of
// a photo of another library (left over from before an album or library was shown), of a photo no longer
// selected, or a second entry of the same photo goes, and a selected photo without an entry gets one.
class COutputPhotos
{
public:
    using MakeView = std::function<CViewerThumbnail *(CLibraryItemThumbnail *)>;

    // libraryTiles: the current library's photo tiles; editing: the edit page is shown, whose entries stay
    // whether or not their photo is selected in the grid. makeView makes the entry of a selected photo that
    // has none yet. Returns the entries in the model's order, the new ones last in the library's order.
    static QList<CViewerThumbnail *> gather(const QList<CLibraryItemThumbnail *> &libraryTiles, bool editing,
                                            const MakeView &makeView);
};
