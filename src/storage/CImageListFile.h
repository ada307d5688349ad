#pragma once

#include "storage/CFileChangeResult.h"
#include "storage/CPhotoEntry.h"
#include "storage/CXmlLimits.h"

#include <QAtomicInt>
#include <QList>
#include <QStringList>
#include <QString>

// The photo list "images.xml" of one library or album: a document element "Library" with the library's id
// and one "image" element per photo, in the order the photos were added.
class CImageListFile
{
public:
    static QString imageListPath(const QString &libDirPath);

    struct ReadResult
    {
        bool opened = false;
        bool damaged = false; // the content broke off or is malformed; photos read before that are kept
        bool cutShort = false; // sound, but it lists more photos than the caller asked for: those were left
        QString error;
        QString libraryId;
        QList<CPhotoEntry> photos;
        // Photos left out because their entry could not be read (CXmlDocumentFile::leftOutEntry).
        QStringList leftOut;
        // Stopped because the photos shared by several lists read at once ran out (photosLeftForAll): this
        // is not what the list holds, and the caller reads it again on its own.
        bool unfinished = false;
    };
    // Every "image" element of the document, at any depth, in document order. "selected" is true only for
    // the exact text "true". No more than maxPhotos are read (a list of more than MaxPhotosPerLibrary is
    // damaged; below that bound the list is only cut short).
    // Lists read side by side may share one count of photos still to be read (photosLeftForAll), so that
    // together they hold no more than it allows; a list that finds it spent stops as unfinished.
    static ReadResult readImageList(const QString &libDirPath, int maxPhotos = CXmlLimits::MaxPhotosPerLibrary,
                                    QAtomicInt *photosLeftForAll = nullptr);

    // Writes the list anew. Returns its path, or the empty text when it could not be written (*error).
    static QString writeImageList(const QString &libDirPath, const QString &libraryId,
                                  const QList<CPhotoEntry> &photos, QString *error = nullptr);
    // Appends one photo after the existing ones.
    static CFileChangeResult appendImageToList(const QString &libDirPath, const QString &imagePath,
                                               const QString &thumbPath);
    // Removes the photo's entry. The path is matched exactly; only when no entry has exactly that path is
    // the first entry equal to it in another letter case taken (lists written on case-blind systems).
    static CFileChangeResult removeImageFromList(const QString &libDirPath, const QString &imagePath);
};
