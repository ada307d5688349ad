/*
 * Keeps a picture folder on disk with no state of its own: each call looks at the file system
 * afresh. File names are the identity throughout. Seeding skips names already taken, adding
 * returns the existing file of that name, and isBuiltIn compares names alone.
 */
#include "panels/core/CPictureFolder.h"

#include "render/CPhotoReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QObject>

namespace {
// Seeding and listing share these filters, so what is seeded is also listed. addPicture does not
// test its target name against them; a name with another ending, such as "a.jpeg", is copied but
// does not appear in the list.
const QStringList PictureFilters{QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp")};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool CPictureFolder::seed(const QString &resourceFolder, const QString &folder)
{
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QDir target(folder);
    const QDir source(resourceFolder);
    for (const QString &name : source.entryList(PictureFilters, QDir::Files)) {
        const QString destination = target.filePath(name);
        if (QFileInfo::exists(destination))
            continue;
        // Copies of resources are read-only; the user may replace or delete them later.
        if (QFile::copy(source.filePath(name), destination))
            QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::WriteOwner);
    }
    // True speaks for the folder only. A picture whose copy failed is passed over, and the next
    // seeding tries it again because its name is still free.
    return true;
}

QStringList CPictureFolder::pictures(const QString &folder)
{
    QStringList paths;
    // An empty path would make QDir mean the working directory and list the pictures there.
    if (folder.isEmpty())
        return paths;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(PictureFilters, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries)
        paths.append(entry.absoluteFilePath());
    return paths;
}

QString CPictureFolder::addPicture(const QString &source, const QString &folder, const QString &targetName,
                                   QString *error)
{
    if (!CPhotoReader::isRegularFile(source)) {
        const QString notAFile = CPhotoReader::notAFileReason(source);
        setError(error, notAFile.isEmpty() ? QObject::tr("The picture \"%1\" does not exist.").arg(source) : notAFile);
        return QString();
    }
    // canRead looks at the format without decoding the picture, so this does not tell whether the
    // file is complete.
    if (!QImageReader(source).canRead()) {
        setError(error, QObject::tr("\"%1\" is not a picture the program can read.").arg(QFileInfo(source).fileName()));
        return QString();
    }
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        setError(error, QObject::tr("Could not create destination directory \"%1\"").arg(folder));
        return QString();
    }
    const QString destination = QDir(folder).filePath(targetName);
    if (QFileInfo::exists(destination))
        return destination;
    // Copying through an object, not the static QFile::copy, keeps the error text for the message
    // below.
    QFile original(source);
    if (!original.copy(destination)) {
        // The reason says whether the folder is read-only or the disk full.
        setError(error, QObject::tr("The picture could not be copied to \"%1\": %2").arg(destination, original.errorString()));
        return QString();
    }
    return destination;
}

bool CPictureFolder::isBuiltIn(const QString &resourceFolder, const QString &picture)
{
    // The folder part of the picture is dropped: "Patterns/a.png" counts as built in when the
    // resource folder has an "a.png".
    return QFileInfo::exists(QDir(resourceFolder).filePath(QFileInfo(picture).fileName()));
}
