#pragma once

#include <QString>
#include <QStringList>

// The photos whose original is kept right now as a crop backup beside them ("Crop" + file name): one small
// note per photo in the data folder's "CropBackups" folder. A note is written before the backup is made and
// removed once the original is back in place, so a run that is killed, crashes or is ended with the session
// leaves a note for every photo it left cut, and the next start puts those originals back. A file that only
// happens to be named like a backup is never taken for one.
class CCropBackupNotes
{
public:
    static QString folderPath();
    // Notes the photo by its absolute path (at once, atomically); a photo noted already stays noted once.
    // False, with *error saying why, when the note cannot be written.
    static bool note(const QString &photoPath, QString *error = nullptr);
    static void forget(const QString &photoPath);
    // Every photo noted, each once. A note that does not read back as the path it is named after (cut short,
    // written by something else) is skipped and left where it is.
    static QStringList notedPhotos();

private:
    static QString notePathFor(const QString &absolutePhotoPath);
};
