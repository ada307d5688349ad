#pragma once

#include "storage/CFileChangeResult.h"
#include "storage/CLibraryEntry.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

// What an import is asked to do: which picture files become a new library or album, under which name.
struct CImportRequest
{
    QStringList sources;   // picture files, in the order the photos are listed
    QString libraryName;   // becomes the folder name under "Import" (a clash gets " - 2", " - 3"...)
    QString description;   // empty: "<n> Photo(s)" with the number of photos copied
    int kind = 0;          // 0 library, 1 album
    bool deleteSources = false;
    // Photos found whose names are not UTF-8 (CUnreadableFileNames): no path opens them, and they are named
    // among the skipped.
    QStringList unreadableNames;
};

// A picture that was offered but is not in the new library, with the reason for the user.
struct CImportSkip
{
    QString source;
    QString reason;
    // The file itself is the trouble (not a file, unreadable, no picture): offering it again changes nothing.
    bool badFile = false;
};

// How an import ran. Only when created is true is there a library folder and a catalogue entry, and only
// then may any source have been deleted.
struct CImportOutcome
{
    bool created = false;
    QString error;              // why no library was made
    bool aborted = false;       // stopped by the user; the pictures copied until then form the library
    CLibraryEntry library;      // id, name, description, date, folder and photos as recorded
    QList<CImportSkip> skipped; // in the order the pictures were offered
    QStringList copiedSources;  // the sources of the photos in the library, in its order
    QStringList deletedSources;
    QStringList keptSources;    // asked to be deleted but left in place, with the reason in skipped order
    CFileChangeResult catalogue;
};

// Lets another thread follow and stop a running import.
struct CImportControl
{
    std::atomic_bool cancel{false};
    std::atomic_int done{0}; // pictures handled so far, copied or skipped
};

// Bringing picture files into the library: each picture is copied into a new folder under "Import", the
// copy checked (same size, readable as a picture) and given a 200-pixel thumbnail in the folder's "thumb"
// folder, then the photo list and the catalogue entry are written. A source is deleted, when asked, only
// after its copy was checked and the library is recorded in the catalogue, and never when it is the copy
// itself or a photo of another library. Copies and thumbnails are made on several threads.
class CPhotoImport
{
public:
    // "<n> Photo(s)".
    static QString photoCountText(int count);
    // The description of a library whose photo count changed: its first word (up to the first blank)
    // becomes the new count, the rest stays as it was, blanks included: "12 Photo(s)" becomes "10 Photo(s)".
    static QString recountedDescription(const QString &description, int newCount);
    // The pictures left out, for the user, one line each ("<file name>: <reason>"): at most a few named, the
    // rest counted.
    static QString skippedText(const QList<CImportSkip> &skipped);

    // The photos (CPhotoFileTypes) among dropped files and folders: folders are searched in all sub-folders (symbolic
    // links are not followed), each file is taken once. *folderName gets the name of the last dropped folder
    // in which a picture was found (empty when only files were dropped). *unreadableNames gets the photos
    // and folders found whose names are not UTF-8, which no path opens (CUnreadableFileNames).
    static QStringList collectDroppedPictures(const QStringList &paths, QString *folderName = nullptr,
                                              QStringList *unreadableNames = nullptr);
    // Why a photo in request.unreadableNames was not imported.
    static QString unreadableNameReason();
    // name when no folder under "Import" has it, else "Untitled - <k>" with the first free k.
    static QString uniqueLibraryName(const QString &name);

    // Reads the picture at thumbnail size and writes it to thumbPath (format from the suffix); returns the
    // thumbnail, or a null image when the picture cannot be read or the thumbnail not written.
    static QImage writeThumbnail(const QString &picturePath, const QString &thumbPath, QString *error = nullptr);

    // The folder a Facebook album is downloaded into before it is imported; the import's caller empties it.
    // A folder of its own, so nothing else the user keeps in the data folder goes with it.
    static QString facebookHandOverDirPath();

    // Runs the whole import. control (optional) is read for "stop" and counts the pictures handled.
    static CImportOutcome run(const CImportRequest &request, CImportControl *control = nullptr);
};
