#include "app/core/CCapturedPhotoFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (QFileInfo::exists(target))
        return fail(QObject::tr("The library already holds a file named \"%1\".").arg(photo.fileName()));
    QFile source(photoPath);
    // QFile::copy writes to a temporary file and renames it at the end, so a failed copy leaves no
    // half-written photo in the library.
    if (!source.copy(target))
        return fail(QObject::tr("The photo \"%1\" could not be copied into \"%2\": %3")
                        .arg(photo.fileName(), QDir::toNativeSeparators(folder), source.errorString()));
    if (QFileInfo(target).size() != photo.size()) {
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
    if (!photo.isFile() || !copy.isFile() || photo.canonicalFilePath() == copy.canonicalFilePath()
        || photo.size() != copy.size())
        return false;
    return QFile::remove(photoPath);
}
