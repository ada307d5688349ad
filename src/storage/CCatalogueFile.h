#pragma once

#include "storage/CFileChangeResult.h"
#include "storage/CLibraryEntry.h"
#include "storage/CXmlElement.h"

#include <QList>
#include <QString>

#include <functional>

// The catalogue "Pelicanstone.xml": every library and album, in rows ("Library", "Album") of the library
// panel. Each change loads the whole file, changes it and writes it anew atomically. A damaged or foreign
// catalogue is first kept as a copy beside it, then rewritten from what could be read plus the change, so
// changes are never silently dropped and nothing the user had is lost. Changes may come from any thread (an
// import or a deletion runs on a worker): they are made one at a time.
class CCatalogueFile
{
public:
    // Writes the new catalogue (rows "Library" and "Album", both empty) when no file is at its path.
    static bool createRootXMLIfNecessary();
    // The document of a new catalogue.
    static CXmlElement newCatalogue();

    // Records a new library (kind 0) or album (kind 1) at the end of its row, after writing the library's
    // photo list. Name, description and date lose any control characters. Refused, with the reason, when the
    // catalogue already holds CXmlLimits::MaxLibraries libraries and albums: the start would not read it.
    static CFileChangeResult addLibraryToCatalogue(const CLibraryEntry &library, int kind);
    // Sets name and description of the library or album with that id (any row, id compared regardless of
    // case); only attributes already present are changed.
    static CFileChangeResult renameLibraryInCatalogue(const QString &description, const QString &name,
                                                      const QString &libraryId);
    // Removes the library with that id from the row of that kind, then deletes its folder: only when no other
    // catalogue entry still names the folder and it lies inside "Import", once the crops of its photos are
    // put back or forgotten (CCropWriter::settleLibraryFolder). *folderDeleted tells whether it went.
    static CFileChangeResult removeLibraryFromCatalogue(const QString &libraryId, const QString &libDirPath,
                                                        int kind, bool *folderDeleted = nullptr);
    // removeLibraryFromCatalogue for each library in turn (id and libDirPath are used), one result each.
    // goOn(n) is asked before each library, n being the number done so far; false stops there, so every
    // library is either removed or left as it was. For a worker thread: each change holds the catalogue
    // alone, as every change of this class does.
    static QList<CFileChangeResult> removeLibrariesFromCatalogue(const QList<CLibraryEntry> &libraries, int kind,
                                                                const std::function<bool(int)> &goOn = {});
};
