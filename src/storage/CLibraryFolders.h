#pragma once

#include <QString>

// The folders of libraries and albums inside the data folder's "Import" folder. A library's name becomes
// its folder's name and the catalogue names the folder a deletion removes, so both are checked here: a name
// must be one plain folder name, and only a real folder below "Import" is ever deleted.
class CLibraryFolders
{
public:
    // True for a name usable as one folder name: not blank, not "." or "..", no "/" or "\", no control
    // characters, and short enough for any file system.
    static bool isSafeLibraryName(const QString &name);
    // Creates a new, empty folder for a library under "Import": the name itself, or "<name> - 2",
    // "<name> - 3"... when a folder of that name exists, so two libraries never share a folder.
    // Returns its path, or the empty text with *error when the name is unsafe or no folder could be made.
    static QString createLibraryFolder(const QString &name, QString *error = nullptr);
    // True when the path is a folder strictly inside "Import" reached without passing a symbolic link.
    static bool isRemovableLibraryFolder(const QString &folder);
    // Writes into a library folder keep to the rule deletion keeps: only a real folder inside "Import" is
    // written into. False, with *error saying why, for any other folder (a catalogue entry may name one
    // anywhere on the disk); such a library is shown read-only.
    static bool isWritableLibraryFolder(const QString &folder, QString *error = nullptr);
    // Deletes a library folder with everything in it. A folder that is already gone counts as deleted;
    // a folder outside "Import" (or reached through a symbolic link) is refused and left as it is.
    static bool removeLibraryFolder(const QString &folder, QString *error = nullptr);
    // The thumbnail the import wrote for a photo of a library: the same file name in the "thumb" folder
    // beside the photo.
    static QString thumbnailPathOf(const QString &photoPath);

    // Where a library's folder is now. The catalogue names folders by their whole path, which a data folder
    // restored or copied under another home does not have: a stored folder outside this data folder (gone,
    // or still there under the old home) whose name is a folder of this data folder's "Import" is that one.
    // Otherwise the stored path as it is.
    static QString locateLibraryFolder(const QString &storedFolder);
    // A path a photo list stored for one of the library's photos or thumbnails, in the folder the library is in
    // now: a photo "<anywhere>/<folder's name>/<file>" is "<folder>/<file>" and a thumbnail
    // "<anywhere>/<folder's name>/thumb/<file>" is "<folder>/thumb/<file>" when nothing is at the stored path,
    // or when the stored path is outside this data folder and the folder holds the file. Any other path
    // stays as it is.
    static QString relocatedPath(const QString &storedPath, const QString &folder);
};
