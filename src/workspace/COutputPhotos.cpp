/*
 * Brings the model's entries into line with the tiles in two passes: the first keeps or removes
 * the entries already there, the second makes entries for selected tiles still without one. The
 * set of held tiles links the passes, so no tile ends up with two entries.
 */
#include "workspace/COutputPhotos.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"

#include <QSet>

QList<CViewerThumbnail *> COutputPhotos::gather(const QList<CLibraryItemThumbnail *> &libraryTiles, bool editing,
                                                const MakeView &makeView)
{
    CAppModel *model = CAppModel::getInstance();
    const QSet<CLibraryItemThumbnail *> inLibrary(libraryTiles.cbegin(), libraryTiles.cend());
    QSet<CLibraryItemThumbnail *> held;
    QList<CViewerThumbnail *> photos;
    for (CViewerThumbnail *view : model->getSelectedImages()) {
        CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
        if (tile && inLibrary.contains(tile) && (editing || tile->isSelected()) && !held.contains(tile)) {
            held.insert(tile);
            photos.append(view);
        } else {
            // Null entries and entries without a tile end here as well.
            model->removeSelectedImage(view);
        }
    }
    // With A, B and C selected and an entry for B alone, the result is B, A, C.
    for (CLibraryItemThumbnail *tile : libraryTiles) {
        if (!tile || !tile->isSelected() || held.contains(tile))
            continue;
        CViewerThumbnail *view = makeView ? makeView(tile) : nullptr;
        if (!view)
            continue;
        model->addSelectedImage(view);
        held.insert(tile);
        photos.append(view);
    }
    return photos;
}
