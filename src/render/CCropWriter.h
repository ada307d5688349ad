#pragma once

#include "storage/CCropBackupNotes.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CImageInfo;

// Writes a crop into the photo's own file, the one edit that changes a library file. The original is kept
// beside the photo before anything is written, as "Crop" + file name or, when a file of that name is already
// there, under the first free name like it, and noted (CCropBackupNotes); the new file replaces the old one
// only once it is completely written, so the photo's bytes are never lost. The cropped photo keeps the
// original's metadata, colour profile and, for a JPEG, its quality. The note also holds the proof of the
// backup and of the cut photo (CFileProof), and every restore acts only while both files are still those.
class CCropWriter
{
public:
    enum RestoreResult {
        Restored,
        NoBackup,
        RestoreFailed,
        // The files the note names are no longer (or cannot be shown to be) those the crop wrote: the note
        // is dropped, nothing is moved or removed, and the error says where the original may be.
        NotProven
    };
    using RenameStep = std::function<bool(const QString &from, const QString &to)>;

    // The name a crop keeps the photo's original under when that name is free: "Crop" + the photo's file
    // name. A file of that name the crop did not make and note is the user's and is never taken for one.
    static QString backupPathFor(const QString &photoPath);
    // The file that holds the photo's original while the photo is cut: the one its note names
    // (CCropBackupNotes). Empty for a photo no crop noted.
    static QString notedBackupPathFor(const QString &photoPath);
    // Puts the noted backup back in place of the photo as a swap that is undone on any failure: the photo is
    // moved to a temporary name, the backup takes its place, and only then the cropped file is removed. The
    // photo's bytes (cropped or original) are never lost. A photo missing from disk simply gets its backup
    // back. A photo no crop noted has no backup, whatever files stand beside it: nothing is touched. A
    // backup that is not a readable picture is not put back, nor one in a library folder that is not
    // written into. Before anything is moved the backup and the photo are checked against the note's
    // proofs, by content; should either have changed (or the note hold none), the result is NotProven, and so
    // it is when something other than a file (a folder, a fifo) took the backup's name. A photo that still
    // holds the original's bytes was never replaced (the crop stopped before its last step): the backup, when
    // proven to be its copy, is removed with the note, and the result is NoBackup. The name the
    // cut photo is moved aside to is noted first, so a run killed between the moves leaves nothing behind
    // that the next start cannot recognise and remove. rename is the step that moves a file (QFile::rename
    // when empty).
    static RestoreResult restoreBackup(const QString &photoPath, QString *error = nullptr, const RenameStep &rename = {});
    // Puts back the original of every photo still noted as cut (CCropBackupNotes): what the close does for
    // the photos of the edit set, for any photo a run left cut, whether it was killed, crashed or its photo
    // left the edit set. A note made in a data folder since moved or copied to another home names the
    // photo in this data folder's library of that name. A note that can never be acted on from this data
    // folder (its library is not one of this data folder's) is dropped, with a sentence saying where the
    // original is kept. Returns how many were put back; *failures gets one sentence per photo left cut.
    // The close has no one to tell: it passes KeepUnprovenForTheStart, and a note whose files are not the
    // crop's own is left alone for the next start, which names it and drops it.
    enum UnprovenNotes { DropUnproven, KeepUnprovenForTheStart };
    static int restoreLeftBackups(QStringList *failures = nullptr, UnprovenNotes unproven = DropUnproven);
    // Before a library folder goes (its library deleted): the original of every photo there still noted as
    // cut is put back when its files are the crop's own, and every such note is dropped, so no note outlives
    // its folder and acts on files a later import puts under the same names. Returns how many were put
    // back; *failures gets one sentence per crop that was not.
    static int settleLibraryFolder(const QString &folder, QStringList *failures = nullptr);
    // The crop band drawn on a preview of previewSize, in the pixels of a picture of imageSize.
    static QRect mapToImage(const QRect &cropRect, const QSize &previewSize, const QSize &imageSize);
    // Cuts the record's crop band out of the picture (which holds the photo at its own resolution, rotation
    // and flips already baked in) and writes it over the photo file. On any failure the picture and the file
    // stay as they were, the photo is marked uncropped and *error says why. A photo whose file is marked
    // read-only, or that lies in a library folder outside the program's own (see
    // CLibraryFolders::isWritableLibraryFolder), is not rewritten and nothing is written beside it.
    static bool cropAndSaveImage(CImageInfo *info, QImage *image, QString *error = nullptr);
    // The same, writing the photo file at path (the record's own file path as the photo's entry knows it).
    static bool cropAndSaveImageTo(CImageInfo *info, QImage *image, const QString &path, QString *error = nullptr);
    // Writes the picture over the file through a temporary file in the same folder, in the format the
    // file name's suffix names, with the colour profile the picture carries. With a metadataSource, the new
    // file also gets that file's metadata (EXIF, IPTC, XMP), fitted to the picture: upright and its size.
    static bool writeImageAtomically(const QImage &image, const QString &path, QString *error = nullptr, int quality = -1,
                                     const QString &metadataSource = QString());

private:
    // The photo's original, kept and noted before the photo is cut.
    struct KeptOriginal {
        bool ok = false;
        QString backupPath;
        bool madeBackup = false; // this crop made the backup (and its note)
        CCropBackupNotes::Note note; // what is noted, the backup's proof included
    };
    // What stands at the paths a note names, read before anything is moved.
    struct NoteCheck {
        bool backupIsFile = false;
        bool backupIsOther = false; // a folder, a fifo or a link stands under the backup's name
        bool backupProven = false;  // the backup is the copy the crop made
        bool photoExists = false;
        bool photoIsCut = false;    // the photo is the file the crop wrote
        // The photo holds the original's bytes: the cut never took its place (a crop stopped before its last
        // step), or the backup already took it (a restore cut short).
        bool photoIsOriginal = false;
        bool asideIsCut = false;    // the aside file is the cut photo a restore moved there
    };
    static NoteCheck check(const CCropBackupNotes::Note &note);
    static RestoreResult restoreChecked(const CCropBackupNotes::Note &note, const NoteCheck &found, QString *error,
                                        const RenameStep &rename);
    // Checks the notes' files side by side, then restores them one by one.
    static int restoreAll(const QList<CCropBackupNotes::Note> &notes, QStringList *failures,
                          UnprovenNotes unproven = DropUnproven);
    // The note names a backup that is no longer (or cannot be shown to be) the crop's own, or a photo that
    // is not the cut: nothing of it may be moved.
    static bool isUnproven(const CCropBackupNotes::Note &note, const NoteCheck &found);
    // Drops a note whose files are not the crop's own, with the sentence the user reads.
    static RestoreResult dropUnproven(const CCropBackupNotes::Note &note, const NoteCheck &found, QString *error);
    static bool writeImageAtomically(const QImage &image, const QString &path, QString *error, int quality,
                                     const QString &metadataSource,
                                     const std::function<bool(const QString &staged)> &beforeReplace);
    static KeptOriginal keepOriginal(const QString &photoPath, QString *error);
    // A backup made by a crop that then stopped: the photo is unchanged, so the copy and its note go.
    static void dropBackup(const KeptOriginal &kept, const QString &photoPath);
    // The first of "Crop<name>", "Crop<base> (2).<suffix>", ... that names nothing yet; empty when none is free.
    static QString freeBackupPath(const QString &photoPath);
    static QString freeTemporaryPath(const QString &folder);
    static RestoreResult restoreNoted(const CCropBackupNotes::Note &note, QString *error, const RenameStep &rename);

public:
    // restoreBackup in two steps, so many photos are checked side by side (the check reads both files whole)
    // while the moves still follow one another: checkRestore reads the note and the files and moves nothing;
    // restoreChecked acts on what it found, as restoreBackup would have.
    struct CheckedRestore {
        std::optional<CCropBackupNotes::Note> note;
        NoteCheck found;
    };
    static CheckedRestore checkRestore(const QString &photoPath);
    static RestoreResult restoreChecked(const CheckedRestore &checked, QString *error = nullptr);
};
