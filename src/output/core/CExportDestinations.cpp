/*
 * Turns a destination number into a list caption or a folder path, looked up afresh on each call.
 * Only the chosen folder is stored, under one settings key that reading and writing share.
 */
#include "output/core/CExportDestinations.h"

#include "storage/CAppSettings.h"
#include "storage/CDataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
// Indexed by the Destination value, so order and number must match the enum, whose last value
// gives count().
const char *const Captions[] = {
    "Default Output folder", "User folder", "My Documents folder", "My Pictures folder", "Desktop", "Specific folder...",
};

const QString SettingsGroup = QStringLiteral("APPSETTINGS");
const QString FolderKey = QStringLiteral("OutputFolder");

// The user's standard folder, or one of that name in the home folder where the desktop names none.
QString standardFolder(QStandardPaths::StandardLocation location, const QString &fallbackName)
{
    const QString path = QStandardPaths::writableLocation(location);
    // Qt can answer with the home folder itself for an unconfigured place; that counts as none.
    // Cleaning both paths keeps a trailing slash from hiding the match.
    if (!path.isEmpty() && QDir::cleanPath(path) != QDir::cleanPath(QDir::homePath()))
        return path;
    // The path is only composed here; the folder may not exist yet.
    return QDir::home().filePath(fallbackName);
}
} // namespace

QString CExportDestinations::caption(int destination)
{
    // Keeps the index inside the array: -1 or 6 gives an empty string.
    if (destination < 0 || destination >= count())
        return QString();
    return QLatin1String(Captions[destination]);
}

QString CExportDestinations::folder(int destination)
{
    switch (destination) {
    case DefaultOutputFolder: return CDataFolder::getExportDirPath();
    case UserFolder: return QDir::homePath();
    case DocumentsFolder: return standardFolder(QStandardPaths::DocumentsLocation, QStringLiteral("Documents"));
    case PicturesFolder: return standardFolder(QStandardPaths::PicturesLocation, QStringLiteral("Pictures"));
    case Desktop: return standardFolder(QStandardPaths::DesktopLocation, QStringLiteral("Desktop"));
    case SpecificFolder: return rememberedFolder();
    default: return QString();
    }
}

QString CExportDestinations::rememberedFolder()
{
    return CAppSettings::getAppSetting(SettingsGroup, FolderKey);
}

bool CExportDestinations::rememberFolder(const QString &folder)
{
    return CAppSettings::setAppSetting(SettingsGroup, FolderKey, folder);
}
