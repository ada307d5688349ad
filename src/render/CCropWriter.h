#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class CImageInfo;

// Writes a crop into the photo's own file, the one edit that changes a library file. The original is kept
// beside the photo as "Crop" + file name before anything is written, and the new file replaces the old one
// only once it is completely written, so the photo's bytes are never lost. The cropped photo keeps the
// original's metadata and colour profile.
class CCropWriter
{
public:
    enum RestoreResult { Restored, NoBackup, RestoreFailed };
    using RenameStep = std::function<bool(const QString &from, const QString &to)>;

    static QString backupPathFor(const QString &photoPath);
    // Makes the backup copy when there is none yet and checks it: byte for byte the photo when it was just
    // made, and readable as a picture. An existing backup is the original of an earlier crop and is kept.
    // *made tells whether this call made it.
    static bool ensureBackup(const QString &photoPath, QString *error = nullptr, bool *made = nullptr);
    // Puts the backup back in place of the photo as a swap that is undone on any failure: the photo is moved
    // to a temporary name, the backup takes its place, and only then the cropped file is removed. The
    // photo's bytes (cropped or original) are never lost. A photo missing from disk simply gets its backup
    // back. A backup that is not a readable picture is not put back, nor one in a library folder that is
    // not written into. rename is the step that moves a file
    // (QFile::rename when empty).
    static RestoreResult restoreBackup(const QString &photoPath, QString *error = nullptr, const RenameStep &rename = {});
    // Puts back the original of every photo still noted as cut (CCropBackupNotes): what the close does for
    // the photos of the edit set, for any photo a run left cut, whether it was killed, crashed or its photo
    // left the edit set. Returns how many were put back; *failures gets one sentence per photo left cut.
    static int restoreLeftBackups(QStringList *failures = nullptr);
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
    static QString freeTemporaryPath(const QString &folder);
    // A crop that stopped before its photo was cut keeps its note only while a backup stands beside the photo.
    static void forgetUnlessBackedUp(const QString &photoPath);
};
