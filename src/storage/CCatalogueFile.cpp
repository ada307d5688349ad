#include "storage/CCatalogueFile.h"

#include "render/CCropWriter.h"

#include "storage/CCatalogueLineRemoval.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlLimits.h"
#include "storage/CXmlText.h"
#include "storage/LibraryType.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCatalogueFile, "pelicanstone.storage", QtWarningMsg)

namespace {
const QString DocumentElementName = QStringLiteral("quirinelle_root");
const QString ListElementName = QStringLiteral("left_widget_list");
const QString RowElementName = QStringLiteral("root");
const QString LibraryElementName = QStringLiteral("child");

// Each change reads, changes and writes the whole file: two at once would each write over the other's.
QMutex &changeLock()
{
    static QMutex lock;
    return lock;
}

// A catalogue loaded for a change, always with its document element and list.
struct CatalogueForChange
{
    bool usable = false;
    CFileChangeResult result; // the start of the change's result, or its failure
    CXmlElement document;
};

// Gives a salvaged or foreign document the catalogue's frame back, keeping everything that was read.
void ensureFrame(CXmlElement *document)
{
    if (document->name.isEmpty())
        *document = CCatalogueFile::newCatalogue();
    document->name = DocumentElementName;
    if (!document->firstChild(ListElementName))
        document->appendChild(CXmlElement(ListElementName));
}

CatalogueForChange loadCatalogue(bool createWhenMissing)
{
    const QString path = CDataFolder::getRootXMLFilePath();
    CatalogueForChange catalogue;
    CXmlDocumentFile::LoadResult loaded = CXmlDocumentFile::loadForChange(path);
    switch (loaded.state) {
    case CXmlDocumentFile::Missing:
        if (!createWhenMissing) {
            catalogue.result = CFileChangeResult::failure(QStringLiteral("The catalogue \"%1\" is missing").arg(path));
            return catalogue;
        }
        catalogue.document = CCatalogueFile::newCatalogue();
        break;
    case CXmlDocumentFile::Unreadable:
        catalogue.result = CFileChangeResult::failure(loaded.error);
        return catalogue;
    case CXmlDocumentFile::Loaded:
    case CXmlDocumentFile::Salvaged:
        catalogue.result = CXmlDocumentFile::resultFor(loaded);
        if (loaded.parsed.hasDocumentElement)
            catalogue.document = std::move(loaded.parsed.documentElement);
        break;
    }
    // A well-formed file that is not a catalogue is kept as it is before it becomes one.
    if (loaded.state == CXmlDocumentFile::Loaded && catalogue.document.name != DocumentElementName) {
        QString error;
        catalogue.result.damagedCopyPath = CSafeFileWriter::keepDamagedCopy(path, &catalogue.result.madeDamagedCopy, &error);
        if (catalogue.result.damagedCopyPath.isEmpty()) {
            catalogue.result = CFileChangeResult::failure(error);
            return catalogue;
        }
    }
    ensureFrame(&catalogue.document);
    catalogue.usable = true;
    return catalogue;
}

bool isRowOfKind(const CXmlElement *row, int kind)
{
    const LibraryType type = libraryTypeOfRowName(row->attribute(QStringLiteral("name")));
    return type != LibraryTypeOther && type == kind;
}

bool sameId(const CXmlElement &library, const QString &libraryId)
{
    return library.attribute(QStringLiteral("id")).compare(libraryId, Qt::CaseInsensitive) == 0;
}

bool samePath(const QString &a, const QString &b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Whether an entry's stored folder is the library folder libDirPath, wherever the data folder was when it
// was stored. Asked for every entry of a large catalogue: a stored folder can only lead there when it holds
// the folder's own name, which is looked for first.
class FolderOfEntry
{
public:
    explicit FolderOfEntry(const QString &libDirPath)
        : m_folder(libDirPath), m_name(QFileInfo(QDir::cleanPath(libDirPath)).fileName())
    {
    }
    bool isNamedBy(QStringView storedFolder) const
    {
        if (m_folder.isEmpty() || storedFolder.isEmpty())
            return false;
        if (!m_name.isEmpty() && !storedFolder.contains(m_name))
            return false;
        return samePath(CLibraryFolders::locateLibraryFolder(storedFolder.toString()), m_folder);
    }

private:
    QString m_folder;
    QString m_name;
};

// Removes the entries with that id from every row of that kind, at any depth. Walks the tree without
// holding on to elements, since removing one moves its siblings.
bool removeEntries(CXmlElement *element, const QString &libraryId, int kind)
{
    bool removed = false;
    if (element->name == RowElementName && isRowOfKind(element, kind)) {
        auto &entries = element->children;
        const auto before = entries.size();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const CXmlElement &entry) {
                                         return entry.name == LibraryElementName && sameId(entry, libraryId);
                                     }),
                      entries.end());
        removed = entries.size() != before;
    }
    for (CXmlElement &child : element->children)
        removed = removeEntries(&child, libraryId, kind) || removed;
    return removed;
}

void save(CatalogueForChange *catalogue)
{
    catalogue->result.ok = CXmlDocumentFile::save(CDataFolder::getRootXMLFilePath(), catalogue->document,
                                                  &catalogue->result.error);
    catalogue->result.changed = catalogue->result.ok;
}
} // namespace

CXmlElement CCatalogueFile::newCatalogue()
{
    CXmlElement document(DocumentElementName);
    CXmlElement &list = document.appendChild(CXmlElement(ListElementName));
    CXmlElement library(RowElementName);
    library.setAttribute(QStringLiteral("name"), QStringLiteral("Library"));
    list.appendChild(library);
    CXmlElement album(RowElementName);
    album.setAttribute(QStringLiteral("name"), QStringLiteral("Album"));
    list.appendChild(album);
    return document;
}

bool CCatalogueFile::createRootXMLIfNecessary()
{
    const QMutexLocker locker(&changeLock());
    const QString path = CDataFolder::getRootXMLFilePath();
    if (QFileInfo::exists(path))
        return true;
    QString error;
    if (!CXmlDocumentFile::save(path, newCatalogue(), &error)) {
        qCDebug(lcCatalogueFile) << "CCatalogueFile::createRootXMLIfNecessary:" << error;
        return false;
    }
    return true;
}

CFileChangeResult CCatalogueFile::addLibraryToCatalogue(const CLibraryEntry &library, int kind)
{
    if (kind != LibraryTypeLibrary && kind != LibraryTypeAlbum)
        return CFileChangeResult::failure(QStringLiteral("Unknown library kind %1").arg(kind));

    QString listError;
    const QString listPath = CImageListFile::writeImageList(library.libDirPath, library.id, library.photos, &listError);

    const QMutexLocker locker(&changeLock());
    CatalogueForChange catalogue = loadCatalogue(true);
    if (!catalogue.usable)
        return catalogue.result;
    // The start reads no more libraries than this: one more would be written, then lost at the next start.
    if (catalogue.document.descendants(LibraryElementName).size() >= CXmlLimits::MaxLibraries) {
        catalogue.result.ok = false;
        catalogue.result.error = QStringLiteral("\"%1\" was not added: the catalogue holds %2 libraries and albums, as "
                                                "many as the program can open. Delete one to make room.")
                                     .arg(CXmlText::withoutControlCharacters(library.name))
                                     .arg(CXmlLimits::MaxLibraries);
        return catalogue.result;
    }

    CXmlElement *row = nullptr;
    for (CXmlElement *candidate : catalogue.document.descendants(RowElementName)) {
        if (isRowOfKind(candidate, kind)) {
            row = candidate;
            break;
        }
    }
    if (!row) {
        // A catalogue that lost its row gets it back rather than losing the library.
        CXmlElement newRow(RowElementName);
        newRow.setAttribute(QStringLiteral("name"), kind == LibraryTypeLibrary ? QStringLiteral("Library")
                                                                               : QStringLiteral("Album"));
        row = &catalogue.document.firstChild(ListElementName)->appendChild(newRow);
    }
    CXmlElement entry(LibraryElementName);
    entry.setAttribute(QStringLiteral("id"), library.id);
    entry.setAttribute(QStringLiteral("name"), CXmlText::withoutControlCharacters(library.name));
    entry.setAttribute(QStringLiteral("description"), CXmlText::withoutControlCharacters(library.description));
    entry.setAttribute(QStringLiteral("date"), CXmlText::withoutControlCharacters(library.date));
    entry.setAttribute(QStringLiteral("libDirPath"), library.libDirPath);
    if (!listPath.isEmpty())
        entry.setAttribute(QStringLiteral("libImageXMLPath"), listPath);
    row->appendChild(entry);

    save(&catalogue);
    if (catalogue.result.ok && listPath.isEmpty()) {
        catalogue.result.ok = false;
        catalogue.result.error = QStringLiteral("The photo list of \"%1\" could not be written: %2")
                                     .arg(CXmlText::withoutControlCharacters(library.name), listError);
    }
    return catalogue.result;
}

CFileChangeResult CCatalogueFile::renameLibraryInCatalogue(const QString &description, const QString &name,
                                                           const QString &libraryId)
{
    const QMutexLocker locker(&changeLock());
    CatalogueForChange catalogue = loadCatalogue(false);
    if (!catalogue.usable)
        return catalogue.result;
    for (CXmlElement *entry : catalogue.document.descendants(LibraryElementName)) {
        if (!sameId(*entry, libraryId))
            continue;
        if (entry->hasAttribute(QStringLiteral("description")))
            entry->setAttribute(QStringLiteral("description"), CXmlText::withoutControlCharacters(description));
        if (entry->hasAttribute(QStringLiteral("name")))
            entry->setAttribute(QStringLiteral("name"), CXmlText::withoutControlCharacters(name));
        save(&catalogue);
        return catalogue.result;
    }
    catalogue.result.ok = false;
    catalogue.result.error = QStringLiteral("The catalogue lists no library with the id %1").arg(libraryId);
    return catalogue.result;
}

CFileChangeResult CCatalogueFile::removeLibraryFromCatalogue(const QString &libraryId, const QString &libDirPath,
                                                             int kind, bool *folderDeleted)
{
    if (folderDeleted)
        *folderDeleted = false;
    // Held until the folder is gone too: an entry added meanwhile may not name a folder being deleted.
    const QMutexLocker locker(&changeLock());
    const FolderOfEntry folder(libDirPath);
    // A catalogue as the program wrote it loses the entry's line; any other is changed as a whole document.
    const CCatalogueLineRemoval::Result quick = CCatalogueLineRemoval::removeEntries(
        CDataFolder::getRootXMLFilePath(), libraryId, kind,
        [&folder](QStringView stored) { return folder.isNamedBy(stored); });
    CatalogueForChange catalogue;
    switch (quick.outcome) {
    case CCatalogueLineRemoval::NothingRemoved:
        return catalogue.result;
    case CCatalogueLineRemoval::Failed:
        return CFileChangeResult::failure(quick.error);
    case CCatalogueLineRemoval::Removed:
        catalogue.result.changed = true;
        // Another entry naming the same folder (catalogues written before folders were made unique) keeps it.
        if (quick.otherEntryNamesFolder)
            return catalogue.result;
        break;
    case CCatalogueLineRemoval::NotInWrittenForm: {
        catalogue = loadCatalogue(false);
        if (!catalogue.usable) {
            // With no catalogue nothing names the library any more, and its folder stays where it is.
            if (!QFileInfo::exists(CDataFolder::getRootXMLFilePath()))
                return CFileChangeResult();
            return catalogue.result;
        }
        const bool removed = removeEntries(&catalogue.document, libraryId, kind);
        if (!removed)
            return catalogue.result;
        save(&catalogue);
        if (!catalogue.result.ok)
            return catalogue.result;
        for (const CXmlElement *entry : catalogue.document.descendants(LibraryElementName)) {
            if (folder.isNamedBy(entry->attribute(QStringLiteral("libDirPath"))))
                return catalogue.result;
        }
        break;
    }
    }
    if (libDirPath.isEmpty())
        return catalogue.result;
    // A folder that was already gone is not reported as deleted: nothing was.
    const QFileInfo before(libDirPath);
    const bool wasThere = before.exists() || before.isSymLink();
    // Its photos' crops are put back or forgotten first: a crop note outliving the folder would act on the
    // files a later import brings under the same names.
    CCropWriter::settleLibraryFolder(libDirPath);
    QString error;
    if (!CLibraryFolders::removeLibraryFolder(libDirPath, &error)) {
        catalogue.result.ok = false;
        catalogue.result.error = error;
        return catalogue.result;
    }
    if (folderDeleted)
        *folderDeleted = wasThere;
    return catalogue.result;
}

QList<CFileChangeResult> CCatalogueFile::removeLibrariesFromCatalogue(const QList<CLibraryEntry> &libraries, int kind,
                                                                     const std::function<bool(int)> &goOn)
{
    QList<CFileChangeResult> results;
    for (const CLibraryEntry &library : libraries) {
        if (goOn && !goOn(int(results.size())))
            break;
        results.append(removeLibraryFromCatalogue(library.id, library.libDirPath, kind));
    }
    return results;
}
