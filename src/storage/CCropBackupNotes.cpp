/*
 * Keeps one small file per cropped photo, named by a hash of the photo's absolute path, so a
 * lookup needs no index and nothing is held in memory between calls. write() joins the paths and
 * proofs with NUL bytes. Everything coming back passes through read(), which noteOf() and notes()
 * share and which refuses content that does not fit its own file name. Paths are returned as
 * stored, except that notesInFolder() passes them through located() first.
 */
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
// A note holds three paths and two proofs; anything much larger was never written by us.
constexpr qint64 LargestNote = 64 * 1024;
// Between the note's fields: the one character no path holds. The photo's path and its backup's come
// first, as in notes of earlier versions; then named fields, each "<name> <value>".
constexpr char Separator = '\0';
const QByteArray BackupField("backup");
const QByteArray CutField("cut");
const QByteArray AsideField("aside");

QByteArray field(const QByteArray &name, const QByteArray &value)
{
    return Separator + name + ' ' + value;
}

// Cleans the path as text, so "/p/x/../a.jpg" and "/p/a.jpg" share one note. Links are not
// resolved, and the file need not exist.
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

// Writes a note without proofs or aside path, so proofs noted earlier for this photo are lost and
// isProvable() turns false.
bool CCropBackupNotes::note(const QString &photoPath, const QString &backupPath, QString *error)
{
    Note plain;
    plain.photoPath = photoPath;
    plain.backupPath = backupPath;
    return write(plain, error);
}

bool CCropBackupNotes::write(const Note &note, QString *error)
{
    const QString path = absolute(note.photoPath);
    if (!QDir().mkpath(folderPath())) {
        if (error)
            *error = QStringLiteral("Cannot create \"%1\"").arg(folderPath());
        return false;
    }
    QByteArray content = path.toUtf8();
    content.append(Separator);
    content.append(absolute(note.backupPath).toUtf8());
    // Unset proofs are left out rather than written empty; read() finds no field and leaves them
    // unset too.
    if (note.backup.isSet())
        content.append(field(BackupField, note.backup.toText()));
    if (note.cut.isSet())
        content.append(field(CutField, note.cut.toText()));
    if (!note.asidePath.isEmpty())
        content.append(field(AsideField, absolute(note.asidePath).toUtf8()));
    return CSafeFileWriter::writeAtomically(notePathFor(path), content, error);
}

bool CCropBackupNotes::isNoteFileName(const QString &fileName)
{
    // SHA-1 gives 20 bytes, so 40 hex digits, and ".note" makes 45 characters. toHex() writes
    // lower case, hence "A" to "F" are refused.
    constexpr qsizetype DigestDigits = 40;
    const QLatin1String suffix(NoteSuffix);
    if (fileName.size() != DigestDigits + suffix.size() || !fileName.endsWith(suffix))
        return false;
    for (qsizetype i = 0; i < DigestDigits; ++i) {
        const char16_t c = fileName.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

QString CCropBackupNotes::notePathOf(const QString &photoPath)
{
    return notePathFor(absolute(photoPath));
}

std::optional<CCropBackupNotes::Note> CCropBackupNotes::noteOf(const QString &photoPath)
{
    const QString notePath = notePathOf(photoPath);
    if (!QFileInfo(notePath).isFile())
        return std::nullopt;
    return read(notePath);
}

void CCropBackupNotes::forget(const QString &photoPath)
{
    // Nothing is read here, so a note whose content read() would refuse can still be removed.
    Note note;
    note.photoPath = absolute(photoPath);
    note.notePath = notePathOf(photoPath);
    forget(note);
}

// Goes by notePath alone, so a note from located() still removes the file it was read from. A
// failure is only logged, and the note stays on disk.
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
    // split() gives at least one element, so first() is valid even for an empty file; its empty
    // path is refused just below.
    const QList<QByteArray> fields = content.split(Separator);
    Note note;
    note.notePath = notePath;
    note.photoPath = QString::fromUtf8(fields.first());
    // Hashing the stored path again must give this file's name. A note cut short inside the first
    // path, or copied under another name, fails here.
    const bool named = !note.photoPath.isEmpty() && QFileInfo(note.photoPath).isAbsolute()
                       && fileNameOf(notePathFor(note.photoPath)) == name;
    if (!named) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: not a note of ours" << name;
        return std::nullopt;
    }
    const QString folder = folderOf(note.photoPath);
    // With one field, "/p/a.jpg" leads to the backup "/p/Cropa.jpg".
    note.backupPath = fields.size() < 2 ? folder + QLatin1String("/Crop") + fileNameOf(note.photoPath)
                                        : QString::fromUtf8(fields.at(1));
    // A backup always lies beside its photo: a note naming any other file is none of ours.
    const QString backupName = fileNameOf(note.backupPath);
    if (!QFileInfo(note.backupPath).isAbsolute() || folderOf(note.backupPath) != folder || backupName.isEmpty()
        || backupName == QLatin1String(".") || backupName == QLatin1String("..") || backupName == fileNameOf(note.photoPath)) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: a note naming no backup beside its photo" << name;
        return std::nullopt;
    }
    // A field that cannot be read leaves its proof unset: such a note is never acted on, only dropped.
    for (qsizetype i = 2; i < fields.size(); ++i) {
        const QByteArray &text = fields.at(i);
        // Only the first space separates, so a proof's own spaces and those in an aside path stay
        // in the value. Without a space the value is empty and sets nothing. Unknown names are
        // passed over.
        const qsizetype space = text.indexOf(' ');
        const QByteArray key = text.left(space);
        const QByteArray value = space < 0 ? QByteArray() : text.mid(space + 1);
        if (key == BackupField)
            note.backup = CFileProof::fromText(value);
        else if (key == CutField)
            note.cut = CFileProof::fromText(value);
        else if (key == AsideField)
            note.asidePath = QString::fromUtf8(value);
    }
    // The aside file, like the backup, lies beside the photo and is neither of the two.
    const QString asideName = fileNameOf(note.asidePath);
    // A bad aside path costs only that field: the note is still returned, since its photo and
    // backup have already passed their checks.
    if (!note.asidePath.isEmpty()
        && (!QFileInfo(note.asidePath).isAbsolute() || folderOf(note.asidePath) != folder || asideName == fileNameOf(note.photoPath)
            || asideName == backupName || !asideName.startsWith(QLatin1String(".temp")))) {
        qCDebug(lcCropBackupNotes) << "CCropBackupNotes: a note naming an aside file that is none of ours" << name;
        note.asidePath.clear();
    }
    return note;
}

QList<CCropBackupNotes::Note> CCropBackupNotes::notes()
{
    QList<Note> found;
    // The pattern lets "x.note" through, but read() refuses it by name. Order follows the digests,
    // not the photos' paths, and a missing folder gives an empty list.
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
    // The copy keeps its proofs and its notePath, which is still hashed from the old photo path.
    // Drop such a note with forget(note): forget(photoPath) would hash the new path and look for
    // another file.
    Note moved = note;
    moved.photoPath = here + QLatin1Char('/') + fileNameOf(note.photoPath);
    moved.backupPath = here + QLatin1Char('/') + fileNameOf(note.backupPath);
    if (!note.asidePath.isEmpty())
        moved.asidePath = here + QLatin1Char('/') + fileNameOf(note.asidePath);
    return moved;
}

QList<CCropBackupNotes::Note> CCropBackupNotes::notesInFolder(const QString &folder)
{
    const QString wanted = absolute(folder);
    QList<Note> found;
    for (const Note &stored : notes()) {
        const Note note = located(stored);
        // Compared after locating, so the caller passes the folder's present path. The match is
        // exact: photos in subfolders are not included.
        if (folderOf(note.photoPath) == wanted)
            found << note;
    }
    return found;
}
