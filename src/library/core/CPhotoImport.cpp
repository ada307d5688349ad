/*
 * Copies picture files into a new library folder, checks each copy and records the folder in the
 * catalogue. run carries the work in stages: it plans one ImportItem per distinct source on the
 * calling thread, lets parallel steps execute copyOne on them, then collects the results in the
 * order offered. Each item takes its paths in and brings its verdict out, so the steps share no
 * other result. Sources are deleted last, once the catalogue entry stands, because until then the
 * whole folder may still be taken back. The other functions prepare a request or word its result.
 */
#include "library/core/CPhotoImport.h"

#include "library/core/CNaturalOrder.h"
#include "library/core/CPhotoFileTypes.h"
#include "library/core/CUnreadableFileNames.h"
#include "render/CParallelSteps.h"

#include "storage/CCatalogueFile.h"
#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"
#include "workspace/core/CThumbnailReader.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace {
// Works on the text of the path alone: it needs no existing file and leaves links unresolved,
// which is why realPath can fall back on it.
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInside(const QString &path, const QString &folder)
{
    // The slash added below keeps "/data/Import2/a.jpg" from counting as inside "/data/Import".
    // The folder itself does not count as inside either.
    const QString parent = cleanAbsolute(folder);
    return cleanAbsolute(path).startsWith(parent + QLatin1Char('/'));
}

// The real file a path names, links resolved; the path itself when it cannot be resolved.
QString realPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? cleanAbsolute(path) : canonical;
}

// One picture on its way into the library.
struct ImportItem
{
    QString source;
    QString target;   // the copy in the library folder, unique there
    QString thumb;
    // Set only after the copy passed every check; run takes it as the sole sign that a photo
    // belongs to the library and that its source may go.
    bool copied = false;
    // May stay false on a copied picture, which is then listed with an empty thumbnail path.
    bool hasThumb = false;
    QString reason;   // why it was left out
    bool badFile = false;
};

// Target file names in the library folder: the source's own name, "<base> - 2.<suffix>"... when two
// pictures (from different folders) share a name. Names are compared regardless of letter case so the
// library also survives being moved to a case-blind disk.
QString uniqueFileName(const QString &fileName, QSet<QString> *taken)
{
    const QFileInfo info(fileName);
    // The base runs up to the last dot, so "a.b.jpg" splits into "a.b" and "jpg". With "IMG.jpg"
    // already given out, "img.JPG" is found taken through its lower-case key and becomes "img -
    // 2.JPG"; were that taken too, n moves on to 3.
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    QString candidate = fileName;
    for (int n = 2; taken->contains(candidate.toLower()); ++n)
        candidate = suffix.isEmpty() ? QStringLiteral("%1 - %2").arg(base).arg(n)
                                     : QStringLiteral("%1 - %2.%3").arg(base).arg(n).arg(suffix);
    taken->insert(candidate.toLower());
    return candidate;
}

// Leaves the item either with copied set or with a reason, and removes the target on each failure
// from the copy onwards. badFile is set only where the source itself is at fault; a missing file
// or a failed copy leaves it false, since another attempt may succeed.
void copyOne(ImportItem &item)
{
    const QFileInfo source(item.source);
    if (!source.exists()) {
        item.reason = QStringLiteral("the file no longer exists");
        return;
    }
    if (!source.isFile()) {
        item.reason = QStringLiteral("it is not a file");
        item.badFile = true;
        return;
    }
    // Opened only as a test: it tells an unreadable source, which is a bad file, from a copy that
    // fails for another reason.
    QFile in(item.source);
    if (!in.open(QIODevice::ReadOnly)) {
        item.reason = QStringLiteral("the file cannot be read (%1)").arg(in.errorString());
        item.badFile = true;
        return;
    }
    in.close();
    const qint64 size = source.size();
    QFile copy(item.source);
    if (!copy.copy(item.target)) {
        QFile::remove(item.target);
        item.reason = QStringLiteral("it could not be copied (%1)").arg(copy.errorString());
        return;
    }
    // Asked of a fresh QFileInfo, so the size is the one now on disk.
    if (QFileInfo(item.target).size() != size) {
        QFile::remove(item.target);
        item.reason = QStringLiteral("its copy is incomplete (the disk may be full)");
        return;
    }
    // Reading the copy at thumbnail size proves it is a picture.
    const CThumbnailReader::Result read = CThumbnailReader::read(item.target);
    const QImage &thumbnail = read.image;
    if (thumbnail.isNull()) {
        QFile::remove(item.target);
        item.reason = QStringLiteral("it is not a readable picture (%1)").arg(read.error);
        item.badFile = true;
        return;
    }
    // Set before the thumbnail is saved, so a thumbnail that cannot be written does not cost the
    // user the photo.
    item.copied = true;
    QDir().mkpath(QFileInfo(item.thumb).absolutePath());
    item.hasThumb = thumbnail.save(item.thumb);
    // A failed save may leave part of a file behind, which must not pass for a thumbnail.
    if (!item.hasThumb)
        QFile::remove(item.thumb);
}
} // namespace

// The count has to stay the first word, because recountedDescription replaces exactly that word.
QString CPhotoImport::photoCountText(int count)
{
    return QStringLiteral("%1 Photo(s)").arg(count);
}

QString CPhotoImport::recountedDescription(const QString &description, int newCount)
{
    // Splitting keeps empty parts, so joining restores runs of blanks as they were. It also yields
    // at least one part for an empty text, so first() below is valid.
    QStringList words = description.split(QLatin1Char(' '));
    words.first() = QString::number(newCount);
    return words.join(QLatin1Char(' '));
}

QString CPhotoImport::skippedText(const QList<CImportSkip> &skipped)
{
    // With 13 pictures skipped, ten are named and the last line reads "... and 3 more".
    constexpr int MaxListed = 10;
    QStringList lines;
    // Both values go in through one arg call, so a "%2" within a file name is left as it is.
    for (int i = 0; i < skipped.size() && i < MaxListed; ++i)
        lines.append(QStringLiteral("%1: %2").arg(QFileInfo(skipped.at(i).source).fileName(), skipped.at(i).reason));
    if (skipped.size() > MaxListed)
        lines.append(QStringLiteral("... and %1 more").arg(skipped.size() - MaxListed));
    return lines.join(QLatin1Char('\n'));
}

QString CPhotoImport::unreadableNameReason()
{
    return QStringLiteral("its name is not UTF-8 text, so it cannot be opened; rename it to import it");
}

QStringList CPhotoImport::collectDroppedPictures(const QStringList &paths, QString *folderName, QStringList *unreadableNames)
{
    QStringList pictures;
    QSet<QString> seen;
    // Compares by real path but keeps the path as offered, made absolute. A link and the file it
    // points to count as one picture, and whichever comes first is kept.
    auto take = [&](const QString &path) {
        const QString key = realPath(path);
        if (seen.contains(key))
            return;
        seen.insert(key);
        pictures.append(cleanAbsolute(path));
    };
    if (folderName)
        folderName->clear();
    if (unreadableNames)
        unreadableNames->clear();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // The folder's listing below leaves such names out without a word.
            if (unreadableNames)
                *unreadableNames += CUnreadableFileNames::in(path, true);
            QStringList found;
            // The link filter holds only for what lies within the folder: a link dropped by itself
            // passes isDir or isFile above and below, which follow links.
            QDirIterator it(path, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                if (CPhotoFileTypes::isPhotoName(it.fileName()))
                    found.append(it.filePath());
            }
            // The order a folder is listed in is the file system's: photos come in by name.
            CNaturalOrder::sortPaths(found);
            for (const QString &file : found)
                take(file);
            // Tests found rather than pictures, so a folder whose photos were all taken before
            // still gives its name. Cleaning the path first turns "." into the folder's real name.
            if (!found.isEmpty() && folderName)
                *folderName = QDir(cleanAbsolute(path)).dirName();
        } else if (info.isFile() && CPhotoFileTypes::isPhotoName(info.fileName())) {
            // Dropped files of other types and paths that do not exist are passed over without a
            // report.
            take(path);
        }
    }
    return pictures;
}

// Only looks for a free name and reserves nothing. A taken name is not numbered itself: if "Rome"
// and "Untitled - 1" exist, the result is "Untitled - 2".
QString CPhotoImport::uniqueLibraryName(const QString &name)
{
    const QDir import(CDataFolder::getImportDirPath());
    auto taken = [&](const QString &candidate) {
        const QFileInfo info(import.filePath(candidate));
        // exists() follows links and is false for a broken one, which still occupies the name.
        return info.exists() || info.isSymLink();
    };
    if (!taken(name))
        return name;
    for (int k = 1;; ++k) {
        const QString candidate = QStringLiteral("Untitled - %1").arg(k);
        if (!taken(candidate))
            return candidate;
    }
}

QString CPhotoImport::facebookHandOverDirPath()
{
    return CDataFolder::getDataDirPath() + QStringLiteral("/FacebookImport");
}

QImage CPhotoImport::writeThumbnail(const QString &picturePath, const QString &thumbPath, QString *error)
{
    const CThumbnailReader::Result read = CThumbnailReader::read(picturePath);
    QImage image = read.image;
    if (image.isNull()) {
        if (error)
            *error = read.error;
        return image;
    }
    if (!QDir().mkpath(QFileInfo(thumbPath).absolutePath()) || !image.save(thumbPath)) {
        if (error)
            *error = QStringLiteral("Could not write \"%1\"").arg(thumbPath);
        // Null even though the picture was read, so a non-null result means that the thumbnail was
        // written too.
        return QImage();
    }
    return image;
}

// Blocks until the parallel steps have ended. Each early return leaves created false, and those
// after the folder was made remove it first.
CImportOutcome CPhotoImport::run(const CImportRequest &request, CImportControl *control)
{
    CImportOutcome outcome;
    // Comes before the check for sources, so a request with nothing but unreadable names still
    // reports them.
    for (const QString &name : request.unreadableNames)
        outcome.skipped.append({name, unreadableNameReason(), false});
    if (request.sources.isEmpty()) {
        outcome.error = QStringLiteral("Image not found");
        return outcome;
    }
    QString error;
    const QString folder = CLibraryFolders::createLibraryFolder(request.libraryName, &error);
    if (folder.isEmpty()) {
        outcome.error = error;
        for (const QString &source : request.sources)
            outcome.skipped.append({source, error, false});
        return outcome;
    }
    QDir().mkpath(folder + QStringLiteral("/thumb"));

    // Names are given out in the order the pictures were offered, before any copying starts.
    QList<ImportItem> items;
    // Knows the names given out here, not files on disk, which is enough because the folder is
    // new.
    QSet<QString> names;
    QSet<QString> sources;
    for (const QString &source : request.sources) {
        const QString key = realPath(source);
        if (sources.contains(key))
            continue; // the same file offered twice is imported once
        sources.insert(key);
        ImportItem item;
        item.source = source;
        item.target = folder + QLatin1Char('/') + uniqueFileName(QFileInfo(source).fileName(), &names);
        item.thumb = CLibraryFolders::thumbnailPathOf(item.target);
        items.append(item);
    }

    // The import itself runs as a pool task: its copies must not wait on that same pool.
    CParallelSteps::forEach(int(items.size()), [&items, control](int index) {
        // Each step touches only the item at its own index. The list must not be copied or resized
        // while steps run, since a non-const access could then detach it under the other threads.
        ImportItem &item = items[index];
        // A stop takes effect between pictures: one already in copyOne is finished. Items stopped
        // here are not added to done.
        if (control && control->cancel.load()) {
            item.reason = QStringLiteral("the import was stopped");
            return;
        }
        copyOne(item);
        if (control)
            control->done.fetch_add(1);
    });
    // Also true when the stop came after the last picture was handled, so an aborted import may
    // still be complete.
    outcome.aborted = control && control->cancel.load();

    CLibraryEntry &library = outcome.library;
    // Walking the items, not the order in which threads finished, keeps the photos as they were
    // offered.
    for (const ImportItem &item : std::as_const(items)) {
        if (!item.copied) {
            outcome.skipped.append({item.source, item.reason, item.badFile});
            continue;
        }
        CPhotoEntry photo;
        photo.path = item.target;
        photo.thumbPath = item.hasThumb ? item.thumb : QString();
        library.photos.append(photo);
        outcome.copiedSources.append(item.source);
    }
    if (library.photos.isEmpty()) {
        CLibraryFolders::removeLibraryFolder(folder);
        outcome.error = outcome.aborted ? QStringLiteral("The import was stopped before any picture was copied")
                                        : QStringLiteral("No picture could be imported");
        return outcome;
    }

    library.id = QUuid::createUuid().toString();
    // The name stays as requested even where a clash gave the folder a suffix such as " - 2";
    // libDirPath holds the real folder.
    library.name = request.libraryName;
    // Counts copied photos only: 12 offered with 2 left out gives "10 Photo(s)".
    library.description = request.description.isEmpty() ? photoCountText(library.photos.size()) : request.description;
    // Not every file system records a creation time; the current time stands in then.
    QDateTime created = QFileInfo(folder).birthTime();
    if (!created.isValid())
        created = QDateTime::currentDateTime();
    library.date = created.toString(QStringLiteral("dd/MM/yyyy"));
    library.libDirPath = folder;

    outcome.catalogue = CCatalogueFile::addLibraryToCatalogue(library, request.kind);
    if (!outcome.catalogue.ok) {
        // These sources no longer have a copy once the folder is removed below.
        outcome.copiedSources.clear();
        // Without a catalogue entry the copies would be lost to the program: take them back, keep every source.
        CLibraryFolders::removeLibraryFolder(folder);
        outcome.error = outcome.catalogue.error;
        outcome.library = CLibraryEntry();
        return outcome;
    }
    outcome.created = true;

    if (request.deleteSources) {
        const QString importDir = CDataFolder::getImportDirPath();
        for (const ImportItem &item : std::as_const(items)) {
            // A picture left out has no copy, so its source is not touched and appears in neither
            // the deleted nor the kept list.
            if (!item.copied)
                continue;
            // A photo of another library stays: its own library still lists it.
            if (isInside(item.source, importDir) || realPath(item.source) == realPath(item.target)) {
                outcome.keptSources.append(item.source);
            } else if (QFile::remove(item.source)) {
                outcome.deletedSources.append(item.source);
            } else {
                // A failed deletion does not undo the import: the library stands and the source is
                // merely listed as kept.
                outcome.keptSources.append(item.source);
            }
        }
    }
    return outcome;
}
