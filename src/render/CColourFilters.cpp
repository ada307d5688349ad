#include "render/CColourFilters.h"

#include <QtConcurrent/QtConcurrentMap>

#include <array>
#include <cmath>
#include <vector>

namespace {
using ChannelTable = std::array<uchar, 256>;

// 32-bit straight (not premultiplied) pixels, so the colour arithmetic below never sees alpha scaling.
QImage workingCopy(const QImage &image)
{
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// Runs fn(row) for every row, spread over the worker pool: the effects run on full-size photos.
template <typename RowFunction>
void forEachRow(int height, RowFunction fn)
{
    constexpr int rowsPerBand = 64;
    std::vector<int> bandStarts;
    for (int y = 0; y < height; y += rowsPerBand)
        bandStarts.push_back(y);
    QtConcurrent::blockingMap(bandStarts, [&](int start) {
        const int end = qMin(height, start + rowsPerBand);
        for (int y = start; y < end; ++y)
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
    forEachRow(result.height(), [&](int y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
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

int towards(int from, int to, double amount)
{
    return qBound(0, int(std::lround(from + (to - from) * amount)), 255);
}
} // namespace

QImage CColourFilters::grayscale(const QImage &image)
{
    return mapPixels(image, [](QRgb p) {
        const int grey = qGray(p);
        return qRgba(grey, grey, grey, qAlpha(p));
    });
}

QImage CColourFilters::invert(const QImage &image)
{
    QImage result = workingCopy(image);
    result.invertPixels(QImage::InvertRgb);
    return result;
}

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
            tone = qBound(0.0, tone, 1.0);
        }
        table[size_t(v)] = uchar(std::lround(tone * 255.0));
    }
    return mapChannels(image, table);
}

QImage CColourFilters::desaturate(const QImage &image, double amount)
{
    return mapPixels(image, [amount](QRgb p) {
        const int grey = qGray(p);
        return qRgba(towards(qRed(p), grey, amount), towards(qGreen(p), grey, amount),
                     towards(qBlue(p), grey, amount), qAlpha(p));
    });
}

QImage CColourFilters::threshold(const QImage &image, int threshold)
{
    return mapPixels(image, [threshold](QRgb p) {
        return qGray(p) > threshold ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255);
    });
}

QImage CColourFilters::fade(const QImage &image, double amount, const QColor &target)
{
    const int r = target.red(), g = target.green(), b = target.blue();
    return mapPixels(image, [=](QRgb p) {
        return qRgba(towards(qRed(p), r, amount), towards(qGreen(p), g, amount), towards(qBlue(p), b, amount),
                     qAlpha(p));
    });
}

QImage CColourFilters::flatten(const QImage &image, const QColor &dark, const QColor &light)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    int lowest = 255, highest = 0;
    for (int y = 0; y < source.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int grey = qGray(line[x]);
            lowest = qMin(lowest, grey);
            highest = qMax(highest, grey);
        }
    }
    const double range = qMax(1, highest - lowest);
    return mapPixels(source, [&](QRgb p) {
        const double share = (qGray(p) - lowest) / range;
        return qRgba(towards(dark.red(), light.red(), share), towards(dark.green(), light.green(), share),
                     towards(dark.blue(), light.blue(), share), qAlpha(p));
    });
}

QImage CColourFilters::sobelEdges(const QImage &image)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    const int width = source.width();
    const int height = source.height();
    QImage result(source.size(), source.format());
    auto grey = [&](int x, int y) {
        x = qBound(0, x, width - 1);
        y = qBound(0, y, height - 1);
        return qGray(reinterpret_cast<const QRgb *>(source.constScanLine(y))[x]);
    };
    forEachRow(height, [&](int y) {
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int gx = grey(x + 1, y - 1) + 2 * grey(x + 1, y) + grey(x + 1, y + 1)
                - grey(x - 1, y - 1) - 2 * grey(x - 1, y) - grey(x - 1, y + 1);
            const int gy = grey(x - 1, y + 1) + 2 * grey(x, y + 1) + grey(x + 1, y + 1)
                - grey(x - 1, y - 1) - 2 * grey(x, y - 1) - grey(x + 1, y - 1);
            const int strength = qMin(255, int(std::lround(std::sqrt(double(gx * gx + gy * gy)))));
            out[x] = qRgba(strength, strength, strength, qAlpha(in[x]));
        }
    });
    return result;
}
