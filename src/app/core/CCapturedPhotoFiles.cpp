/*
 * Copies a photo into a folder, makes its thumbnail, updates a photo count and deletes the
 * original, each as a separate stateless step. The order is the caller's duty:
 * removeCopiedOriginal() needs the path that copyIntoFolder() returned. The copying and thumbnail
 * steps report failure by an empty path, with the reason in the optional error string.
 */
#include "app/core/CCapturedPhotoFiles.h"

#include "render/CPhotoReader.h"
#include "storage/CLibraryFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <QObject>

QStringList CCapturedPhotoFiles::existingFiles(const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            existing << path;
    }
    return existing;
}

QString CCapturedPhotoFiles::copyIntoFolder(const QString &photoPath, const QString &folder, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    const QFileInfo photo(photoPath);
    if (!photo.isFile())
        return fail(QObject::tr("The photo \"%1\" does not exist any more.").arg(photo.fileName()));
    const QString target = folder + QLatin1Char('/') + photo.fileName();
    // QFile::copy() would refuse an existing target too; asking first gives the user the precise
    // reason.
    if (QFileInfo::exists(target))
        return fail(QObject::tr("The library already holds a file named \"%1\".").arg(photo.fileName()));
    QFile source(photoPath);
    // QFile::copy writes to a temporary file and renames it at the end, so a failed copy leaves no
    // half-written photo in the library.
    if (!source.copy(target))
        return fail(QObject::tr("The photo \"%1\" could not be copied into \"%2\": %3")
                        .arg(photo.fileName(), QDir::toNativeSeparators(folder), source.errorString()));
    if (QFileInfo(target).size() != photo.size()) {
        // A short copy is removed, as it would otherwise block the next try through the check for
        // an existing name.
        QFile::remove(target);
        return fail(QObject::tr("The photo \"%1\" could not be copied completely into \"%2\".")
                        .arg(photo.fileName(), QDir::toNativeSeparators(folder)));
    }
    return target;
}

bool CCapturedPhotoFiles::removeCopiedOriginal(const QString &photoPath, const QString &copyPath)
{
    const QFileInfo photo(photoPath);
    const QFileInfo copy(copyPath);
    // Canonical paths resolve links, so a copy path that leads back to the photo itself is
    // recognised and the only file is not deleted. Equal size is the whole comparison; contents
    // are not read.
    if (!photo.isFile() || !copy.isFile() || photo.canonicalFilePath() == copy.canonicalFilePath()
        || photo.size() != copy.size())
        return false;
    return QFile::remove(photoPath);
}

QString CCapturedPhotoFiles::writeLibraryThumbnail(const QString &photoPath, QString *error)
{
    constexpr int ThumbnailSide = 200;
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    const QFileInfo photo(photoPath);
    const QSize size = CPhotoReader::pixelSize(photoPath);
    QString readError;
    // Asks for a reduced picture only when a side exceeds 200: 1280 x 960 is requested as 200 x
    // 150, while 120 x 90 is not enlarged. An unknown size passes an empty QSize.
    QImage thumbnail = CPhotoReader::read(
        photoPath,
        size.isValid() && (size.width() > ThumbnailSide || size.height() > ThumbnailSide)
            ? size.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio)
            : QSize(),
        &readError);
    if (thumbnail.isNull())
        return fail(readError);
    // Catches pictures that still come back too large, for instance when their size was not known
    // beforehand.
    if (thumbnail.width() > ThumbnailSide || thumbnail.height() > ThumbnailSide)
        thumbnail = thumbnail.scaled(ThumbnailSide, ThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    const QString path = CLibraryFolders::thumbnailPathOf(photoPath);
    const QString folder = QFileInfo(path).absolutePath();
    // mkdir() creates one level only, so a missing parent folder ends in the error.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return fail(QObject::tr("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder)));
    // QSaveFile replaces the target only on commit(), so an earlier thumbnail survives a failed
    // write.
    QSaveFile file(path);
    QImageWriter writer(&file, "jpg");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(thumbnail) || !file.commit())
        return fail(QObject::tr("The thumbnail \"%1\" could not be written.").arg(QDir::toNativeSeparators(path)));
    return path;
}

QString CCapturedPhotoFiles::descriptionWithOneMorePhoto(const QString &description)
{
    QStringList words = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    bool isNumber = false;
    const int count = words.isEmpty() ? 0 : words.first().toInt(&isNumber, 10);
    // Texts such as "5x Beach" or "-2 old" come back unchanged, as does an empty one.
    if (!isNumber || count < 0)
        return description;
    words.first() = QString::number(count + 1);
    return words.join(QLatin1Char(' '));
}
