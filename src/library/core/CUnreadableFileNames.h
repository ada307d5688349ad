#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files stored under a name that is not UTF-8 (written by another system, a camera, an old archive). Qt's
// folder listings leave them out without a word, and no path the program holds opens them: an import would
// drop such a photo silently. They are found here from the folder's raw names, to be named to the user.
class CUnreadableFileNames
{
public:
    // The photos (CPhotoFileTypes, by what their names' suffix reads as) in folder with such names, and with
    // subfolders those in every folder below it (links are not followed) and the folders with such names,
    // whose photos cannot be reached either. Each as its folder's path, "/" and the name made readable.
    static QStringList in(const QString &folder, bool subfolders);
    // The name with every byte that is not UTF-8 text, and every control character, written as "\xHH".
    static QString readable(const QByteArray &name);
};
