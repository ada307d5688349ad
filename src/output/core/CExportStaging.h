#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;

// Where an exported file is written before it is put in place. The staged file lies on the same disk as its
// target, so putting it in place is one rename: in the data folder's Working folder when the destination is
// on that disk, else in the destination folder under a short hidden name. Either way the staged name does not
// grow with the target's, so every name the disk allows can be exported.
//
// Staged files are recognisable as ours ("export-XXXXXX" in the Working folder, ".pelicanstone-XXXXXX" in a
// destination), and a destination folder is noted in the Working folder before the first file is staged in
// it, so what a killed run left behind is found and removed at the next start.
class CExportStaging
{
public:
    // A new, open, empty file for the target path, keeping its extension so readers and exiv2 know the kind;
    // removed when the object goes unless its auto-removal is turned off. Null, with *error, when none can
    // be made. beside forces the destination folder (for when a rename from the Working folder is refused).
    static std::unique_ptr<QTemporaryFile> create(const QString &targetPath, QString *error = nullptr,
                                                  bool beside = false);
    // Whether the path names a staged file (by its name alone).
    static bool isStagedName(const QString &fileName);
    // Removes the staged files an earlier run left and the notes of the folders they were in. Only files of
    // this user with a staged name are touched. Returns the removed paths.
    static QStringList removeStale();
};
