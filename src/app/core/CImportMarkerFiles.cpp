#include "app/core/CImportMarkerFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcImportMarkerFiles, "pelicanstone.app", QtWarningMsg)

namespace {
// Markers hold one folder name; anything larger is not one and is not read whole.
constexpr qint64 MaxMarkerBytes = 4096;

QFileInfoList markerFiles(const QString &importDirPath)
{
    return QDir(importDirPath).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QString markerText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(MaxMarkerBytes)).trimmed();
}
} // namespace

int CImportMarkerFiles::removeMarkersOfGoneFolders(const QString &importDirPath, const QStringList &folderNames)
{
    const QDir import(importDirPath);
    int removed = 0;
    for (const QFileInfo &marker : markerFiles(importDirPath)) {
        // A link is never a marker of ours, whatever it leads to; nor is a file too large to be one.
        if (marker.isSymLink() || marker.size() > MaxMarkerBytes)
            continue;
        const QString folder = markerText(marker.absoluteFilePath());
        // The text is one folder name: a path or a name with a separator names nothing here.
        if (folder.isEmpty() || folder.contains(QLatin1Char('/')) || folder == QLatin1String(".")
            || folder == QLatin1String("..") || !folderNames.contains(folder))
            continue;
        if (QFileInfo::exists(import.filePath(folder)) || QFileInfo(import.filePath(folder)).isSymLink())
            continue;
        if (QFile::remove(marker.absoluteFilePath()))
            ++removed;
        else
            qCDebug(lcImportMarkerFiles) << "CImportMarkerFiles::removeMarkersOfGoneFolders: a marker could not be deleted";
    }
    return removed;
}
