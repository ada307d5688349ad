#include "storage/CCropBackupNotes.h"

#include "storage/CDataFolder.h"
#include "storage/CSafeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCropBackupNotes, "pelicanstone.storage", QtWarningMsg)

namespace {
const char NoteSuffix[] = ".note";
// A note holds one path; anything much larger was never written by us.
constexpr qint64 LargestNote = 64 * 1024;

QString absolute(const QString &photoPath)
{
    return QFileInfo(photoPath).absoluteFilePath();
}
} // namespace

QString CCropBackupNotes::folderPath()
{
    return CDataFolder::getDataDirPath() + QStringLiteral("/CropBackups");
}

QString CCropBackupNotes::notePathFor(const QString &absolutePhotoPath)
{
    // Named after the path, so noting a photo twice finds the same note.
    const QByteArray digest = QCryptographicHash::hash(absolutePhotoPath.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folderPath() + QLatin1Char('/') + QString::fromLatin1(digest) + QLatin1String(NoteSuffix);
}

bool CCropBackupNotes::note(const QString &photoPath, QString *error)
{
    const QString path = absolute(photoPath);
    const QString notePath = notePathFor(path);
    if (QFileInfo(notePath).isFile())
        return true;
    if (!QDir().mkpath(folderPath())) {
        if (error)
            *error = QStringLiteral("Cannot create \"%1\"").arg(folderPath());
        return false;
    }
    return CSafeFileWriter::writeAtomically(notePath, path.toUtf8(), error);
}

void CCropBackupNotes::forget(const QString &photoPath)
{
    const QString notePath = notePathFor(absolute(photoPath));
    if (QFileInfo::exists(notePath) && !QFile::remove(notePath))
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes::forget: cannot remove" << notePath;
}

QStringList CCropBackupNotes::notedPhotos()
{
    QStringList photos;
    const QFileInfoList notes = QDir(folderPath()).entryInfoList({QStringLiteral("*") + QLatin1String(NoteSuffix)},
                                                                 QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : notes) {
        QFile file(info.absoluteFilePath());
        if (info.isSymLink() || info.size() > LargestNote || !file.open(QIODevice::ReadOnly)) {
            qCDebug(lcCropBackupNotes) << "CCropBackupNotes::notedPhotos: skipping" << info.fileName();
            continue;
        }
        const QString path = QString::fromUtf8(file.read(LargestNote));
        if (path.isEmpty() || !QFileInfo(path).isAbsolute() || QFileInfo(notePathFor(path)).fileName() != info.fileName()) {
            qCDebug(lcCropBackupNotes) << "CCropBackupNotes::notedPhotos: not a note of ours" << info.fileName();
            continue;
        }
        photos << path;
    }
    return photos;
}
