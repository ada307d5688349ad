#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reads photo files for rendering. A missing, truncated or non-image file gives a null image and a sentence
// the user can read; it never gives a half-decoded picture.
class CPhotoReader
{
public:
    // The picture of the file, decoded straight to decodeSize when that is valid (JPEG then decodes at a
    // reduced scale, which is much faster for large photos).
    static QImage read(const QString &path, const QSize &decodeSize = QSize(), QString *error = nullptr);
    // The pixel size from the file's header, without decoding; invalid when the file is not a picture.
    static QSize pixelSize(const QString &path);
    // True when a JPEG file ends without its end-of-image marker, as a copy cut short does.
    static bool isTruncatedJpeg(const QString &path);
};
