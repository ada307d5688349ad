#pragma once

#include "storage/CFileProof.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The photos whose original is kept right now as a crop backup beside them: one small note per photo in the
// data folder's "CropBackups" folder, naming the photo and its backup. A note is written before the backup is
// made and removed once the original is back in place, so a run that is killed, crashes or is ended with
// the session leaves a note for every photo it left cut, and the next start puts those originals back.
// Only the file a note names is ever taken for a backup: a file of the user's that only happens to be named
// like one ("Crop" + a photo's name) is never put back, moved or removed. Once the crop has written both,
// the note also holds the proof (CFileProof) of the backup and of the cut photo, so a name taken since by
// another file (a library deleted and imported again, a photo renamed in place of the cut one) is told
// apart from the files the crop wrote.
class CCropBackupNotes
{
public:
    struct Note {
        QString photoPath;  // absolute, as noted
        QString backupPath; // absolute, in the photo's folder
        QString notePath;   // the note itself, to remove once the original is back
        CFileProof backup;  // the backup as the crop made it; unset until the cut is written, and in old notes
        CFileProof cut;     // the cut photo as the crop wrote it
        // Where a restore moved the cut photo aside before it put the backup in its place (a hidden
        // ".temp.jpeg"); empty unless a restore began.
        QString asidePath;

        // Both files the crop wrote are known well enough to be checked before either is moved or removed.
        bool isProvable() const { return backup.isSet() && cut.isSet(); }
    };

    static QString folderPath();
    // Notes the photo and the file its original is kept in (at once, atomically), replacing what was noted
    // for the photo before. False, with *error saying why, when the note cannot be written.
    static bool note(const QString &photoPath, const QString &backupPath, QString *error = nullptr);
    // Writes the whole note (its proofs and aside file included) in place of what was noted for its photo.
    static bool write(const Note &note, QString *error = nullptr);
    // True for the name a note is kept under ("<40 hex digits>.note").
    static bool isNoteFileName(const QString &fileName);
    // Where the note of the photo is (or would be) kept.
    static QString notePathOf(const QString &photoPath);
    // The note of the photo, when it is noted.
    static std::optional<Note> noteOf(const QString &photoPath);
    static void forget(const QString &photoPath);
    static void forget(const Note &note);
    // Every note, each photo once. A note that does not read back as the path it is named after (cut short,
    // written by something else), or whose backup is not a file of the photo's own folder, is skipped and
    // left where it is. A note of an earlier version names the photo alone: its backup is "Crop" + the
    // photo's file name. Notes of earlier versions hold no proofs.
    static QList<Note> notes();
    static QStringList notedPhotos();
    // The note as it applies to this data folder. A data folder moved or copied under another home holds
    // notes that name the old home's library folders: like a library (CLibraryFolders::locateLibraryFolder),
    // a note whose folder lies outside this data folder names this data folder's "Import" folder of that
    // name, when there is one.
    static Note located(const Note &note);
    // The notes (as located) of the photos in the folder.
    static QList<Note> notesInFolder(const QString &folder);

private:
    static QString notePathFor(const QString &absolutePhotoPath);
    static std::optional<Note> read(const QString &notePath);
};
