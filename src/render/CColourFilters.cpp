/*
 * Computes colour filters on a 32-bit copy of the picture and returns the result, leaving the
 * source image as it was. Simple filters hand a pixel function or a lookup table to mapPixels(),
 * which runs it over the rows in bands. flatten(), equalize() and normalize() scan the whole
 * picture first and build their tables from what they find. sobelEdges() reads neighbouring
 * pixels, so it writes into a separate image. Bands run on several threads: pixel functions may
 * only read what they share, and scan results are merged under a lock.
 */
#include "render/CColourFilters.h"

#include "render/CRowBands.h"

#include <array>
#include <cmath>
#include <mutex>
#include <vector>

namespace {
using ChannelTable = std::array<uchar, 256>;

// 32-bit straight (not premultiplied) pixels, so the colour arithmetic below never sees alpha scaling.
QImage workingCopy(const QImage &image)
{
    // An image already in the wanted format comes back sharing its pixels, and a null image stays
    // null, which the callers test for.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// fn is called from several threads, so it may write only to its own row.
template <typename RowFunction>
void forEachRow(int height, RowFunction fn)
{
    CRowBands::forEachBand(height, [&](int first, int end) {
        for (int y = first; y < end; ++y)
            fn(y);
    });
}

// Applies fn(QRgb) -> QRgb to every pixel of a working copy.
template <typename PixelFunction>
QImage mapPixels(const QImage &image, PixelFunction fn)
{
    QImage result = workingCopy(image);
    if (result.isNull())
        return result;
    const int width = result.width();
    // The copy may still share its pixels with the source: detach once here, since a detach inside the
    // row bands would run on several threads at once.
    uchar *const pixels = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    forEachRow(result.height(), [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(pixels + y * bytesPerLine);
        for (int x = 0; x < width; ++x)
            line[x] = fn(line[x]);
    });
    return result;
}

QImage mapChannels(const QImage &image, const ChannelTable &table)
{
    return mapPixels(image, [&](QRgb p) {
        return qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
    });
}

// An amount of 0 gives from and 1 gives to: 200 towards 100 by 0.25 is 175. The bound keeps the
// result a valid channel value even for amounts outside 0 to 1.
int towards(int from, int to, double amount)
{
    return qBound(0, int(std::lround(from + (to - from) * amount)), 255);
}

// The same in fixed point (amount in 256ths), for the per-pixel loops.
inline int towardsFixed(int from, int to, int amount256)
{
    // Integer division cuts towards zero, so the rounding half takes the sign of the difference.
    // From 10 to 5 at 128 is (-640 - 128) / 256 = -3, giving 7. Nothing is clamped here: the
    // amount must lie within 0 to 256.
    return from + (((to - from) * amount256 + (to >= from ? 128 : -128)) / 256);
}

// towards() for every value of one channel moving to a fixed target.
ChannelTable towardsTable(int target, double amount)
{
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = uchar(towards(v, target, amount));
    return table;
}
} // namespace

QImage CColourFilters::grayscale(const QImage &image)
{
    // qGray() weighs the channels, green most, and returns the common value when all three are
    // equal, so a pixel that is already grey does not change.
    return mapPixels(image, [](QRgb p) {
        const int grey = qGray(p);
        return qRgba(grey, grey, grey, qAlpha(p));
    });
}

QImage CColourFilters::invert(const QImage &image)
{
    // invertPixels() changes the copy only, and InvertRgb leaves the alpha as it is.
    QImage result = workingCopy(image);
    result.invertPixels(QImage::InvertRgb);
    return result;
}

// The curve is worked out for the 256 levels only, so a larger weight adds no cost per pixel, and
// a weight of 0 changes nothing. With weight 1, level 191 becomes 204 when sharpening and 178 when
// softening.
QImage CColourFilters::contrast(const QImage &image, bool sharpen, int weight)
{
    // One step of the curve moves a tone half way towards 0.5 * (sin(pi * (v - 0.5)) + 1), which lies
    // further from the middle than v itself; the soft direction moves it the other way.
    const double sign = sharpen ? 1.0 : -1.0;
    ChannelTable table;
    for (int v = 0; v < 256; ++v) {
        double tone = v / 255.0;
        for (int step = 0; step < weight; ++step) {
            tone += 0.5 * sign * (0.5 * (std::sin(M_PI * (tone - 0.5)) + 1.0) - tone);
            // Keeps the tone in the range the next step and the conversion to a byte rely on.
            tone = qBound(0.0, tone, 1.0);
        }
        table[size_t(v)] = uchar(std::lround(tone * 255.0));
    }
    return mapChannels(image, table);
}

QImage CColourFilters::desaturate(const QImage &image, double amount)
{
    // The clamp is needed because towardsFixed() does not bound its result. An amount of 0.3
    // becomes 77, which moves a red of 200 with grey 100 to 170.
    const int amount256 = int(std::lround(qBound(0.0, amount, 1.0) * 256));
    return mapPixels(image, [amount256](QRgb p) {
        const int grey = qGray(p);
        return qRgba(towardsFixed(qRed(p), grey, amount256), towardsFixed(qGreen(p), grey, amount256),
                     towardsFixed(qBlue(p), grey, amount256), qAlpha(p));
    });
}

// A grey equal to the threshold turns black, so 255 makes the whole picture black. The alpha is
// not kept: transparent pixels come out opaque.
QImage CColourFilters::threshold(const QImage &image, int threshold)
{
    return mapPixels(image, [threshold](QRgb p) {
        return qGray(p) > threshold ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255);
    });
}

// The alpha of the target colour is ignored; each pixel keeps its own. The amount is not limited
// here, but towards() bounds what goes into the tables.
QImage CColourFilters::fade(const QImage &image, double amount, const QColor &target)
{
    const ChannelTable red = towardsTable(target.red(), amount);
    const ChannelTable green = towardsTable(target.green(), amount);
    const ChannelTable blue = towardsTable(target.blue(), amount);
    return mapPixels(image, [&](QRgb p) {
        return qRgba(red[qRed(p)], green[qGreen(p)], blue[qBlue(p)], qAlpha(p));
    });
}

// Stretches the greys found in the picture over the way from dark to light: with greys from 50 to
// 150, 50 becomes dark, 150 light and 100 the colour half way. Transparent pixels count towards
// the range too.
QImage CColourFilters::flatten(const QImage &image, const QColor &dark, const QColor &light)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    // Starts the wrong way round, so the first pixel seen replaces both.
    int lowest = 255, highest = 0;
    std::mutex merge;
    CRowBands::forEachBand(source.height(), [&](int first, int end) {
        int low = 255, high = 0;
        for (int y = first; y < end; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                const int grey = qGray(line[x]);
                low = qMin(low, grey);
                high = qMax(high, grey);
            }
        }
        // Taken once per band, after its own low and high are known, so the threads do not wait
        // for each other at every pixel.
        const std::lock_guard<std::mutex> lock(merge);
        lowest = qMin(lowest, low);
        highest = qMax(highest, high);
    });
    // A picture of a single grey has no range; the 1 avoids dividing by zero, and every pixel then
    // becomes dark.
    const double range = qMax(1, highest - lowest);
    std::array<QRgb, 256> colourOfGrey;
    for (int grey = 0; grey < 256; ++grey) {
        const double share = qBound(0.0, (grey - lowest) / range, 1.0);
        colourOfGrey[size_t(grey)] = qRgb(towards(dark.red(), light.red(), share), towards(dark.green(), light.green(), share),
                                          towards(dark.blue(), light.blue(), share));
    }
    // qRgb() sets a full alpha, so that byte is masked off and the pixel's own is put in its
    // place.
    return mapPixels(source, [&](QRgb p) { return (colourOfGrey[size_t(qGray(p))] & 0x00ffffff) | (p & 0xff000000); });
}

namespace {
using Histogram = std::array<qint64, 256>;

// How many pixels hold each level, per colour channel.
std::array<Histogram, 3> channelHistograms(const QImage &source)
{
    std::array<Histogram, 3> counts{};
    std::mutex merge;
    // Each band counts on its own and adds its counts in at the end.
    CRowBands::forEachBand(source.height(), [&](int first, int end) {
        std::array<std::array<quint32, 256>, 3> band{};
        for (int y = first; y < end; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                ++band[0][size_t(qRed(line[x]))];
                ++band[1][size_t(qGreen(line[x]))];
                ++band[2][size_t(qBlue(line[x]))];
            }
        }
        const std::lock_guard<std::mutex> lock(merge);
        for (size_t channel = 0; channel < 3; ++channel)
            for (size_t level = 0; level < 256; ++level)
                counts[channel][level] += band[channel][level];
    });
    return counts;
}

// Like mapChannels(), but with a separate table for red, green and blue.
QImage mapEachChannel(const QImage &source, const std::array<ChannelTable, 3> &tables)
{
    return mapPixels(source, [&](QRgb p) {
        return qRgba(tables[0][qRed(p)], tables[1][qGreen(p)], tables[2][qBlue(p)], qAlpha(p));
    });
}
} // namespace

// Spreads the levels of each channel by the share of pixels at or below them. The channels are
// handled separately, so the balance between colours can shift.
QImage CColourFilters::equalize(const QImage &image)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    const std::array<Histogram, 3> counts = channelHistograms(source);
    std::array<ChannelTable, 3> tables;
    for (size_t channel = 0; channel < 3; ++channel) {
        Histogram cumulative;
        qint64 sum = 0;
        for (size_t level = 0; level < 256; ++level)
            cumulative[level] = (sum += counts[channel][level]);
        // white is the number of all pixels, black the number at level 0. With 100 pixels, 20 of
        // them at level 0 and 60 up to level 90, level 90 becomes (255 * 40 + 40) / 80 = 128; the
        // added half of the divisor rounds to nearest. Equal values mean the channel is 0
        // everywhere, and it is left alone.
        const qint64 black = cumulative[0], white = cumulative[255];
        for (size_t level = 0; level < 256; ++level)
            tables[channel][level] = white == black ? uchar(level)
                                                    : uchar((255 * (cumulative[level] - black) + (white - black) / 2) / (white - black));
    }
    return mapEachChannel(source, tables);
}

// Stretches each channel so that its low end becomes 0 and its high end 255, passing over a few
// extreme pixels that would otherwise hold the range open.
QImage CColourFilters::normalize(const QImage &image)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    const std::array<Histogram, 3> counts = channelHistograms(source);
    const double pixels = double(source.width()) * source.height();
    std::array<ChannelTable, 3> tables;
    for (size_t channel = 0; channel < 3; ++channel) {
        int low = 0, high = 255;
        qint64 sum = 0;
        for (int level = 0; level < 256; ++level) {
            sum += counts[channel][size_t(level)];
            // With 10,000 pixels low is the level of the 16th darkest, and below high is the level
            // of the 6th brightest.
            if (sum > pixels * 0.0015) {
                low = level;
                break;
            }
        }
        sum = 0;
        for (int level = 255; level >= 0; --level) {
            sum += counts[channel][size_t(level)];
            if (sum > pixels * 0.0005) {
                high = level;
                break;
            }
        }
        for (int level = 0; level < 256; ++level) {
            // When nearly all pixels share one level the ends meet or cross, and the channel keeps
            // its values instead of being divided by zero. Otherwise, with low 20 and high 220,
            // level 120 becomes 128, and levels beyond the ends are clipped.
            if (high <= low)
                tables[channel][size_t(level)] = uchar(level);
            else
                tables[channel][size_t(level)] = uchar(qBound(0, int(std::lround(255.0 * (level - low) / (high - low))), 255));
        }
    }
    return mapEachChannel(source, tables);
}

// Draws the strength of the brightness change at each pixel as a grey, black where the picture is
// flat, and keeps the alpha.
QImage CColourFilters::sobelEdges(const QImage &image)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    const int width = source.width();
    const int height = source.height();
    QImage result(source.size(), source.format());
    uchar *const pixels = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    // The grey of every pixel once, with a border repeating the outermost ones, so the kernel reads plain
    // neighbours.
    const int stride = width + 2;
    std::vector<int> grey(size_t(stride) * size_t(height + 2));
    // Row y here holds source row y - 1. The whole plane has to be filled before the kernel pass,
    // which also reads rows belonging to other bands.
    forEachRow(height + 2, [&](int y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(qBound(0, y - 1, height - 1)));
        int *row = grey.data() + size_t(y) * size_t(stride);
        for (int x = 0; x < stride; ++x)
            row[x] = qGray(in[qBound(0, x - 1, width - 1)]);
    });
    // Every strength below the clip, rounded once: the square root per pixel cost more than the rest.
    static const std::vector<uchar> roots = [] {
        // The last index, 65280, has a root of 255.4995 and still rounds to 255; from 65281 on the
        // root rounds above 255, so the clip takes over.
        std::vector<uchar> table(65281);
        for (size_t v = 0; v < table.size(); ++v)
            table[v] = uchar(qMin(255L, std::lround(std::sqrt(double(v)))));
        return table;
    }();
    forEachRow(height, [&](int y) {
        auto *out = reinterpret_cast<QRgb *>(pixels + y * bytesPerLine);
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        // The 1 skips the left border column, so x - 1 and x + 1 stay inside the row for every x.
        const int *above = grey.data() + size_t(y) * size_t(stride) + 1;
        const int *here = above + stride;
        const int *below = here + stride;
        for (int x = 0; x < width; ++x) {
            const int gx = above[x + 1] + 2 * here[x + 1] + below[x + 1] - above[x - 1] - 2 * here[x - 1] - below[x - 1];
            const int gy = below[x - 1] + 2 * below[x] + below[x + 1] - above[x - 1] - 2 * above[x] - above[x + 1];
            // Each gradient is at most 4 * 255 = 1020, so the sum fits an int. A vertical edge
            // with a step of 10 gives gx = 40 and gy = 0, hence 1600 and a strength of 40.
            const int square = gx * gx + gy * gy;
            const int strength = square < int(roots.size()) ? roots[size_t(square)] : 255;
            out[x] = qRgba(strength, strength, strength, qAlpha(in[x]));
        }
    });
    return result;
}
