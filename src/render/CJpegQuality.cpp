#include "render/CJpegQuality.h"

#include "render/CJpegExtent.h"

#include "storage/CRegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>

namespace {
// The luminance table of the JPEG standard (Annex K) that libjpeg scales by its quality, row by row.
constexpr quint16 StandardLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,  69,  56,
    14, 17, 22, 29, 51,  87,  80,  62,  18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Where each value of a DQT segment (stored in zigzag order) belongs in the natural order.
constexpr int NaturalOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr quint8 MarkerStart = 0xFF;
constexpr quint8 StartOfImage = 0xD8;
constexpr quint8 EndOfImage = 0xD9;
constexpr quint8 StartOfScan = 0xDA;
constexpr quint8 DefineQuantisationTables = 0xDB;

// A file whose headers take more segments than this is not one we estimate: every segment is read once.
constexpr int MostSegments = 4096;
// Fill bytes (0xFF) allowed before a marker; the standard allows any number, no writer uses many.
constexpr int MostFillBytes = 64;

bool readByte(QIODevice &device, quint8 *byte)
{
    char c = 0;
    if (!device.getChar(&c))
        return false;
    *byte = quint8(c);
    return true;
}

// The luminance table (number 0) of one DQT segment's content, when it holds one.
bool luminanceTableIn(const QByteArray &segment, quint16 natural[64])
{
    qsizetype at = 0;
    while (at < segment.size()) {
        const quint8 head = quint8(segment.at(at++));
        const int precision = head >> 4;
        const int number = head & 0x0F;
        if (precision > 1)
            return false;
        const qsizetype bytes = precision == 0 ? 64 : 128;
        if (segment.size() - at < bytes)
            return false;
        if (number == 0) {
            for (int i = 0; i < 64; ++i) {
                const quint16 value = precision == 0
                                          ? quint8(segment.at(at + i))
                                          : quint16(quint8(segment.at(at + 2 * i)) << 8 | quint8(segment.at(at + 2 * i + 1)));
                natural[NaturalOrder[i]] = value;
            }
            return true;
        }
        at += bytes;
    }
    return false;
}

int estimateFromTable(const quint16 natural[64])
{
    // A step of 0 divides by nothing: no encoder writes it.
    if (std::any_of(natural, natural + 64, [](quint16 value) { return value == 0; }))
        return -1;
    // The tables grow coarser as the quality drops: the first quality (from the lowest) nowhere coarser
    // than the file's is the lowest that keeps everything the file kept.
    quint16 table[64];
    for (int quality = 1; quality <= 100; ++quality) {
        CJpegQuality::tableForQuality(quality, table);
        bool finer = true;
        for (int i = 0; i < 64 && finer; ++i)
            finer = table[i] <= natural[i];
        if (finer)
            return quality;
    }
    return 100;
}

int estimateFrom(QIODevice &device)
{
    quint8 first = 0;
    quint8 second = 0;
    if (!readByte(device, &first) || !readByte(device, &second) || first != MarkerStart || second != StartOfImage)
        return -1;
    for (int segment = 0; segment < MostSegments; ++segment) {
        quint8 byte = 0;
        if (!readByte(device, &byte) || byte != MarkerStart)
            return -1;
        quint8 marker = MarkerStart;
        for (int fill = 0; marker == MarkerStart && fill <= MostFillBytes; ++fill) {
            if (!readByte(device, &marker))
                return -1;
        }
        if (marker == MarkerStart || marker == EndOfImage || marker == StartOfScan)
            return -1;
        if (CJpegExtent::standsAlone(marker))
            continue;
        quint8 high = 0;
        quint8 low = 0;
        if (!readByte(device, &high) || !readByte(device, &low))
            return -1;
        // The length counts its own two bytes; less is a damaged file.
        const qint64 length = (qint64(high) << 8 | low) - 2;
        if (length < 0)
            return -1;
        if (marker == DefineQuantisationTables) {
            const QByteArray content = device.read(length);
            if (content.size() != length)
                return -1;
            quint16 natural[64];
            if (luminanceTableIn(content, natural))
                return estimateFromTable(natural);
            continue;
        }
        // Skipped, never read: a segment that claims to reach past the end ends the search.
        const qint64 next = device.pos() + length;
        if (!device.isSequential() && next > device.size())
            return -1;
        if (!device.seek(next))
            return -1;
    }
    return -1;
}
} // namespace

void CJpegQuality::tableForQuality(int quality, quint16 table[64])
{
    // libjpeg's quality scaling (jpeg_quality_scaling) and its baseline table (jpeg_add_quant_table with
    // force_baseline), which is what a JPEG writer built on it stores.
    const int q = std::clamp(quality, 1, 100);
    const long scale = q < 50 ? 5000 / q : 200 - 2 * q;
    for (int i = 0; i < 64; ++i)
        table[i] = quint16(std::clamp((long(StandardLuminance[i]) * scale + 50) / 100, 1L, 255L));
}

int CJpegQuality::estimateFromBytes(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return -1;
    return estimateFrom(buffer);
}

int CJpegQuality::estimate(const QString &path)
{
    QFile file;
    if (CRegularFile::openForReading(&file, path) != CRegularFile::Opened)
        return -1;
    return estimateFrom(file);
}
