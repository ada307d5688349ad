#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

// The program's own scratch files: working copies of settings and project files live in a folder of the
// data folder (never the system's temporary folder, which other programs share), and whatever a killed or
// crashed run left behind is removed at the next start.
class CWorkingFiles
{
public:
    // "Working" in the data folder.
    static QString workingDirPath();

    // A new private folder in the working folder, removed when the object goes; null (with *error) when it
    // cannot be made.
    static std::unique_ptr<QTemporaryDir> newWorkingDir(QString *error = nullptr);

    // Removes what an earlier run left: folders of the working folder made by newWorkingDir, the temporary
    // files an interrupted atomic save leaves beside the program's data and settings files and its crop
    // notes, and settings locks whose process has ended. Only entries that match the program's own name
    // patterns and belong to this user are touched, and only in the program's own folders. Returns the
    // removed paths.
    static QStringList removeStale();
};
