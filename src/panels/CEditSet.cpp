/*
 * Looks up the selected views and their records afresh on each call, keeping no copy.
 */
#include "panels/CEditSet.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"

CImageInfo *CEditSet::recordOf(const CViewerThumbnail *view)
{
    CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
    return tile ? tile->getImageInfo() : nullptr;
}

QList<CViewerThumbnail *> CEditSet::views()
{
    return CAppModel::getInstance()->getSelectedImages();
}

QList<CImageInfo *> CEditSet::records()
{
    QList<CImageInfo *> result;
    for (CViewerThumbnail *view : views()) {
        // A skipped view shifts the later records, so indexes here need not match those of
        // views().
        if (CImageInfo *record = recordOf(view))
            result.append(record);
    }
    return result;
}
