#pragma once

#include "render/CPixelLimit.h"

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QString>

class QImageReader;

// Reads photo files for rendering, the one place every photo is decoded: preview, thumbnails, print and
// export all see the same upright picture. A photo tagged as turned (EXIF orientation) is turned upright
// here, once; its ICC colour profile stays on the image. A missing, truncated, absurdly large or non-image file
// gives a null image and a sentence the user can read; it never gives a half-decoded picture.
class CPhotoReader
{
public:
    // The most pixels a photo may have, the renderer's own limit. Well above the largest camera sensors; a
    // file that claims more is refused before anything is allocated for it.
    static constexpr qint64 MaxPixels = CPixelLimit::MaxPixels;

    // The upright picture of the file, decoded straight to decodeSize (upright too) when that is valid (JPEG
    // then decodes at a reduced scale, which is much faster for large photos).
    static QImage read(const QString &path, const QSize &decodeSize = QSize(), QString *error = nullptr);
    // True when path is a regular file or a link to one. Anything else (a folder, a device, a named pipe) is
    // refused before it is opened: reading a pipe or a terminal waits for a writer that may never come.
    static bool isRegularFile(const QString &path);
    // The sentence for a path that exists but is not a regular file; empty for a regular or missing one.
    static QString notAFileReason(const QString &path);
    // The upright pixel size from the file's header, without decoding; invalid when the file is not a picture.
    static QSize pixelSize(const QString &path);
    // Turns and mirrors the picture as a file's orientation says, keeping its colour profile.
    static void orient(QImage *image, QImageIOHandler::Transformations orientation);
    // True when a JPEG file ends before its picture does, as a copy cut short does (CJpegExtent): the JPEG
    // decoder would fill what is missing with grey instead of failing. Data after a whole picture (a motion
    // photo's video) is no fault.
    static bool isTruncatedJpeg(const QString &path);
    // The same for a JPEG file's whole bytes.
    static bool isTruncatedJpegData(const QByteArray &bytes);
    // Raises Qt's decoder memory limit so photos up to MaxPixels can be decoded; idempotent, called by read().
    static void allowLargePhotos();

private:
    // The reader turns the picture upright as it decodes; sizes it reports and is given are the file's own.
    static void prepare(QImageReader &reader);
    static bool turnsSideways(QImageReader &reader);
};
