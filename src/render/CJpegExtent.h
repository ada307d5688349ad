#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// Where a JPEG file's picture ends, found by walking its own structure: the marker segments from the
// start-of-image marker on, each skipped whole by its length (so the end marker of a thumbnail inside an EXIF
// segment is never taken for the picture's), and the compressed data of every scan (a progressive picture has
// several) up to the marker that follows it. The picture is whole when the end-of-image marker follows its last
// scan. Whatever comes after that marker is not looked at: phones keep a motion photo's video there, other
// tools their own trailers, and a file's tail tells nothing about the picture before it.
// The walk reads each byte once at most, in large pieces, and trusts no length beyond what the file holds.
class CJpegExtent
{
public:
    enum class Picture {
        Whole,    // the end-of-image marker follows the last scan
        CutShort, // the file ends before the picture does: a copy broken off, a download cut short
        Damaged,  // the structure breaks off in a way no decoder reads (a second start marker, a bad length,
                  // the end marker before any scan); the decoder names the fault
        NotJpeg   // no start-of-image marker at the beginning
    };
    struct Result {
        Picture picture = Picture::NotJpeg;
        // The bytes the picture takes from the file's start, its end marker included; -1 unless whole.
        qint64 pictureBytes = -1;
    };

    // The device is read from its current position, which must be the file's start.
    static Result measure(QIODevice &device);
    // A regular file only: anything else (a fifo, a device behind a link) is not opened and is NotJpeg.
    static Result measureFile(const QString &path);
    static Result measureBytes(const QByteArray &bytes);
    // Whether the marker stands alone, without a length (TEM and the restart markers); every other marker
    // after the start-of-image one begins a segment whose length follows it.
    static bool standsAlone(quint8 marker);
};
