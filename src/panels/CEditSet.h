#pragma once

#include <QList>

class CImageInfo;
class CViewerThumbnail;

// The photos being edited: the photo views the application model holds, one per photo selected for editing,
// and their records.
class CEditSet
{
public:
    // The view's photo record; null for no view or a view whose photo tile is gone.
    static CImageInfo *recordOf(const CViewerThumbnail *view);
    static QList<CViewerThumbnail *> views();
    // The records of the edit set, in its order, without the photos whose tile is gone.
    static QList<CImageInfo *> records();
};
