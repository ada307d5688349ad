#pragma once

#include <QString>

class QFile;
class QFileDevice;
class QImageWriter;

// Why a write into a file failed, in the system's words, for every writer of the program (catalogue, export,
// crop, camera roll). Qt names a write that stopped part way through, as one does at a file size limit
// (ulimit -f) or on a disk that filled, "Unknown error": the file standing at the size limit is named
// "File too large" (EFBIG), a disk without room "No space left on device" (ENOSPC).
class CWriteFailure
{
public:
    static QString reason(const QFileDevice &file);
    // Why a file that a writer reporting no failure (exiv2, the PDF writer) left short was cut: "File too
    // large" or "No space left on device"; the empty text when neither explains it.
    static QString cutShortReason(const QString &path);
    // A picture encoded straight into the file: the encoder's own reason, or the file's when the write failed.
    static QString reason(const QImageWriter &writer, const QFileDevice &file);
    // Why QFile::copy of the source to the path failed. The copy removes its half-written file and says only
    // "Failure to write block": a source larger than the file size limit, or than the room left on the
    // copy's disk, is named as such.
    static QString reasonOfCopy(const QFile &source, const QString &copyPath);
};
