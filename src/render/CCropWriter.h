#pragma once

#include <QImage>
#include <QRect>
#include <QString>

class CImageInfo;

// Writes a crop into the photo's own file, the one edit that changes a library file. The original is kept
// beside the photo as "Crop" + file name before anything is written, and the new file replaces the old one
// only once it is completely written, so the photo's bytes are never lost.
class CCropWriter
{
public:
    static QString backupPathFor(const QString &photoPath);
    // Makes the backup copy when there is none yet and checks it: the same size as the photo when it was just
    // made, and readable as a picture. An existing backup is the original of an earlier crop and is kept.
    static bool ensureBackup(const QString &photoPath, QString *error = nullptr);
    // The crop band drawn on a preview of previewSize, in the pixels of a picture of imageSize.
    static QRect mapToImage(const QRect &cropRect, const QSize &previewSize, const QSize &imageSize);
    // Cuts the record's crop band out of the picture (which holds the photo at its own resolution, rotation
    // and flips already baked in) and writes it over the photo file. On any failure the picture and the file
    // stay as they were, the photo is marked uncropped and *error says why.
    static bool cropAndSaveImage(CImageInfo *info, QImage *image, QString *error = nullptr);
    // Writes the picture over the file through a temporary file in the same folder, in the format the
    // file name's suffix names.
    static bool writeImageAtomically(const QImage &image, const QString &path, QString *error = nullptr, int quality = -1);
};
