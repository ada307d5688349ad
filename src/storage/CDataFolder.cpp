/*
 * Joins fixed names to the user's data location, and creates or deletes folder trees. Many getters
 * only build a string and touch no disk, but the template and damaged-copies ones create their
 * folder and the camera roll one tests for it. The settings getters pass their path through
 * CSessionSettingsFiles, which may name another file. At start the root comes first, then its
 * subfolders, and the catalogue last.
 */
#include "storage/CDataFolder.h"

#include "storage/CCatalogueFile.h"
#include "storage/CSessionSettingsFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcDataFolder, "pelicanstone.storage", QtWarningMsg)

namespace {
QString inData(const char *name)
{
    return CDataFolder::getDataDirPath() + QLatin1Char('/') + QLatin1String(name);
}

bool makeMissingDir(const QString &path, bool withParents)
{
    QDir dir;
    // mkdir() reports failure for a folder that already exists, so without this test every start
    // after the first would stop early.
    if (dir.exists(path))
        return true;
    return withParents ? dir.mkpath(path) : dir.mkdir(path);
}
} // namespace

QString CDataFolder::getDataDirPath()
{
    // Qt adds no organisation or application name to the generic location, so programs with
    // different names get the same folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/Pelicanstone");
}

QString CDataFolder::getTemplateDirPath()
{
    const QString path = getTemplateDirPathNoCreate();
    // mkpath() also succeeds when the folder is there already. Callers must test for the empty
    // result before appending: "" + "/a" would name a file at the root.
    if (!QDir().mkpath(path))
        return QString();
    return path;
}

QString CDataFolder::getTemplateDirPathNoCreate() { return inData("Template"); }

QString CDataFolder::getCameraRollDirPathNoCreate() { return inData("CameraRoll"); }
QString CDataFolder::getCacheImageDirPath() { return inData("CacheImage"); }

QString CDataFolder::getCameraRollDirPath()
{
    const QString path = getCameraRollDirPathNoCreate();
    return QFileInfo(path).isDir() ? path : QString();
}

QString CDataFolder::getImportDirPath() { return inData("Import"); }
QString CDataFolder::getExportDirPath() { return inData("Export"); }
QString CDataFolder::getWebcamDirPath() { return inData("webcam"); }
QString CDataFolder::getRootXMLFilePath() { return inData("Pelicanstone.xml"); }
QString CDataFolder::getDamagedCopiesDirPath()
{
    const QString path = inData("Damaged");
    QDir().mkpath(path);
    return path;
}
QString CDataFolder::getImageWatermarkDirPath() { return inData("ImageWatermark"); }
QString CDataFolder::getFrameDirPath() { return inData("Frame"); }
// Settings files found damaged at start are not written in this session: their stand-ins are used instead.
QString CDataFolder::getPresetsFilePath() { return CSessionSettingsFiles::fileFor(inData("presets.ini")); }
QString CDataFolder::getWatermarkSettingsFilePath() { return CSessionSettingsFiles::fileFor(inData("watermarkSettings.ini")); }
QString CDataFolder::getAppSettingsFilePath() { return CSessionSettingsFiles::fileFor(inData("appsettings.ini")); }

QStringList CDataFolder::imageWatermarkCategories()
{
    // These strings are the folder names on disk as well: changing one makes a new folder at the
    // next start and leaves the old one in place.
    return {QStringLiteral("My Pictures"), QStringLiteral("Clip Art"), QStringLiteral("Custom Frame"),
            QStringLiteral("Food and Dining"), QStringLiteral("Sports"), QStringLiteral("Holidays"),
            QStringLiteral("Business"), QStringLiteral("Special Occasions"), QStringLiteral("Stamps"),
            QStringLiteral("Symbols")};
}

void CDataFolder::createPelicanstoneRootDirStructureIfNecessary()
{
    // The user's data folder itself may not exist yet on a fresh account, so the root gets its parents.
    if (!makeMissingDir(getDataDirPath(), true)) {
        qCDebug(lcDataFolder) << "CDataFolder::createPelicanstoneRootDirStructureIfNecessary: cannot create" << getDataDirPath();
        return;
    }
    // The root exists by now, so one level is enough. A failure here ends the setup before the
    // frame folder and the catalogue.
    for (const QString &path : {getImportDirPath(), getExportDirPath(), getImageWatermarkDirPath()}) {
        if (!makeMissingDir(path, false)) {
            qCDebug(lcDataFolder) << "CDataFolder::createPelicanstoneRootDirStructureIfNecessary: cannot create" << path;
            return;
        }
    }
    for (const QString &category : imageWatermarkCategories()) {
        const QString path = getImageWatermarkDirPath() + QLatin1Char('/') + category;
        if (!makeMissingDir(path, true)) {
            qCDebug(lcDataFolder) << "CDataFolder::createPelicanstoneRootDirStructureIfNecessary: cannot create" << path;
            // Leaves only the category loop: the frame folder and the catalogue are still
            // attempted.
            break;
        }
    }
    if (!makeMissingDir(getFrameDirPath(), true)) {
        qCDebug(lcDataFolder) << "CDataFolder::createPelicanstoneRootDirStructureIfNecessary: cannot create" << getFrameDirPath();
        return;
    }
    if (!CCatalogueFile::createRootXMLIfNecessary())
        qCDebug(lcDataFolder) << "CDataFolder::createPelicanstoneRootDirStructureIfNecessary: cannot create the catalogue";
}

bool CDataFolder::removeDirRecursively(const QString &dirPath)
{
    const QFileInfo root(dirPath);
    // Must come before exists(), which follows links: a link to a vanished folder would otherwise
    // count as gone and stay behind.
    if (root.isSymLink())
        return QFile::remove(dirPath);
    QDir dir(dirPath);
    if (!dir.exists())
        return true;
    // Hidden and System bring in dot files, fifos and broken links; anything left unlisted would
    // make the final rmdir() fail.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::DirsFirst);
    for (const QFileInfo &entry : entries) {
        const bool removed = (entry.isDir() && !entry.isSymLink())
                                 ? removeDirRecursively(entry.absoluteFilePath())
                                 : QFile::remove(entry.absoluteFilePath());
        // Stops at the first failure; what was deleted before it stays deleted.
        if (!removed)
            return false;
    }
    return QDir().rmdir(dirPath);
}
