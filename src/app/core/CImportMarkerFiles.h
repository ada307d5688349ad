#pragma once

#include <QString>

// The plain files directly inside the data folder's "Import" folder are markers whose whole text names a
// library folder. Deleting libraries from the main window's menu deletes their markers.
class CImportMarkerFiles
{
public:
    // Deletes the first marker, in listing order, whose trimmed text is the folder name. False when none is.
    static bool removeMarkerFor(const QString &importDirPath, const QString &libraryFolderName);
    // Deletes every plain file directly inside the folder; sub-folders (the libraries) stay.
    static void removeAllMarkers(const QString &importDirPath);
};
