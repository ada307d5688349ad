#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// What the metadata carry needs to know of a sidecar that exiv2 extracted ("*.exv"), read in the program:
// which of some EXIF tags of the first and the Exif directory it holds, and that it holds no IPTC data. It
// saves an exiv2 run per exported photo. It answers only where the sidecar is laid out exactly as exiv2 writes
// it and every length stays inside the file: a sidecar with IPTC data, a segment of another kind, a tag it has
// no number for or a length that runs past the end all leave the question to exiv2's own listing.
class CExvSidecarTags
{
public:
    // True when the answer is sure: then held gets the keys among asked ("Exif.Image.Make",
    // "Exif.Photo.FNumber", ...) that the sidecar holds, and the sidecar holds no IPTC data.
    static bool readWithoutIptc(const QByteArray &exv, const QStringList &asked, QSet<QString> *held);

    // The tag number of a key of the first ("Exif.Image.") or the Exif ("Exif.Photo.") directory that the
    // carry asks about; 0 for any other key.
    static quint16 tagNumber(const QString &key);
};
