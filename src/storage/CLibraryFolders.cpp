#include "storage/CLibraryFolders.h"

#include "storage/CDataFolder.h"
#include "storage/CXmlText.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Room is left for the " - <n>" a clashing name gets.
constexpr int MaxNameBytes = 240;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isInsideDataFolder(const QString &path)
{
    return cleanAbsolute(path).startsWith(cleanAbsolute(CDataFolder::getDataDirPath()) + QLatin1Char('/'));
}

// A path written on this or another system ("/" or "\\" between folders) without separators at its end.
QString withoutTrailingSeparators(const QString &path)
{
    QString clean = path;
    while (clean.size() > 1 && (clean.endsWith(QLatin1Char('/')) || clean.endsWith(QLatin1Char('\\'))))
        clean.chop(1);
    return clean;
}

qsizetype lastSeparatorIn(const QString &clean)
{
    return qMax(clean.lastIndexOf(QLatin1Char('/')), clean.lastIndexOf(QLatin1Char('\\')));
}

// The last part of such a path, and the path without it.
QString lastPart(const QString &path)
{
    const QString clean = withoutTrailingSeparators(path);
    return clean.mid(lastSeparatorIn(clean) + 1);
}

QString parentPart(const QString &path)
{
    const QString clean = withoutTrailingSeparators(path);
    return clean.left(qMax(lastSeparatorIn(clean), qsizetype(0)));
}
} // namespace

bool CLibraryFolders::isSafeLibraryName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (CXmlText::withoutControlCharacters(name) != name)
        return false;
    return name.toUtf8().size() <= MaxNameBytes;
}

QString CLibraryFolders::createLibraryFolder(const QString &name, QString *error)
{
    if (!isSafeLibraryName(name)) {
        setError(error, QStringLiteral("\"%1\" cannot be used as a library name")
                            .arg(CXmlText::withoutControlCharacters(name)));
        return QString();
    }
    const QString importDir = CDataFolder::getImportDirPath();
    QDir dir;
    if (!dir.mkpath(importDir)) {
        setError(error, QStringLiteral("Could not create the folder \"%1\"").arg(importDir));
        return QString();
    }
    for (int n = 1; n < 100000; ++n) {
        const QString candidate = importDir + QLatin1Char('/')
                                  + (n == 1 ? name : QStringLiteral("%1 - %2").arg(name).arg(n));
        if (entryExists(candidate))
            continue;
        if (!dir.mkdir(candidate)) {
            setError(error, QStringLiteral("Could not create the folder \"%1\"").arg(candidate));
            return QString();
        }
        return candidate;
    }
    setError(error, QStringLiteral("Too many libraries are named \"%1\"").arg(name));
    return QString();
}

bool CLibraryFolders::isRemovableLibraryFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString importDir = cleanAbsolute(CDataFolder::getImportDirPath());
    const QString target = cleanAbsolute(folder);
    if (!target.startsWith(importDir + QLatin1Char('/')) || target.size() <= importDir.size() + 1)
        return false;
    // Every step below "Import" must be a real folder: a link could lead anywhere on the disk.
    QString step = importDir;
    const QStringList parts = target.mid(importDir.size() + 1).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        step += QLatin1Char('/') + part;
        const QFileInfo info(step);
        if (info.isSymLink() || !info.isDir())
            return false;
    }
    const QString canonicalImport = QFileInfo(importDir).canonicalFilePath();
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
    return !canonicalImport.isEmpty() && canonicalTarget.startsWith(canonicalImport + QLatin1Char('/'));
}

bool CLibraryFolders::isWritableLibraryFolder(const QString &folder, QString *error)
{
    if (isRemovableLibraryFolder(folder))
        return true;
    setError(error, QStringLiteral("The library folder \"%1\" is not inside \"%2\": nothing is written into it")
                        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(CDataFolder::getImportDirPath())));
    return false;
}

bool CLibraryFolders::removeLibraryFolder(const QString &folder, QString *error)
{
    if (!folder.isEmpty() && !entryExists(folder))
        return true;
    if (!isRemovableLibraryFolder(folder)) {
        setError(error, QStringLiteral("The folder \"%1\" is not a library folder inside \"%2\" and was left in place")
                            .arg(folder, CDataFolder::getImportDirPath()));
        return false;
    }
    if (!CDataFolder::removeDirRecursively(folder)) {
        setError(error, QStringLiteral("The folder \"%1\" could not be deleted completely").arg(folder));
        return false;
    }
    return true;
}

QString CLibraryFolders::thumbnailPathOf(const QString &photoPath)
{
    const QFileInfo photo(photoPath);
    return photo.absolutePath() + QStringLiteral("/thumb/") + photo.fileName();
}

QString CLibraryFolders::locateLibraryFolder(const QString &storedFolder)
{
    if (storedFolder.isEmpty() || isInsideDataFolder(storedFolder))
        return storedFolder;
    // Outside this data folder: a copy of the data folder made under another home names the old home's
    // folders, and they may well still be there. The library is the copy's own folder of that name.
    const QString name = lastPart(storedFolder);
    if (!isSafeLibraryName(name))
        return storedFolder;
    const QString here = CDataFolder::getImportDirPath() + QLatin1Char('/') + name;
    if (!QFileInfo(here).isDir() || QFileInfo(here).isSymLink())
        return storedFolder;
    // A folder still there that is not in another data folder's "Import" is a library kept elsewhere on
    // purpose, whatever its name.
    if (QFileInfo(storedFolder).isDir() && lastPart(parentPart(storedFolder)) != QLatin1String("Import"))
        return storedFolder;
    return here;
}

QString CLibraryFolders::relocatedPath(const QString &storedPath, const QString &folder)
{
    if (storedPath.isEmpty() || folder.isEmpty())
        return storedPath;
    // Looked at from the end, without splitting: this runs for every photo at start.
    auto separatorBefore = [&storedPath](qsizetype end) {
        return qMax(storedPath.lastIndexOf(QLatin1Char('/'), end - 1), storedPath.lastIndexOf(QLatin1Char('\\'), end - 1));
    };
    const qsizetype fileStart = separatorBefore(storedPath.size()) + 1;
    if (fileStart <= 1)
        return storedPath;
    const QStringView file = QStringView(storedPath).mid(fileStart);
    const qsizetype parentStart = separatorBefore(fileStart - 1) + 1;
    const QStringView parent = QStringView(storedPath).mid(parentStart, fileStart - 1 - parentStart);
    const QString folderName = lastPart(folder);
    QString candidate;
    if (parent == folderName) {
        candidate = folder + QLatin1Char('/') + file.toString();
    } else if (parent == QLatin1String("thumb") && parentStart > 1) {
        const qsizetype libraryStart = separatorBefore(parentStart - 1) + 1;
        if (QStringView(storedPath).mid(libraryStart, parentStart - 1 - libraryStart) == folderName)
            candidate = folder + QStringLiteral("/thumb/") + file.toString();
    }
    // The usual case, a path inside the folder it names, needs no look at the disk. A path outside this data
    // folder names the old home's copy of the photo, which may still be there: the one in the folder wins.
    if (candidate.isEmpty() || candidate == storedPath)
        return storedPath;
    if (entryExists(storedPath) && (isInsideDataFolder(storedPath) || !entryExists(candidate)))
        return storedPath;
    return candidate;
}
