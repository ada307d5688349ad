/*
 * Lists a folder's own pictures without entering subfolders, leaving the order to the final sort.
 */
#include "workspace/core/CImportFolderListing.h"

#include "library/core/CNaturalOrder.h"
#include "library/core/CPhotoFileTypes.h"

#include <QDir>

QStringList CImportFolderListing::pictureFiles(const QString &folder)
{
    QDir dir(folder);
    // An empty path needs its own test because QDir takes it as the working directory.
    if (folder.isEmpty() || !dir.exists())
        return {};
    QStringList paths;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
        if (CPhotoFileTypes::isPhotoName(name))
            paths.append(dir.absoluteFilePath(name));
    }
    CNaturalOrder::sortPaths(paths);
    return paths;
}
