#pragma once

#include <QString>
#include <QStringList>

// Moving a webcam photo on from the "webcam" folder into a library: the copy is checked before the original
// goes, and only the photo that was copied goes, so a failed copy or a second photo waiting in the folder is
// never lost.
class CCapturedPhotoFiles
{
public:
    // The paths of the list that name existing files, in order: only those are handed on.
    static QStringList existingFiles(const QStringList &paths);
    // Why a path given as a photo cannot be taken: it is a folder, not a regular file, or gone.
    static QString notAPhotoText(const QString &photoPath);
    // Copies the photo into the folder under its own file name and returns the copy's path; empty (with the
    // reason in *error) when the photo is missing or no file, the folder is no library folder inside "Import", a file of
    // that name is already there, or the copy fails.
    static QString copyIntoFolder(const QString &photoPath, const QString &folder, QString *error = nullptr);
    // Removes the photo once its copy exists with the same size; otherwise keeps it and returns false.
    static bool removeCopiedOriginal(const QString &photoPath, const QString &copyPath);
    // Writes the thumbnail of a photo of a library into the library's "thumb" folder under the photo's file
    // name, its longer side 200 pixels, as the import does. Returns its path; empty (with *error) when the
    // photo cannot be read or the thumbnail cannot be written.
    static QString writeLibraryThumbnail(const QString &photoPath, QString *error = nullptr);
    // A library's description counting one photo more: the leading number grows by one and the other words
    // follow, one blank apart ("3 Photo(s)" gives "4 Photo(s)"). A description that does not start with a
    // number is the user's own text and is kept as it is.
    static QString descriptionWithOneMorePhoto(const QString &description);
};
