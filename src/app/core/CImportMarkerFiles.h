#pragma once

#include <QString>
#include <QStringList>

// Markers are small plain files directly inside the data folder's "Import" folder whose whole text names a
// library folder there. Deleting libraries from the main window's menu deletes their markers once the
// libraries' folders are gone. A file there is a marker only by its content: any other (a photo the user
// put there, a long text, a link) is the user's and stays.
class CImportMarkerFiles
{
public:
    // Deletes the markers naming one of the folders that is no longer inside the Import folder; returns how
    // many. folderNames are the folders of the libraries that were to be deleted, read before the deletion:
    // a library the deletion left (cancelled, or failed) keeps its folder and so its marker.
    static int removeMarkersOfGoneFolders(const QString &importDirPath, const QStringList &folderNames);
};
