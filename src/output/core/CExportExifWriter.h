#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class CImageInfo;

// What writing the EXIF tags of one exported file gave: ok, or a sentence naming the photo and the reason.
// An ok result may still hold a sentence: the metadata was written with a value left out, named there.
struct CExifWriteResult
{
    bool ok = false;
    QString message;
};

// Adds a photo's EXIF values to the file it was exported to, with the external exiv2 program. The values are
// handed over as separate program arguments, never through a shell, so any text a camera or a user put in a
// tag reaches the file literally.
class CExportExifWriter
{
public:
    // The EXIF Flash code of the flash text the EXIF reader stored, or -1 for a text it does not know.
    static int flashCode(const QString &flashText);
    // The EXIF MeteringMode code of the metering text (255, "other", when no rule matches).
    static int meteringCode(const QString &meteringText);
    // The value as an exact "numerator/denominator" fraction, as EXIF rationals are written.
    static QString rationalText(double value);
    // The full exiv2 argument list for the exported file, with "--" before the file.
    static QStringList arguments(const CImageInfo &info, const QSize &exportedSize, const QString &file);
    // Gives the exported file the metadata of the photo it was made from (sourceFile: all EXIF with the maker
    // notes, IPTC, XMP and the JPEG comment, fitted to the exported picture: upright, its pixel size, no stale
    // thumbnail), exactly as the photo holds it. The record's values, which the reader took from the photo as
    // text ("23.3 mm" for 2333/100, a comment's first line), go only into the tags the photo has no value for.
    // With an empty sourceFile only the record's values are written. Runs exiv2 and waits for it: blocking, so run it from a worker thread. A failure names the photo
    // and gives exiv2's whole report; the source is never changed.
    static CExifWriteResult writeCarrying(const QString &exportedFile, const QString &sourceFile,
                                          const CImageInfo &info, const QSize &exportedSize, int timeoutMs = 30000);
    // The same, carrying the metadata of the record's own photo file (CImageInfo::getFilePath).
    static CExifWriteResult write(const QString &exportedFile, const CImageInfo &info, const QSize &exportedSize,
                                  int timeoutMs = 30000);
};
