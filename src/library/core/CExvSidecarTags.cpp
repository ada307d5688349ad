/*
 * Walks the segments of an exiv2 sidecar held in memory and tells which of the asked EXIF tags its
 * two directories list. readWithoutIptc() first turns down keys without a number, then collects
 * the Exif segment while giving up on segments it does not know, and last lets TiffBytes read the
 * directories. False means undecided, not absent, so the caller must get the answer another way.
 * Only tag numbers are compared; of the values, just the pointer to the Exif directory is used.
 */
#include "library/core/CExvSidecarTags.h"

#include <QHash>

namespace {
// The tags the export may fill in, or fits to the new picture, by their exiv2 names.
const QHash<QString, quint16> &knownTags()
{
    // No number in the table is 0, which lets tagNumber() return 0 for an unknown key. A key added
    // here must belong to one of the two directories, because readWithoutIptc() looks up whatever
    // does not begin with "Exif.Image." in the Exif one.
    static const QHash<QString, quint16> tags{
        {QStringLiteral("Exif.Image.Make"), 0x010F},
        {QStringLiteral("Exif.Image.Model"), 0x0110},
        {QStringLiteral("Exif.Image.Orientation"), 0x0112},
        {QStringLiteral("Exif.Image.XResolution"), 0x011A},
        {QStringLiteral("Exif.Image.YResolution"), 0x011B},
        {QStringLiteral("Exif.Image.ResolutionUnit"), 0x0128},
        {QStringLiteral("Exif.Image.DateTime"), 0x0132},
        {QStringLiteral("Exif.Image.Artist"), 0x013B},
        {QStringLiteral("Exif.Image.Copyright"), 0x8298},
        {QStringLiteral("Exif.Photo.ExposureTime"), 0x829A},
        {QStringLiteral("Exif.Photo.FNumber"), 0x829D},
        {QStringLiteral("Exif.Photo.ExposureProgram"), 0x8822},
        {QStringLiteral("Exif.Photo.ISOSpeedRatings"), 0x8827},
        {QStringLiteral("Exif.Photo.DateTimeOriginal"), 0x9003},
        {QStringLiteral("Exif.Photo.DateTimeDigitized"), 0x9004},
        {QStringLiteral("Exif.Photo.ExposureBiasValue"), 0x9204},
        {QStringLiteral("Exif.Photo.MaxApertureValue"), 0x9205},
        {QStringLiteral("Exif.Photo.MeteringMode"), 0x9207},
        {QStringLiteral("Exif.Photo.Flash"), 0x9209},
        {QStringLiteral("Exif.Photo.FocalLength"), 0x920A},
        {QStringLiteral("Exif.Photo.UserComment"), 0x9286},
        {QStringLiteral("Exif.Photo.PixelXDimension"), 0xA002},
        {QStringLiteral("Exif.Photo.PixelYDimension"), 0xA003},
    };
    return tags;
}

// The entry of the first directory whose value is the offset of the Exif directory, counted from
// the start of the TIFF data.
constexpr quint16 ExifDirectoryPointer = 0x8769;
// More entries than any camera writes in one directory: a count beyond it is damage, not data.
constexpr int MaxEntries = 1000;

// A TIFF structure as it stands in the sidecar's Exif segment; every read is checked against its end.
class TiffBytes
{
public:
    explicit TiffBytes(const QByteArray &bytes) : m_bytes(bytes) {}

    // Must succeed before any other read, since it sets the byte order they use. The number 42
    // confirms the order: the bytes 00 2A give 42 under "MM" but would give 10752 if read as "II".
    bool readOrder()
    {
        if (m_bytes.size() < 8)
            return false;
        if (m_bytes.startsWith("II"))
            m_little = true;
        else if (m_bytes.startsWith("MM"))
            m_little = false;
        else
            return false;
        quint32 magic = 0;
        return u16(2, &magic) && magic == 42;
    }

    // The position is 64 bits wide, so adding to an offset near the 32-bit limit cannot wrap round
    // and pass the check. On false, value is left as it was.
    bool u16(qint64 at, quint32 *value) const
    {
        if (at < 0 || at + 2 > m_bytes.size())
            return false;
        const auto *b = reinterpret_cast<const uchar *>(m_bytes.constData() + at);
        *value = m_little ? quint32(b[0] | (b[1] << 8)) : quint32((b[0] << 8) | b[1]);
        return true;
    }

    bool u32(qint64 at, quint32 *value) const
    {
        if (at < 0 || at + 4 > m_bytes.size())
            return false;
        // Each byte is widened before the shift; as an int, a top byte of 0x80 or more would
        // overflow when shifted by 24.
        const auto *b = reinterpret_cast<const uchar *>(m_bytes.constData() + at);
        *value = m_little ? (quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24)
                          : (quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]));
        return true;
    }

    // The tag numbers of the directory at offset, and where the Exif directory is when it points to one.
    bool readDirectory(quint32 offset, QSet<quint16> *tags, quint32 *exifDirectory) const
    {
        quint32 count = 0;
        // A directory is a two-byte count, 12 bytes per entry and a four-byte offset of the next
        // one, which is not followed here. At offset 8 with 3 entries the data must reach 8 + 2 +
        // 36 + 4 = 50 bytes.
        if (!u16(offset, &count) || count > MaxEntries || qint64(offset) + 2 + 12 * qint64(count) + 4 > m_bytes.size())
            return false;
        for (quint32 i = 0; i < count; ++i) {
            const qint64 entry = qint64(offset) + 2 + 12 * qint64(i);
            quint32 tag = 0;
            quint32 value = 0;
            if (!u16(entry, &tag) || !u32(entry + 8, &value))
                return false;
            tags->insert(quint16(tag));
            if (tag == ExifDirectoryPointer && exifDirectory)
                *exifDirectory = value;
        }
        return true;
    }

private:
    // A reference, not a copy: the byte array must outlive this object.
    const QByteArray &m_bytes;
    bool m_little = true;
};

// Segment lengths are big-endian whatever order the TIFF data inside uses. Nothing is checked
// here, so the caller must make sure that both bytes exist.
quint32 bigEndian16(const QByteArray &bytes, qint64 at)
{
    return quint32(uchar(bytes.at(at))) << 8 | uchar(bytes.at(at + 1));
}
} // namespace

quint16 CExvSidecarTags::tagNumber(const QString &key)
{
    return knownTags().value(key, 0);
}

bool CExvSidecarTags::readWithoutIptc(const QByteArray &exv, const QStringList &asked, QSet<QString> *held)
{
    // The literal is split because the E of "Exiv2" is a hex digit and would be drawn into the
    // escape before it. The headers below give their lengths so that their zero bytes count.
    static const QByteArray start("\xff\x01" "Exiv2", 7);
    static const QByteArray exifHeader("Exif\0\0", 6);
    static const QByteArray xmpHeader("http://ns.adobe.com/xap/1.0/\0", 29);
    for (const QString &key : asked) {
        if (tagNumber(key) == 0)
            return false;
    }
    if (!exv.startsWith(start))
        return false;
    QByteArray exif;
    qint64 at = start.size();
    // Each round moves on by at least four bytes, so the walk ends at the end marker or gives up
    // when the data runs out.
    for (;;) {
        if (at + 2 > exv.size() || uchar(exv.at(at)) != 0xff)
            return false;
        const uchar marker = uchar(exv.at(at + 1));
        if (marker == 0xd9) // the end
            break;
        if (at + 4 > exv.size())
            return false;
        const quint32 length = bigEndian16(exv, at + 2);
        // The length counts its own two bytes, so less than 2 is damage and would make length - 2
        // wrap round. With at = 7 and length 10, the body is the 8 bytes from 11 and the next
        // segment starts at 19.
        if (length < 2 || at + 2 + qint64(length) > exv.size())
            return false;
        const QByteArray body = exv.mid(at + 4, length - 2);
        if (marker == 0xe1 && body.startsWith(exifHeader)) {
            if (!exif.isEmpty())
                return false; // a second Exif segment: exiv2 would know which counts
            // Offsets in the TIFF data count from behind this header, so it is cut off to make
            // them positions in exif.
            exif = body.mid(exifHeader.size());
        } else if (marker == 0xe1 && body.startsWith(xmpHeader)) {
            // XMP holds no EXIF tag and no IPTC dataset.
        } else if (marker != 0xfe) { // a comment is neither
            return false;             // IPTC (APP13) or something this reading does not know
        }
        at += 2 + length;
    }
    // Reached only when no segment was refused. Without EXIF data the empty set is a sure answer;
    // a failure further down also leaves it empty, so held counts only when true is returned.
    held->clear();
    if (exif.isEmpty())
        return true;
    TiffBytes tiff(exif);
    quint32 first = 0;
    if (!tiff.readOrder() || !tiff.u32(4, &first))
        return false;
    QSet<quint16> imageTags;
    quint32 exifDirectory = 0;
    if (!tiff.readDirectory(first, &imageTags, &exifDirectory))
        return false;
    QSet<quint16> photoTags;
    // Without a pointer the photo tags stay empty and their keys count as not held. Passing null
    // keeps a pointer inside the Exif directory from being followed.
    if (imageTags.contains(ExifDirectoryPointer) && !tiff.readDirectory(exifDirectory, &photoTags, nullptr))
        return false;
    for (const QString &key : asked) {
        const QSet<quint16> &tags = key.startsWith(QLatin1String("Exif.Image.")) ? imageTags : photoTags;
        if (tags.contains(tagNumber(key)))
            held->insert(key);
    }
    return true;
}
