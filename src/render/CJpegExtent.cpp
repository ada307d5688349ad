#include "render/CJpegExtent.h"

#include "storage/CRegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <cstring>

namespace {
constexpr quint8 MarkerStart = 0xFF;
constexpr quint8 StuffedZero = 0x00;
constexpr quint8 StartOfImage = 0xD8;
constexpr quint8 EndOfImage = 0xD9;
constexpr quint8 StartOfScan = 0xDA;

bool isRestart(quint8 marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// The device's bytes in large pieces, so the scans' compressed data (nearly all of a photo) is searched a
// piece at a time rather than byte by byte.
class PieceReader
{
public:
    explicit PieceReader(QIODevice &device) : m_device(device), m_start(device.pos()) {}

    // The bytes taken from the device so far.
    qint64 consumed() const { return m_piecePos + m_at - m_start; }

    bool next(quint8 *byte)
    {
        if (m_at >= m_piece.size() && !refill())
            return false;
        *byte = quint8(m_piece.at(m_at++));
        return true;
    }

    // Moves on to the next 0xFF byte, which is then the next one read; false at the end of the device.
    bool moveToMarkerStart()
    {
        for (;;) {
            if (m_at < m_piece.size()) {
                const char *from = m_piece.constData() + m_at;
                const void *found = std::memchr(from, MarkerStart, size_t(m_piece.size() - m_at));
                if (found) {
                    m_at += static_cast<const char *>(found) - from;
                    return true;
                }
            }
            if (!refill())
                return false;
        }
    }

    // Passes over count bytes; false when the device ends first. A device that can seek is never read for it.
    bool skip(qint64 count)
    {
        const qint64 inPiece = qMin<qint64>(count, m_piece.size() - m_at);
        m_at += inPiece;
        count -= inPiece;
        if (count == 0)
            return true;
        if (!m_device.isSequential()) {
            const qint64 target = m_piecePos + m_piece.size() + count;
            if (target > m_device.size() || !m_device.seek(target))
                return false;
            m_piecePos = target;
            m_piece.clear();
            m_at = 0;
            return true;
        }
        while (count > 0) {
            if (!refill())
                return false;
            const qint64 taken = qMin<qint64>(count, m_piece.size());
            m_at = taken;
            count -= taken;
        }
        return true;
    }

private:
    static constexpr qint64 PieceSize = 256 * 1024;

    bool refill()
    {
        m_piecePos += m_piece.size();
        m_piece = m_device.read(PieceSize);
        m_at = 0;
        return !m_piece.isEmpty();
    }

    QIODevice &m_device;
    const qint64 m_start;
    qint64 m_piecePos = m_start; // the device position of the piece's first byte
    QByteArray m_piece;
    qsizetype m_at = 0;
};

// The next marker: any bytes before its 0xFF are passed over, as decoders do, and so is a run of fill bytes
// (0xFF) before it. A stuffed zero (FF 00) is data, not a marker; in a scan's compressed data the restart
// markers are data too. False when the device ends first.
bool nextMarker(PieceReader &reader, bool inScan, quint8 *marker)
{
    for (;;) {
        if (!reader.moveToMarkerStart())
            return false;
        quint8 byte = 0;
        do {
            if (!reader.next(&byte))
                return false;
        } while (byte == MarkerStart);
        if (byte == StuffedZero || (inScan && isRestart(byte)))
            continue;
        *marker = byte;
        return true;
    }
}

CJpegExtent::Result ended(CJpegExtent::Picture picture, qint64 pictureBytes = -1)
{
    return CJpegExtent::Result{picture, pictureBytes};
}
} // namespace

bool CJpegExtent::standsAlone(quint8 marker)
{
    return marker == 0x01 || isRestart(marker);
}

CJpegExtent::Result CJpegExtent::measure(QIODevice &device)
{
    PieceReader reader(device);
    quint8 first = 0;
    quint8 second = 0;
    if (!reader.next(&first) || !reader.next(&second) || first != MarkerStart || second != StartOfImage)
        return ended(Picture::NotJpeg);
    bool scanSeen = false;
    // The marker that ended the last scan's data, still to be handled.
    bool markerPending = false;
    quint8 marker = 0;
    for (;;) {
        if (!markerPending && !nextMarker(reader, false, &marker))
            return ended(Picture::CutShort);
        markerPending = false;
        if (marker == EndOfImage)
            return scanSeen ? ended(Picture::Whole, reader.consumed()) : ended(Picture::Damaged);
        if (marker == StartOfImage)
            return ended(Picture::Damaged);
        if (standsAlone(marker))
            continue;
        quint8 high = 0;
        quint8 low = 0;
        if (!reader.next(&high) || !reader.next(&low))
            return ended(Picture::CutShort);
        // The length counts its own two bytes.
        const int length = high << 8 | low;
        if (length < 2)
            return ended(Picture::Damaged);
        if (!reader.skip(length - 2))
            return ended(Picture::CutShort);
        if (marker == StartOfScan) {
            scanSeen = true;
            if (!nextMarker(reader, true, &marker))
                return ended(Picture::CutShort);
            markerPending = true;
        }
    }
}

CJpegExtent::Result CJpegExtent::measureFile(const QString &path)
{
    QFile file;
    if (CRegularFile::openForReading(&file, path) != CRegularFile::Opened)
        return ended(Picture::NotJpeg);
    return measure(file);
}

CJpegExtent::Result CJpegExtent::measureBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return ended(Picture::NotJpeg);
    return measure(buffer);
}
