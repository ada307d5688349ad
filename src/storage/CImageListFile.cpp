/*
 * Reads, writes and edits the photo list in one library folder. Reading streams the XML and
 * collects photos until the end, an error or a limit, and whatever was gathered before the stop
 * stays in the result. Appending and removing instead load the whole document, change its element
 * tree in memory and save that tree over the file. The functions that write check first that the
 * folder may be written to, and no state is kept between calls, so the file on disk is all they
 * share.
 */
#include "storage/CImageListFile.h"

#include "storage/CLibraryFolders.h"
#include "storage/CRegularFile.h"
#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlInput.h"
#include "storage/CXmlLimits.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {
// A new entry is marked unselected, whatever the caller's CPhotoEntry says, so a list from
// writeImageList reads back with no photo selected.
CXmlElement imageElement(const QString &imagePath, const QString &thumbPath)
{
    CXmlElement image(QStringLiteral("image"));
    image.setAttribute(QStringLiteral("path"), imagePath);
    image.setAttribute(QStringLiteral("selected"), QStringLiteral("false"));
    image.setAttribute(QStringLiteral("libThumbImage"), thumbPath);
    return image;
}

// The first entry with exactly that path, else the first equal to it regardless of case, else (a list written
// under another home) the first whose file is not where it says but whose place in the library folder is.
CXmlElement *findImage(const QList<CXmlElement *> &images, const QString &imagePath, const QString &libDirPath)
{
    // The rules run as separate passes so that a better match late in the list beats a weaker one
    // before it. With the entries "/a/P.jpg" and "/a/p.jpg", a search for "/a/p.jpg" takes the
    // second; one pass testing both rules would take the first.
    for (CXmlElement *image : images) {
        if (image->attribute(QStringLiteral("path")) == imagePath)
            return image;
    }
    for (CXmlElement *image : images) {
        if (image->attribute(QStringLiteral("path")).compare(imagePath, Qt::CaseInsensitive) == 0)
            return image;
    }
    // For the folder "/new/Import/Trip", the entry "/old/Import/Trip/1.jpg" whose file is gone
    // becomes "/new/Import/Trip/1.jpg" and matches that photo. This pass comes last because
    // relocatedPath may have to look at the disk.
    for (CXmlElement *image : images) {
        if (CLibraryFolders::relocatedPath(image->attribute(QStringLiteral("path")), libDirPath) == imagePath)
            return image;
    }
    return nullptr;
}
} // namespace

QString CImageListFile::imageListPath(const QString &libDirPath)
{
    return libDirPath + QStringLiteral("/images.xml");
}

CImageListFile::ReadResult CImageListFile::readImageList(const QString &libDirPath, int maxPhotos,
                                                         QAtomicInt *photosLeftForAll)
{
    ReadResult result;
    QFile file;
    const CRegularFile::Status status = CRegularFile::openForReading(&file, imageListPath(libDirPath), &result.error);
    // A missing list comes back with opened and damaged both false, which tells it apart from a
    // list that exists but is bad.
    if (status == CRegularFile::Missing)
        return result;
    result.opened = true;
    // Something that is not a regular file (a fifo, a link to a device) is refused as a damaged list is.
    if (status != CRegularFile::Opened) {
        result.damaged = true;
        return result;
    }
    // The size is checked before anything is parsed, so an oversized file gives a damaged result
    // without photos.
    const QString tooLarge = CXmlLimits::checkFileSize(file);
    if (!tooLarge.isEmpty()) {
        result.damaged = true;
        result.error = tooLarge;
        return result;
    }
    CXmlInput input(&file);
    QXmlStreamReader &reader = input.reader();
    CXmlLimits::Guard guard(reader);
    bool seenLibrary = false;
    while (!reader.atEnd()) {
        input.readNext();
        if (!guard.check())
            break;
        if (reader.tokenType() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.qualifiedName();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == u"image") {
            // The bound is tested when one more image turns up, not when it is reached. With
            // maxPhotos 10, a list of exactly 10 ends normally and an eleventh element sets
            // cutShort. The test stands before the shared count so that the surplus image takes
            // nothing from it.
            if (result.photos.size() >= qMin(maxPhotos, CXmlLimits::MaxPhotosPerLibrary)) {
                if (maxPhotos >= CXmlLimits::MaxPhotosPerLibrary)
                    guard.refuse(QStringLiteral("more than %1 photos").arg(CXmlLimits::MaxPhotosPerLibrary));
                else
                    result.cutShort = true;
                break;
            }
            // The call returns the count before the subtraction: 1 still admits this photo and
            // leaves 0, and the next taker gets 0 and stops. Several readers can push the count
            // below zero, hence <= 0. Relaxed order is enough because the count guards no other
            // data.
            if (photosLeftForAll && photosLeftForAll->fetchAndSubRelaxed(1) <= 0) {
                result.unfinished = true;
                break;
            }
            CPhotoEntry photo;
            // Paths written under another home name the photos where the library folder is now.
            photo.path = CLibraryFolders::relocatedPath(attributes.value(QStringLiteral("path")).toString(), libDirPath);
            photo.thumbPath = CLibraryFolders::relocatedPath(attributes.value(QStringLiteral("libThumbImage")).toString(), libDirPath);
            photo.selected = attributes.value(QStringLiteral("selected")) == u"true";
            result.photos.append(photo);
        } else if (name == u"Library" && !seenLibrary) {
            // Set even when this element has no id, so a later or nested Library does not supply
            // one.
            seenLibrary = true;
            result.libraryId = attributes.value(QStringLiteral("id")).toString();
        }
    }
    // A photo whose entry could not be read is left out and named; the photos after it are read on.
    result.leftOut = input.leftOut();
    result.error = reader.hasError() ? QStringLiteral("line %1: %2").arg(input.lineNumber()).arg(reader.errorString())
                                     : input.damage();
    // Damage is derived from the error text alone, so stopping as cutShort or unfinished does not
    // by itself mark the list damaged.
    result.damaged = !result.error.isEmpty();
    return result;
}

QString CImageListFile::writeImageList(const QString &libDirPath, const QString &libraryId,
                                       const QList<CPhotoEntry> &photos, QString *error)
{
    CXmlElement library(QStringLiteral("Library"));
    library.setAttribute(QStringLiteral("id"), libraryId);
    library.children.reserve(photos.size());
    for (const CPhotoEntry &photo : photos)
        library.appendChild(imageElement(photo.path, photo.thumbPath));
    const QString path = imageListPath(libDirPath);
    // The folder check runs first and ends the condition when it fails, so save is not reached for
    // a refused folder and the error tells why.
    if (!CLibraryFolders::isWritableLibraryFolder(libDirPath, error) || !CXmlDocumentFile::save(path, library, error))
        return QString();
    return path;
}

CFileChangeResult CImageListFile::appendImageToList(const QString &libDirPath, const QString &imagePath,
                                                    const QString &thumbPath)
{
    const QString path = imageListPath(libDirPath);
    QString outside;
    if (!CLibraryFolders::isWritableLibraryFolder(libDirPath, &outside))
        return CFileChangeResult::failure(outside);
    CXmlDocumentFile::LoadResult loaded = CXmlDocumentFile::loadForChange(path);
    // Unlike removal, appending needs an existing list: no library id is passed in with which a
    // new one could be started.
    if (loaded.state == CXmlDocumentFile::Missing)
        return CFileChangeResult::failure(QStringLiteral("The photo list \"%1\" is missing").arg(path));
    if (loaded.state == CXmlDocumentFile::Unreadable)
        return CFileChangeResult::failure(loaded.error);
    CFileChangeResult result = CXmlDocumentFile::resultFor(loaded);
    const QList<CXmlElement *> libraries = loaded.parsed.hasDocumentElement
                                               ? loaded.parsed.documentElement.descendants(QStringLiteral("Library"))
                                               : QList<CXmlElement *>();
    if (libraries.isEmpty()) {
        result.ok = false;
        result.error = QStringLiteral("The photo list \"%1\" names no library").arg(path);
        return result;
    }
    // The pointers lead into loaded.parsed, so this changes the very tree that is saved next.
    libraries.first()->appendChild(imageElement(imagePath, thumbPath));
    result.ok = CXmlDocumentFile::save(path, loaded.parsed.documentElement, &result.error);
    result.changed = result.ok;
    return result;
}

CFileChangeResult CImageListFile::removeImageFromList(const QString &libDirPath, const QString &imagePath)
{
    const QString path = imageListPath(libDirPath);
    QString outside;
    if (!CLibraryFolders::isWritableLibraryFolder(libDirPath, &outside))
        return CFileChangeResult::failure(outside);
    CXmlDocumentFile::LoadResult loaded = CXmlDocumentFile::loadForChange(path);
    if (loaded.state == CXmlDocumentFile::Missing)
        return CFileChangeResult(); // nothing listed, nothing to remove
    if (loaded.state == CXmlDocumentFile::Unreadable)
        return CFileChangeResult::failure(loaded.error);
    CFileChangeResult result = CXmlDocumentFile::resultFor(loaded);
    if (!loaded.parsed.hasDocumentElement)
        return result;
    CXmlElement &document = loaded.parsed.documentElement;
    // One entry is removed per call, so a photo listed twice stays listed once.
    CXmlElement *image = findImage(document.descendants(QStringLiteral("image")), imagePath, libDirPath);
    if (!image)
        return result;
    if (image == &document)
        return result; // an "image" document element is not a photo list
    document.removeDescendant(image);
    result.ok = CXmlDocumentFile::save(path, document, &result.error);
    result.changed = result.ok;
    return result;
}
