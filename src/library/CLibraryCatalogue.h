#pragma once

#include "storage/CFileChangeResult.h"
#include "storage/CPhotoEntry.h"

#include <QList>
#include <QString>

class CChildNode;
class CLibraryItemThumbnail;
class CLibraryThumbnail;

// The catalogue changes the program makes from its tiles: each takes what it needs from the tiles, hands
// plain values to the catalogue files and tells the user when a change could not be stored or a damaged
// file was found. "Kind" is 0 for a library, 1 for an album. Each returns whether the change is on disk.
class CLibraryCatalogue
{
public:
    // A library whose folder lies outside the data folder's "Import" is never written into; the user is
    // told so once per library and run when it is opened.
    static void tellIfReadOnly(const CLibraryThumbnail *library);
    // Records a new library or album and writes its photo list.
    static bool updateLibInfoInXML(const QString &description, const QString &name, const QString &date,
                                   CLibraryThumbnail *pThumbnail, int kind);
    // Writes the photo list of a library folder; returns its path, or the empty text when it failed.
    static QString updateLibInfoInXML(const QList<CLibraryItemThumbnail *> &thumbnails, const QString &libraryId,
                                      const QString &libDirPath);
    static bool updateLibTextInXML(const QString &description, const QString &name, const QString &libraryId,
                                   int kind);
    // Removes the library from the catalogue and deletes its folder inside "Import".
    static bool deleteLibFromXML(CLibraryThumbnail *pThumbnail, int kind);
    static bool addLibItemToXML(const QString &imagePath, const QString &thumbPath, const QString &libDirPath);
    static bool deleteLibItemFromXML(CLibraryItemThumbnail *pThumbnail, const QString &libDirPath);
    static bool deleteAlbumItemFromXML(CLibraryItemThumbnail *pThumbnail, const QString &libDirPath);
    // Reads the node's photo list into photo nodes.
    static void loadLibItemsFromXML(CChildNode *pNode);
    static void addImageNodes(CChildNode *pNode, const QList<CPhotoEntry> &photos);
    // Tells the user of a damaged file kept aside and of a change that failed; returns result.ok.
    static bool report(const CFileChangeResult &result);
};
