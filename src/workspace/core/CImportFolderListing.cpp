#include "workspace/core/CImportFolderListing.h"

#include <QDir>

QStringList CImportFolderListing::pictureFiles(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    // Without QDir::CaseSensitive the name filters ignore case, so a camera's "IMG_0001.JPG" is listed too.
    const QStringList names = dir.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                                             QStringLiteral("*.tiff")},
                                            QDir::Files, QDir::Unsorted);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths.append(dir.absoluteFilePath(name));
    return paths;
}
