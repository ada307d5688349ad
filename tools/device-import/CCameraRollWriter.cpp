#include "CCameraRollWriter.h"

#include "storage/CDataFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QStringList PhotoSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                   QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff")};

bool isPhoto(const QFileInfo &file)
{
    return file.isFile() && PhotoSuffixes.contains(file.suffix().toLower());
}
} // namespace

QStringList CCameraRollWriter::findPhotos(const QStringList &sources)
{
    QStringList photos;
    for (const QString &source : sources) {
        const QFileInfo info(source);
        if (info.isDir()) {
            QStringList found;
            QDirIterator it(info.absoluteFilePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (isPhoto(QFileInfo(path)))
                    found.append(path);
            }
            found.sort();
            photos.append(found);
        } else if (isPhoto(info)) {
            photos.append(info.absoluteFilePath());
        }
    }
    return photos;
}

QStringList CCameraRollWriter::mountedCameraFolders()
{
    const QString user = qEnvironmentVariable("USER");
    QStringList folders;
    for (const QString &mediaRoot : {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user}) {
        const QFileInfoList volumes = QDir(mediaRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &volume : volumes) {
            const QString dcim = volume.absoluteFilePath() + QStringLiteral("/DCIM");
            if (QFileInfo(dcim).isDir())
                folders.append(dcim);
        }
    }
    return folders;
}

int CCameraRollWriter::copyPhotos(const QStringList &photos, QStringList *failures)
{
    const QString cameraRoll = CDataFolder::getCameraRollDirPathNoCreate();
    if (!QDir().mkpath(cameraRoll)) {
        failures->append(photos);
        return 0;
    }
    int copied = 0;
    for (const QString &photo : photos) {
        // QFile::copy writes a temporary file and renames it, so no half-copied photo is ever taken in.
        if (QFile::copy(photo, freeName(cameraRoll, QFileInfo(photo).fileName())))
            ++copied;
        else
            failures->append(photo);
    }
    return copied;
}

QString CCameraRollWriter::freeName(const QString &folder, const QString &fileName)
{
    const QFileInfo name(fileName);
    QString candidate = folder + QLatin1Char('/') + fileName;
    for (int n = 1; QFileInfo::exists(candidate); ++n)
        candidate = QStringLiteral("%1/%2-%3.%4").arg(folder, name.completeBaseName()).arg(n).arg(name.suffix());
    return candidate;
}
