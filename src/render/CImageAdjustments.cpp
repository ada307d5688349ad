/*
 * Turns a brightness or contrast value into a table of 256 entries and sends the colours through
 * it, so the formula is worked out 256 times whatever the picture's size. The caller's picture is
 * never changed.
 */
#include "render/CImageAdjustments.h"

#include "render/CRowBands.h"

#include <array>
#include <functional>

namespace {
using ChannelTable = std::array<uchar, 256>;

// Clamping comes before the cast to uchar, which would otherwise wrap a result of 300 round to 44.
ChannelTable tableOf(const std::function<int(int)> &mapping)
{
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(qBound(0, mapping(v), 255));
    return table;
}

QImage applyTable(const QImage &image, const ChannelTable &table)
{
    if (image.isNull())
        return image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono
        || image.format() == QImage::Format_MonoLSB) {
        // The picture keeps its colour table format; each entry keeps its own alpha.
        QImage result = image.copy();
        // colorTable returns a copy, so the changed entries take effect only through setColorTable
        // below.
        QList<QRgb> colours = result.colorTable();
        for (QRgb &entry : colours)
            entry = qRgba(table[qRed(entry)], table[qGreen(entry)], table[qBlue(entry)], qAlpha(entry));
        result.setColorTable(colours);
        return result;
    }
    // Straight alpha, so changing a colour never changes how transparent the pixel is.
    QImage result = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Detached once here: a detach inside the row bands would run on several threads at once.
    uchar *const pixels = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    const int width = result.width();
    // Each band writes only rows first to end - 1 and merely reads the shared table, so the bands
    // need no lock.
    CRowBands::forEachBand(result.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto *line = reinterpret_cast<QRgb *>(pixels + y * bytesPerLine);
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
            }
        }
    });
    return result;
}
} // namespace

QImage CImageAdjustments::changeBrightness(const QImage &image, int value)
{
    // The shortcut also keeps the picture's format, which applyTable may change to a 32-bit one.
    return value == 0 ? image.copy() : adjustBrightness(image, value);
}

QImage CImageAdjustments::changeContrast(const QImage &image, int value)
{
    return value == 100 ? image.copy() : adjustContrast(image, value);
}

QImage CImageAdjustments::adjustBrightness(const QImage &image, int value)
{
    // Multiplying first keeps small values alive: 1 gives 255 / 100 = 2, while 1 / 100 would
    // already be 0.
    const int shift = value * 255 / 100;
    return applyTable(image, tableOf([shift](int v) { return v + shift; }));
}

QImage CImageAdjustments::adjustContrast(const QImage &image, int value)
{
    // Division truncates towards zero, so tones stay symmetric about 127: at value 50, 200 becomes
    // 163 and 54 becomes 91.
    return applyTable(image, tableOf([value](int v) { return (v - 127) * value / 100 + 127; }));
}

int CImageAdjustments::watermarkContrastValue(int storedContrast)
{
    // Stored 5 gives 50 and 15 gives 150. Stored 0 and 10 both give 100, so the flat grey of
    // contrast 0 cannot come from a stored value.
    return storedContrast == 0 ? 100 : storedContrast * 10;
}
