/*
 * Opens a uniquely named file for each export target and, at a later start, finds and deletes
 * those that were left behind. create() picks the place and, for a destination folder, first
 * writes a small note file holding that folder's path. removeStale() sweeps the Working folder,
 * then each folder a note names. Both sides depend on the same prefixes and name pattern. The
 * sweep cannot tell a file still being written from a leftover, so it has to run before any
 * create().
 */
#include "output/core/CExportStaging.h"

#include "output/core/CExportNaming.h"
#include "storage/CWorkingFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String WorkingPrefix("export-");
const QLatin1String BesidePrefix(".pelicanstone-");
const QLatin1String FolderNotePrefix("export-folder-");

QRegularExpression stagedPattern(const QString &prefix)
{
    // The six characters stand where create() puts "XXXXXX", and the extension limit of five
    // equals the longest that CExportNaming::extensionOf() returns. Escaping matters because
    // BesidePrefix begins with a dot.
    return QRegularExpression(QStringLiteral("^%1[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{1,5})?$").arg(QRegularExpression::escape(prefix)));
}

bool sameDisk(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    // A path that cannot be examined counts as another disk, which sends create() to the
    // destination folder.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 && ::stat(QFile::encodeName(b).constData(), &second) == 0
        && first.st_dev == second.st_dev;
}

bool isOurs(const QFileInfo &info)
{
    // isFile() follows links, so a link to a regular file would pass without the second test.
    return info.isFile() && !info.isSymLink() && info.ownerId() == ::getuid();
}

QString folderNotePath(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return CWorkingFiles::workingDirPath() + u'/' + FolderNotePrefix + QString::fromLatin1(hash);
}

// Notes the folder before anything is staged in it: a file staged and then orphaned by a kill is always
// in a folder the next start looks into.
bool noteFolder(const QString &folder, QString *error)
{
    // Workers may stage into one folder at the same time; the lock makes the check and the write
    // one step.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    const QString note = folderNotePath(folder);
    if (QFileInfo::exists(note))
        return true;
    // The note appears only at commit(), so one that exists holds the whole path.
    QSaveFile file(note);
    if (!file.open(QIODevice::WriteOnly) || file.write(folder.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("cannot note the folder in \"%1\" (%2)")
                         .arg(QDir::toNativeSeparators(CWorkingFiles::workingDirPath()), file.errorString());
        return false;
    }
    return true;
}

void removeStaged(const QString &folder, const QString &prefix, QStringList *removed)
{
    const QRegularExpression pattern = stagedPattern(prefix);
    const QFileInfoList entries = QDir(folder).entryInfoList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // The wildcard alone is too wide: "export-folder-" notes also fit "export-*", but after
        // the six letters "folder" comes a "-", which the pattern refuses.
        if (pattern.match(entry.fileName()).hasMatch() && isOurs(entry) && QFile::remove(entry.absoluteFilePath()))
            removed->append(entry.absoluteFilePath());
    }
}
} // namespace

std::unique_ptr<QTemporaryFile> CExportStaging::create(const QString &targetPath, QString *error, bool beside)
{
    const QFileInfo target(targetPath);
    const QString folder = target.absolutePath();
    const QString extension = CExportNaming::extensionOf(target.fileName());
    const QString suffix = extension.isEmpty() ? QString() : u'.' + extension;
    const QString working = CWorkingFiles::workingDirPath();

    QString templateName;
    // The Working folder is made first, since sameDisk() needs it to exist.
    if (!beside && QDir().mkpath(working) && sameDisk(working, folder)) {
        templateName = working + u'/' + WorkingPrefix + QStringLiteral("XXXXXX") + suffix;
    } else {
        if (!QDir().mkpath(working) || !noteFolder(folder, error))
            return nullptr;
        templateName = folder + u'/' + BesidePrefix + QStringLiteral("XXXXXX") + suffix;
    }
    auto file = std::make_unique<QTemporaryFile>(templateName);
    if (!file->open()) {
        if (error)
            *error = QStringLiteral("cannot write into \"%1\": %2")
                         .arg(QDir::toNativeSeparators(QFileInfo(templateName).path()), file->errorString());
        return nullptr;
    }
    return file;
}

bool CExportStaging::isStagedName(const QString &fileName)
{
    // The pattern is anchored at both ends, so a name with a folder in front of it does not match.
    return stagedPattern(WorkingPrefix).match(fileName).hasMatch() || stagedPattern(BesidePrefix).match(fileName).hasMatch();
}

QStringList CExportStaging::removeStale()
{
    QStringList removed;
    const QString working = CWorkingFiles::workingDirPath();
    removeStaged(working, WorkingPrefix, &removed);
    static const QRegularExpression notePattern(QStringLiteral("^%1[0-9a-f]{16}$").arg(FolderNotePrefix));
    for (const QFileInfo &note : QDir(working).entryInfoList({FolderNotePrefix + u'*'}, QDir::Files)) {
        if (!notePattern.match(note.fileName()).hasMatch() || !isOurs(note))
            continue;
        QFile file(note.absoluteFilePath());
        // A folder path, nothing more: a note that is not one is removed without being followed.
        const QString folder = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(64 * 1024)) : QString();
        file.close();
        if (QDir::isAbsolutePath(folder) && !folder.contains(u'\n'))
            removeStaged(folder, BesidePrefix, &removed);
        // Deleted after the sweep, so a start that is cut short still finds the note next time.
        QFile::remove(note.absoluteFilePath());
    }
    return removed;
}
