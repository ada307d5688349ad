#pragma once

#include "library/core/CPhotoImport.h"

#include <QList>
#include <QString>

// What becomes of the files of the device-import program's camera roll that an import could not take in.
// A file that is itself the trouble (unreadable, no picture) is moved out of the camera roll into a folder of
// the data folder, so the next batch does not offer it again and the user is told about it once; a file left
// out for another reason (the disk was full, the import was stopped) waits in the camera roll for the next one.
class CCameraRollIntake
{
public:
    // The folder inside the data folder that receives them.
    static QString setAsideDirPath();

    struct SetAside
    {
        QList<CImportSkip> moved;   // source is the place in the camera roll, reason why it was left out
        QList<CImportSkip> waiting; // still in the camera roll
    };
    // Moves every bad file of the list that lies in the camera roll into setAsideDirPath(), under its own name
    // or "<name>-<n>.<suffix>" when that is taken; a file that cannot be moved waits with the others.
    static SetAside setAsideBadFiles(const QList<CImportSkip> &skipped, const QString &cameraRoll);

    // What the user is told about a camera-roll import: empty when every photo of the camera roll went in.
    static QString report(const CImportOutcome &outcome, const SetAside &setAside);
    // What the user is told when a batch from the device is left in the camera roll because the user stayed
    // with the photos being edited.
    static QString waitingWhileEditingReport();
};
