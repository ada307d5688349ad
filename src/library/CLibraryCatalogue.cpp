/*
 * Copies what the library tiles know into plain entries, passes them to the catalogue and image
 * list storage, and shows the user how it went. Changes go through report(), so callers get a
 * result the user has already been told of and need no message of their own. A null tile is
 * answered with false and a debug line instead of a box. Reading runs the other way: stored photo
 * entries become child image nodes under a given node.
 */
#include "library/CLibraryCatalogue.h"

#include "library/CChildImageNode.h"
#include "library/CChildNode.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "storage/CCatalogueFile.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "widgets/CLinkLable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcLibraryCatalogue, "pelicanstone.library", QtWarningMsg)

namespace {
// The context is fixed because translations are looked up by it; another string here would leave
// these messages untranslated.
QString tr(const char *text)
{
    return QCoreApplication::translate("CLibraryCatalogue", text);
}

// Null tiles are skipped and the rest keep their order: three tiles with a null in the middle give
// two entries.
QList<CPhotoEntry> photoEntries(const QList<CLibraryItemThumbnail *> &thumbnails)
{
    QList<CPhotoEntry> photos;
    photos.reserve(thumbnails.size());
    for (const CLibraryItemThumbnail *thumbnail : thumbnails) {
        if (!thumbnail)
            continue;
        CPhotoEntry photo;
        photo.path = thumbnail->getImagePath();
        photo.thumbPath = thumbnail->getThumbnailPath();
        photos.append(photo);
    }
    return photos;
}
} // namespace

void CLibraryCatalogue::tellIfReadOnly(const CLibraryThumbnail *library)
{
    // Lasts as long as the program runs and is keyed by library id, so two libraries kept in one
    // folder are each announced.
    static QSet<QString> told;
    if (!library)
        return;
    const QString folder = library->getLibDirPath();
    // A missing folder is a different story, told where its photos are missed.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || CLibraryFolders::isWritableLibraryFolder(folder)
        || told.contains(library->getLibraryId()))
        return;
    // Noted before the box opens, so a further call while it is showing stays silent.
    told.insert(library->getLibraryId());
    const QString name = library->getNameLabel() ? library->getNameLabel()->getLinkText() : QString();
    // One arg() call with three values fills the places in a single pass, so a library name that
    // itself contains "%2" is shown as it is.
    CMessageBoxes::showInformation(
        tr("The library \"%1\" is kept in \"%2\", outside the folder \"%3\" where the program keeps its "
           "libraries. It is opened read-only: no photo is added to it, changed in it or removed from it.")
            .arg(name, QDir::toNativeSeparators(folder), QDir::toNativeSeparators(CDataFolder::getImportDirPath())));
}

bool CLibraryCatalogue::report(const CFileChangeResult &result)
{
    // The two messages are independent: a damaged file whose change was still saved gives one box
    // and true, one whose change failed gives two boxes and false.
    if (result.madeDamagedCopy) {
        CMessageBoxes::showInformation(
            tr("A library file was damaged. Everything that could be read from it was kept, and a copy of the "
               "damaged file was saved as \"%1\".").arg(result.damagedCopyPath));
    }
    if (!result.ok)
        CMessageBoxes::showInformation(tr("The library change could not be saved.\n\n%1").arg(result.error));
    return result.ok;
}

bool CLibraryCatalogue::updateLibInfoInXML(const QString &description, const QString &name, const QString &date,
                                           CLibraryThumbnail *pThumbnail, int kind)
{
    if (!pThumbnail) {
        qCDebug(lcLibraryCatalogue) << "CUtils::updateLibInfoInXML: CLibraryThumbnail pThumbnail is NULL";
        return false;
    }
    CLibraryEntry library;
    library.id = pThumbnail->getLibraryId();
    library.name = name;
    library.description = description;
    library.date = date;
    library.libDirPath = pThumbnail->getLibDirPath();
    // Asking for the tile list first makes the tiles of catalogue photos still waiting, so those
    // with a readable thumbnail are included.
    library.photos = photoEntries(pThumbnail->getLibraryItemThumbnailList());
    return report(CCatalogueFile::addLibraryToCatalogue(library, kind));
}

QString CLibraryCatalogue::updateLibInfoInXML(const QList<CLibraryItemThumbnail *> &thumbnails,
                                              const QString &libraryId, const QString &libDirPath)
{
    CFileChangeResult result;
    const QString path = CImageListFile::writeImageList(libDirPath, libraryId, photoEntries(thumbnails), &result.error);
    // The writer gives back a path, so an empty one is turned into the failure that report()
    // expects.
    result.ok = !path.isEmpty();
    report(result);
    return path;
}

bool CLibraryCatalogue::updateLibTextInXML(const QString &description, const QString &name,
                                           const QString &libraryId, int)
{
    // The id alone picks the entry. Description comes before name; both are strings, so a swap
    // would compile unnoticed.
    return report(CCatalogueFile::renameLibraryInCatalogue(description, name, libraryId));
}

bool CLibraryCatalogue::deleteLibFromXML(CLibraryThumbnail *pThumbnail, int kind)
{
    if (!pThumbnail) {
        qCDebug(lcLibraryCatalogue) << "CUtils::deleteLibFromXML: CLibraryThumbnail pThumbnail is NULL";
        return false;
    }
    return report(CCatalogueFile::removeLibraryFromCatalogue(pThumbnail->getLibraryId(), pThumbnail->getLibDirPath(), kind));
}

bool CLibraryCatalogue::addLibItemToXML(const QString &imagePath, const QString &thumbPath, const QString &libDirPath)
{
    return report(CImageListFile::appendImageToList(libDirPath, imagePath, thumbPath));
}

bool CLibraryCatalogue::deleteLibItemFromXML(CLibraryItemThumbnail *pThumbnail, const QString &libDirPath)
{
    if (!pThumbnail) {
        qCDebug(lcLibraryCatalogue) << "CUtils::deleteLibItemFromXML: CLibraryItemThumbnail pThumbnail is NULL";
        return false;
    }
    // The photo is identified by its image path; the tile object itself is left to the caller.
    return report(CImageListFile::removeImageFromList(libDirPath, pThumbnail->getImagePath()));
}

bool CLibraryCatalogue::deleteAlbumItemFromXML(CLibraryItemThumbnail *pThumbnail, const QString &libDirPath)
{
    return deleteLibItemFromXML(pThumbnail, libDirPath);
}

void CLibraryCatalogue::loadLibItemsFromXML(CChildNode *pNode)
{
    if (!pNode) {
        qCDebug(lcLibraryCatalogue) << "CUtils::loadLibItemsFromXML: CChildNode pNode is NULL";
        return;
    }
    addImageNodes(pNode, CImageListFile::readImageList(pNode->getLibDirPath()).photos);
}

void CLibraryCatalogue::addImageNodes(CChildNode *pNode, const QList<CPhotoEntry> &photos)
{
    // The node is used without a check, so it must not be null; loadLibItemsFromXML() returns
    // early for that reason.
    for (const CPhotoEntry &photo : photos) {
        auto *image = new CChildImageNode();
        image->setName(photo.path);
        image->setLibThumbImage(photo.thumbPath);
        image->setSelected(photo.selected);
        pNode->addChildImageInfo(image);
    }
}
