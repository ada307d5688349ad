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

bool CImportMarkerFiles::removeMarkerFor(const QString &importDirPath, const QString &libraryFolderName)
{
    if (libraryFolderName.isEmpty())
        return false;
    for (const QFileInfo &marker : markerFiles(importDirPath)) {
        if (markerText(marker.absoluteFilePath()) == libraryFolderName)
            return QFile::remove(marker.absoluteFilePath());
    }
    return false;
}

void CImportMarkerFiles::removeAllMarkers(const QString &importDirPath)
{
    for (const QFileInfo &marker : markerFiles(importDirPath)) {
        if (!QFile::remove(marker.absoluteFilePath()))
            qCDebug(lcImportMarkerFiles) << "CImportMarkerFiles::removeAllMarkers: cannot delete" << marker.absoluteFilePath();
    }
}
