#include "storage/CWorkingFiles.h"

#include "storage/CBoundedParallel.h"
#include "storage/CCropBackupNotes.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "storage/CSettingsFileRepair.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

namespace {
const QLatin1String WorkingDirPrefix("copy-");

bool isOurs(const QFileInfo &info)
{
    return !info.isSymLink() && info.ownerId() == ::getuid();
}

// An atomic save writes "<name>.XXXXXX" (six letters or digits) beside its target and renames it over the
// target at the end. Matched by hand: the start runs this beside every photo list, side by side.
bool isInterruptedSaveOf(const QString &entryName, const QString &targetName)
{
    constexpr qsizetype SuffixLength = 6;
    if (entryName.size() != targetName.size() + 1 + SuffixLength || !entryName.startsWith(targetName)
        || entryName.at(targetName.size()) != QLatin1Char('.'))
        return false;
    for (qsizetype i = entryName.size() - SuffixLength; i < entryName.size(); ++i) {
        const char16_t c = entryName.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

// The folder is walked unsorted and only for names of the right length: the start looks beside every photo
// list, one per library and up to 100,000 of them.
QStringList removeInterruptedSaves(const QString &targetPath)
{
    QStringList removed;
    const QFileInfo target(targetPath);
    QDirIterator entries(target.absolutePath(), {target.fileName() + QStringLiteral(".??????")},
                         QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (isInterruptedSaveOf(entry.fileName(), target.fileName()) && entry.isFile() && isOurs(entry)
            && QFile::remove(entry.absoluteFilePath()))
            removed.append(entry.absoluteFilePath());
    }
    return removed;
}
// A crop note is rewritten atomically too: a run killed meanwhile leaves "<note>.XXXXXX" in the notes' folder.
QStringList removeInterruptedNoteWrites()
{
    constexpr qsizetype SaveSuffixLength = 7; // ".XXXXXX"
    QStringList removed;
    QDirIterator entries(CCropBackupNotes::folderPath(), {QStringLiteral("*.note.??????")},
                         QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        const QString target = entry.fileName().chopped(SaveSuffixLength);
        if (CCropBackupNotes::isNoteFileName(target) && isInterruptedSaveOf(entry.fileName(), target) && entry.isFile()
            && isOurs(entry) && QFile::remove(entry.absoluteFilePath()))
            removed.append(entry.absoluteFilePath());
    }
    return removed;
}

// A lock file holds its owner's process id on its first line; an empty or cut-short one names none.
bool namesNoProcess(const QString &lockPath)
{
    QFile lock(lockPath);
    if (!lock.open(QIODevice::ReadOnly))
        return false;
    bool isNumber = false;
    const qint64 pid = lock.readLine(32).trimmed().toLongLong(&isNumber);
    return !isNumber || pid <= 0;
}
} // namespace

QString CWorkingFiles::workingDirPath()
{
    return CDataFolder::getDataDirPath() + QStringLiteral("/Working");
}

std::unique_ptr<QTemporaryDir> CWorkingFiles::newWorkingDir(QString *error)
{
    if (!QDir().mkpath(workingDirPath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder \"%1\"").arg(workingDirPath());
        return nullptr;
    }
    auto folder = std::make_unique<QTemporaryDir>(workingDirPath() + QLatin1Char('/') + WorkingDirPrefix + QStringLiteral("XXXXXX"));
    if (!folder->isValid()) {
        if (error)
            *error = folder->errorString();
        return nullptr;
    }
    return folder;
}

QStringList CWorkingFiles::removeStale()
{
    QStringList removed;
    const QRegularExpression workingDir(QStringLiteral("^%1[A-Za-z0-9]{6}$").arg(WorkingDirPrefix));
    const QDir working(workingDirPath());
    for (const QFileInfo &entry : working.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (workingDir.match(entry.fileName()).hasMatch() && isOurs(entry)
            && CDataFolder::removeDirRecursively(entry.absoluteFilePath()))
            removed.append(entry.absoluteFilePath());
    }

    QStringList targets = CSettingsFileRepair::settingsFilePaths();
    for (const QString &settings : std::as_const(targets)) {
        const QString lockPath = settings + QStringLiteral(".lock");
        if (!QFileInfo::exists(lockPath) || !isOurs(QFileInfo(lockPath)))
            continue;
        if (namesNoProcess(lockPath)) {
            // Killed between creating the lock and writing its owner: nothing tells QLockFile whose it is, and
            // it would keep it for its whole stale time. Only this instance runs on these files now.
            if (QFile::remove(lockPath))
                removed.append(lockPath);
        } else {
            // QLockFile removes a lock whose process has ended; a live one is left alone.
            QLockFile lock(lockPath);
            // Judged by its process only: a lock of a long save that is still running is never taken.
            lock.setStaleLockTime(0);
            if (lock.tryLock(0)) {
                lock.unlock();
                removed.append(lockPath);
            }
        }
    }
    targets.append(CDataFolder::getRootXMLFilePath());
    for (const QString &target : std::as_const(targets))
        removed << removeInterruptedSaves(target);
    removed << removeInterruptedNoteWrites();

    // Every library folder is looked into, side by side: one folder after the other took most of a large
    // catalogue's start.
    QStringList libraries;
    QDirIterator imports(CDataFolder::getImportDirPath(), QDir::Dirs | QDir::NoDotAndDotDot);
    while (imports.hasNext())
        libraries.append(imports.next());
    const QList<QStringList> removedBeside = CBoundedParallel::map(libraries, [](const QString &library) {
        return isOurs(QFileInfo(library)) ? removeInterruptedSaves(CImageListFile::imageListPath(library)) : QStringList();
    });
    for (const QStringList &paths : removedBeside)
        removed << paths;
    return removed;
}
