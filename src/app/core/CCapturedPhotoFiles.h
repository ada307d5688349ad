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
    // Copies the photo into the folder under its own file name and returns the copy's path; empty (with the
    // reason in *error) when the photo is missing, a file of that name is already there, or the copy fails.
    static QString copyIntoFolder(const QString &photoPath, const QString &folder, QString *error = nullptr);
    // Removes the photo once its copy exists with the same size; otherwise keeps it and returns false.
    static bool removeCopiedOriginal(const QString &photoPath, const QString &copyPath);
};
