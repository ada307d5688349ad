#include "storage/CCropBackupNotes.h"

#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"
#include "storage/CRegularFile.h"
#include "storage/CSafeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCropBackupNotes, "pelicanstone.storage", QtWarningMsg)

namespace {
const char NoteSuffix[] = ".note";
// A note holds two paths; anything much larger was never written by us.
constexpr qint64 LargestNote = 64 * 1024;
// Between the photo's path and its backup's: the one character no path holds.
constexpr char Separator = '\0';

QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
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

bool CCropBackupNotes::note(const QString &photoPath, const QString &backupPath, QString *error)
{
    const QString path = absolute(photoPath);
    if (!QDir().mkpath(folderPath())) {
        if (error)
            *error = QStringLiteral("Cannot create \"%1\"").arg(folderPath());
        return false;
    }
    QByteArray content = path.toUtf8();
    content.append(Separator);
    content.append(absolute(backupPath).toUtf8());
    return CSafeFileWriter::writeAtomically(notePathFor(path), content, error);
}

std::optional<CCropBackupNotes::Note> CCropBackupNotes::noteOf(const QString &photoPath)
{
    const QString notePath = notePathFor(absolute(photoPath));
    if (!QFileInfo(notePath).isFile())
        return std::nullopt;
    return read(notePath);
}

void CCropBackupNotes::forget(const QString &photoPath)
{
    forget(Note{absolute(photoPath), QString(), notePathFor(absolute(photoPath))});
}

void CCropBackupNotes::forget(const Note &note)
{
    if (QFileInfo::exists(note.notePath) && !QFile::remove(note.notePath))
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes::forget: cannot remove" << note.notePath;
}

std::optional<CCropBackupNotes::Note> CCropBackupNotes::read(const QString &notePath)
{
    const QString name = fileNameOf(notePath);
    if (QFileInfo(notePath).isSymLink()) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: skipping the link" << name;
        return std::nullopt;
    }
    QByteArray content;
    QString error;
    if (!CRegularFile::readAll(notePath, LargestNote, &content, &error)) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: skipping" << name << error;
        return std::nullopt;
    }
    const qsizetype separator = content.indexOf(Separator);
    Note note;
    note.notePath = notePath;
    note.photoPath = QString::fromUtf8(separator < 0 ? content : content.left(separator));
    const bool named = !note.photoPath.isEmpty() && QFileInfo(note.photoPath).isAbsolute()
                       && fileNameOf(notePathFor(note.photoPath)) == name;
    if (!named) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: not a note of ours" << name;
        return std::nullopt;
    }
    const QString folder = folderOf(note.photoPath);
    note.backupPath = separator < 0 ? folder + QLatin1String("/Crop") + fileNameOf(note.photoPath)
                                    : QString::fromUtf8(content.mid(separator + 1));
    // A backup always lies beside its photo: a note naming any other file is none of ours.
    const QString backupName = fileNameOf(note.backupPath);
    if (!QFileInfo(note.backupPath).isAbsolute() || folderOf(note.backupPath) != folder || backupName.isEmpty()
        || backupName == QLatin1String(".") || backupName == QLatin1String("..") || backupName == fileNameOf(note.photoPath)) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: a note naming no backup beside its photo" << name;
        return std::nullopt;
    }
    return note;
}

QList<CCropBackupNotes::Note> CCropBackupNotes::notes()
{
    QList<Note> found;
    const QFileInfoList files = QDir(folderPath()).entryInfoList({QStringLiteral("*") + QLatin1String(NoteSuffix)},
                                                                 QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : files) {
        if (const std::optional<Note> note = read(info.absoluteFilePath()))
            found << *note;
    }
    return found;
}

QStringList CCropBackupNotes::notedPhotos()
{
    QStringList photos;
    for (const Note &note : notes())
        photos << note.photoPath;
    return photos;
}

CCropBackupNotes::Note CCropBackupNotes::located(const Note &note)
{
    const QString folder = folderOf(note.photoPath);
    const QString here = CLibraryFolders::locateLibraryFolder(folder);
    if (here == folder)
        return note;
    Note moved = note;
    moved.photoPath = here + QLatin1Char('/') + fileNameOf(note.photoPath);
    moved.backupPath = here + QLatin1Char('/') + fileNameOf(note.backupPath);
    return moved;
}
