#include "CCameraRollWriter.h"

#include "library/core/CNaturalOrder.h"
#include "library/core/CPhotoFileTypes.h"
#include "library/core/CPhotoImport.h"
#include "library/core/CUnreadableFileNames.h"
#include "storage/CDataFolder.h"
#include "storage/CWriteFailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// Opens a photo for reading only when it is a regular file, without following a link in its last step:
// what was found on the card is what is read, even when its entry was swapped for a link since, and a pipe
// named like a photo never blocks the read.
bool openPhoto(const QString &path, QFile *file, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno == ELOOP ? QStringLiteral("it is a link") : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("not a regular file");
        return false;
    }
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file->errorString();
        return false;
    }
    return true;
}

// Why a link is left. root: the folder searched (its canonical path), empty for a source named alone.
QString linkReason(const QFileInfo &link, const QString &root)
{
    const QString target = link.canonicalFilePath();
    if (!link.exists() || target.isEmpty())
        return QStringLiteral("a link that leads nowhere (a loop, or its file is gone)");
    const QString shownTarget = CCameraRollWriter::printable(target);
    if (!root.isEmpty() && target.startsWith(root + QLatin1Char('/')))
        return QStringLiteral("a link to \"%1\", not followed: only the files themselves are copied").arg(shownTarget);
    if (root.isEmpty())
        return QStringLiteral("a link to \"%1\", not followed: only what is on the card is copied").arg(shownTarget);
    return QStringLiteral("a link to \"%1\", outside \"%2\", not followed: only what is on the card is copied")
        .arg(shownTarget, CCameraRollWriter::printable(root));
}

// Sorts one entry (not a folder) into the batch. A link is left, never followed. root as for linkReason.
void classify(const QFileInfo &entry, const QString &root, CCameraRollWriter::Batch *batch)
{
    const QString path = entry.absoluteFilePath();
    auto leave = [&](const QString &reason, bool photoStays = false) { batch->left.append({path, reason, photoStays}); };
    if (!CPhotoFileTypes::isPhotoName(entry.fileName())) {
        leave(QStringLiteral("not a photo (Pelicanstone takes files whose suffix holds %1)")
                  .arg(CPhotoFileTypes::words().join(QStringLiteral(", "))));
        return;
    }
    if (hasControlCharacter(entry.fileName())) {
        leave(QStringLiteral("its name holds a line break or another control character"), true);
        return;
    }
    if (entry.isSymLink()) {
        leave(linkReason(entry, root));
        return;
    }
    if (!entry.isFile()) {
        leave(QStringLiteral("not a regular file"));
        return;
    }
    if (entry.size() == 0) {
        leave(QStringLiteral("the file is empty"));
        return;
    }
    QFile file;
    QString error;
    if (!openPhoto(path, &file, &error)) {
        leave(QStringLiteral("the file cannot be read (%1)").arg(error), true);
        return;
    }
    batch->photos.append(path);
}

// Copies source into a hidden file of the camera roll that no import takes (its name holds no photo
// suffix); returns its path, or empty with *error.
QString writeIncomingCopy(const QString &cameraRoll, const QString &source, QString *error)
{
    QFile in;
    if (!openPhoto(source, &in, error))
        return QString();
    for (int n = 0;; ++n) {
        QFile out(QStringLiteral("%1/.incoming-%2-%3.part").arg(cameraRoll).arg(QCoreApplication::applicationPid()).arg(n));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (out.exists())
                continue;
            *error = out.errorString();
            return QString();
        }
        char buffer[64 * 1024];
        qint64 read = 0;
        while ((read = in.read(buffer, sizeof buffer)) > 0) {
            if (out.write(buffer, read) != read)
                break;
        }
        const bool whole = read == 0 && out.flush() && out.size() == in.size();
        if (!whole) {
            *error = read < 0 ? in.errorString() : CWriteFailure::reason(out);
            out.remove();
            return QString();
        }
        return out.fileName();
    }
}

// Gives the whole copy its name in one step that fails when the name exists (link()): a name is taken by
// whoever creates it first, never checked and then taken. "<name>-<n>.<suffix>" when the name is taken.
bool placeUnderFreeName(const QString &incoming, const QString &cameraRoll, const QFileInfo &name, QString *error)
{
    const QByteArray from = QFile::encodeName(incoming);
    for (int n = 0;; ++n) {
        const QString target = n == 0 ? cameraRoll + QLatin1Char('/') + name.fileName()
                                      : QStringLiteral("%1/%2-%3.%4").arg(cameraRoll, name.completeBaseName()).arg(n).arg(name.suffix());
        if (::link(from.constData(), QFile::encodeName(target).constData()) == 0)
            return true;
        if (errno != EEXIST) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
}

} // namespace

CCameraRollWriter::Batch CCameraRollWriter::findPhotos(const QStringList &sources, SourceLinks sourceLinks)
{
    Batch batch;
    for (const QString &source : sources) {
        QFileInfo info(source);
        if (info.isSymLink()) {
            if (sourceLinks == LeaveSourceLinks || !info.exists()) {
                batch.left.append({info.absoluteFilePath(), linkReason(info, QString())});
                continue;
            }
            // The user named the link: what it points to is what they chose.
            info = QFileInfo(info.canonicalFilePath());
        }
        if (!info.isDir()) {
            if (!info.exists())
                batch.left.append({info.absoluteFilePath(), QStringLiteral("there is no such file or folder")});
            else
                classify(info, QString(), &batch);
            continue;
        }
        const QString root = info.canonicalFilePath();
        // A list of folders still to search rather than a recursion: a card may be nested arbitrarily deep.
        QStringList folders{info.absoluteFilePath()};
        QStringList found;
        while (!folders.isEmpty()) {
            const QDir folder(folders.takeFirst());
            if (!folder.isReadable()) {
                batch.left.append({folder.absolutePath(), QStringLiteral("the folder cannot be read"), true});
                continue;
            }
            const QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo &entry : entries) {
                if (entry.isDir() && !entry.isSymLink()) {
                    folders.append(entry.absoluteFilePath());
                } else if (entry.isDir()) {
                    batch.left.append({entry.absoluteFilePath(), QStringLiteral("a link to a folder, not followed")});
                } else {
                    Batch one;
                    classify(entry, root, &one);
                    found += one.photos;
                    batch.left += one.left;
                }
            }
        }
        // The folder listings above leave out names that are not UTF-8 without a word: such photos, and
        // the folders that may hold some, stay on the card and are named, lest the card be wiped with them.
        for (const QString &unreadable : CUnreadableFileNames::in(info.absoluteFilePath(), true))
            batch.left.append({unreadable, CPhotoImport::unreadableNameReason(), true});
        // The order the application takes them in: by name, as every road in does.
        CNaturalOrder::sortPaths(found);
        batch.photos.append(found);
    }
    return batch;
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

int CCameraRollWriter::copyPhotos(const QStringList &photos, QList<Left> *failures)
{
    const QString cameraRoll = CDataFolder::getCameraRollDirPathNoCreate();
    int copied = 0;
    for (const QString &photo : photos) {
        QString error;
        // The application removes the camera roll once it has taken everything in; a copy begun just then
        // loses its folder and is made again.
        bool placed = false;
        for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
            if (!QDir().mkpath(cameraRoll)) {
                error = QStringLiteral("the camera roll \"%1\" cannot be created").arg(cameraRoll);
                break;
            }
            const QString incoming = writeIncomingCopy(cameraRoll, photo, &error);
            if (incoming.isEmpty())
                continue;
            placed = placeUnderFreeName(incoming, cameraRoll, QFileInfo(photo), &error);
            QFile::remove(incoming);
        }
        if (placed)
            ++copied;
        else
            failures->append({photo, QStringLiteral("it could not be copied (%1)").arg(error), true});
    }
    return copied;
}

QString CCameraRollWriter::printable(const QString &path)
{
    QString text;
    for (const QChar c : path) {
        if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}
