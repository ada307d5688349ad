/*
 * Applies blurs, edge effects, distortions and speckle removal to 32-bit pictures, working in
 * bands of rows that each write only their own output. Blur, sharpen and edges share one separable
 * convolution and differ in the function that turns its sums into bytes. Swirl, implode and wave
 * share one resampler and differ in the point each output pixel is taken from. Charcoal chains
 * several of these steps, and both it and emboss end by handing the picture to CColourFilters. The
 * two width functions find how large a kernel a given sigma needs.
 */
#include "render/CPixelFilters.h"

#include "render/CColourFilters.h"
#include "render/CRowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr double QuantumScale = 1.0 / 65535.0; // the library's smallest step, in 16 bits per channel

// 32-bit straight (not premultiplied) pixels; four bytes a pixel, worked as four equal channels.
QImage workingCopy(const QImage &image)
{
    // When the format already fits, Qt returns an image sharing the caller's pixels. Filters that
    // work in place must therefore write through the non-const bits(), which detaches first and
    // leaves the caller's picture alone.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

inline uchar clampByte(float value)
{
    return uchar(value <= 0.0f ? 0 : value >= 255.0f ? 255 : int(value + 0.5f));
}

// Positions outside the picture take the nearest edge pixel: with a size of 100, -2 becomes 0 and
// 103 becomes 99. The size must be at least 1.
inline int clampIndex(int value, int size)
{
    return value < 0 ? 0 : value >= size ? size - 1 : value;
}

// One line of a Gaussian whose weights add up to 1, so that a flat area keeps its level. The width
// must be odd, so that the 2 * half + 1 values written fill the line exactly, and sigma must not
// be 0. Width 3 with sigma 1 gives about 0.274, 0.452, 0.274.
std::vector<float> gaussianLine(int width, double sigma)
{
    std::vector<float> kernel(static_cast<size_t>(width));
    const int half = width / 2;
    double sum = 0;
    std::vector<double> values(static_cast<size_t>(width));
    for (int k = -half; k <= half; ++k)
        sum += values[size_t(k + half)] = std::exp(-double(k * k) / (2.0 * sigma * sigma));
    for (int i = 0; i < width; ++i)
        kernel[size_t(i)] = float(values[size_t(i)] / sum);
    return kernel;
}

// The picture convolved with kernel x kernel (a separable kernel given as its line), each band of rows with
// its own strip of horizontally filtered rows; finish(y, sums, source row, output row) writes each output row
// from its four-channel sums.
template <typename Finish>
QImage convolveSeparable(const QImage &source, const std::vector<float> &kernel, Finish finish)
{
    const int width = source.width(), height = source.height();
    QImage result(source.size(), source.format());
    if (result.isNull())
        return result;
    uchar *const out = result.bits();
    const qsizetype outLine = result.bytesPerLine();
    const int half = int(kernel.size()) / 2;
    const int taps = int(kernel.size());
    CRowBands::forEachBand(height, [&](int first, int end) {
        // The strip reaches half a kernel above and below the band, so a band needs nothing from
        // its neighbours. For rows 10 to 19 and half = 2 it has 14 rows, holding source rows 8 to
        // 21.
        const int stripRows = end - first + 2 * half;
        std::vector<float> strip(size_t(stripRows) * size_t(width) * 4);
        for (int s = 0; s < stripRows; ++s) {
            const uchar *in = source.constScanLine(clampIndex(first - half + s, height));
            float *row = strip.data() + size_t(s) * size_t(width) * 4;
            for (int x = 0; x < width; ++x) {
                float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
                // Away from the left and right edges the whole kernel lies within the row, and the
                // clamping of each position can be skipped.
                const bool inside = x >= half && x < width - half;
                for (int k = 0; k < taps; ++k) {
                    const int sx = inside ? x - half + k : clampIndex(x - half + k, width);
                    const uchar *p = in + sx * 4;
                    const float w = kernel[size_t(k)];
                    c0 += w * p[0];
                    c1 += w * p[1];
                    c2 += w * p[2];
                    c3 += w * p[3];
                }
                float *q = row + x * 4;
                q[0] = c0;
                q[1] = c1;
                q[2] = c2;
                q[3] = c3;
            }
        }
        std::vector<float> sums(size_t(width) * 4);
        for (int y = first; y < end; ++y) {
            std::fill(sums.begin(), sums.end(), 0.0f);
            for (int k = 0; k < taps; ++k) {
                // Strip row y - first + k holds source row y - half + k, already clamped when the
                // strip was filled, so no edge check is needed here.
                const float *row = strip.data() + size_t(y - first + k) * size_t(width) * 4;
                const float w = kernel[size_t(k)];
                for (int i = 0; i < width * 4; ++i)
                    sums[size_t(i)] += w * row[i];
            }
            // The sums are handed over as unrounded floats, so finish rounds once, after its own
            // arithmetic. It is called from several bands at once and must not change shared
            // state.
            finish(sums.data(), source.constScanLine(y), out + y * outLine, width);
        }
    });
    return result;
}

// Bilinear sample of a 32-bit picture at a point, the edges repeating.
inline QRgb sampleAt(const QImage &source, double x, double y)
{
    const int width = source.width(), height = source.height();
    // Rounding down, not towards zero, keeps the fractions between 0 and 1 left of and above the
    // picture too: x = -0.3 gives x0 = -1 and ax = 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float ax = float(x - fx), ay = float(y - fy);
    const auto *top = reinterpret_cast<const uchar *>(source.constScanLine(clampIndex(y0, height)));
    const auto *bottom = reinterpret_cast<const uchar *>(source.constScanLine(clampIndex(y0 + 1, height)));
    const int left = clampIndex(x0, width) * 4, right = clampIndex(x0 + 1, width) * 4;
    uchar mixed[4];
    for (int c = 0; c < 4; ++c) {
        // Two blends along x, then one along y. With 100 on the left, 200 on the right and ax =
        // 0.25 the upper value is 125.
        const float upper = top[left + c] + (top[right + c] - top[left + c]) * ax;
        const float lower = bottom[left + c] + (bottom[right + c] - bottom[left + c]) * ax;
        mixed[c] = clampByte(upper + (lower - upper) * ay);
    }
    QRgb pixel;
    // The bytes were mixed in memory order, so copying them as they lie gives a valid pixel
    // without naming any channel.
    std::memcpy(&pixel, mixed, 4);
    return pixel;
}

// Every output pixel sampled from the source at the point where(x, y) gives, or copied when it gives none.
template <typename Where>
QImage displace(const QImage &image, Where where)
{
    const QImage source = workingCopy(image);
    QImage result(source.size(), source.format());
    if (source.isNull() || result.isNull())
        return QImage();
    uchar *const out = result.bits();
    const qsizetype outLine = result.bytesPerLine();
    CRowBands::forEachBand(source.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out + y * outLine);
            const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                // Left unset on purpose: where must fill both before it returns true, and they are
                // not read when it returns false.
                double sx, sy;
                line[x] = where(x, y, &sx, &sy) ? sampleAt(source, sx, sy) : in[x];
            }
        }
    });
    return result;
}

// The library's brightness of a pixel (Rec. 709 luma), rounded to a level; blue, green, red in memory order.
inline int brightness(const uchar *p)
{
    // The weights add up to 1, so the result stays within 0 to 255 and can serve as a byte or as
    // an index into 256 counters. Pure red gives 54, pure green 182.
    return int(0.212656f * p[2] + 0.715158f * p[1] + 0.072186f * p[0] + 0.5f);
}
} // namespace

// Tries odd widths from 5 upwards until the outermost weight, as a share of the whole line, drops
// below one 16-bit step, then returns the width before that one. Sigma 0.5 gives 5: the outer
// weight is about 0.00026 at width 5 but far below the limit at 7. The result is odd and at least
// 3, as gaussianLine needs.
int CPixelFilters::optimalWidth1D(double sigma)
{
    const double gamma = std::fabs(sigma);
    // A sigma of practically 0 would divide by zero in the two factors below, so the smallest
    // width is returned straight away.
    if (gamma <= 1e-12)
        return 3;
    const double alpha = 1.0 / (2.0 * gamma * gamma);
    const double beta = 1.0 / (std::sqrt(2.0 * M_PI) * gamma);
    int width = 5;
    for (;;) {
        const int j = (width - 1) / 2;
        double normalize = 0;
        for (int i = -j; i <= j; ++i)
            normalize += std::exp(-double(i * i) * alpha) * beta;
        const double value = std::exp(-double(j * j) * alpha) * beta / normalize;
        if (value < QuantumScale || value < 1e-12)
            break;
        width += 2;
    }
    // The loop stopped at the first width whose outer weight no longer counts; two less is the
    // last one that still mattered.
    return width - 2;
}

// The same search for a square kernel. The weight tested is the one in the middle of a side, not
// in a corner, measured against the sum of the whole square. That sum makes each share smaller
// than in the one-line case, so the search may stop earlier but never later. Each try adds up the
// full square again, so a large sigma costs much more here.
int CPixelFilters::optimalWidth2D(double sigma)
{
    const double gamma = std::fabs(sigma);
    if (gamma <= 1e-12)
        return 3;
    const double alpha = 1.0 / (2.0 * gamma * gamma);
    const double beta = 1.0 / (2.0 * M_PI * gamma * gamma);
    int width = 5;
    for (;;) {
        const int j = (width - 1) / 2;
        double normalize = 0;
        for (int v = -j; v <= j; ++v)
            for (int u = -j; u <= j; ++u)
                normalize += std::exp(-double(u * u + v * v) * alpha) * beta;
        const double value = std::exp(-double(j * j) * alpha) * beta / normalize;
        if (value < QuantumScale || value < 1e-12)
            break;
        width += 2;
    }
    return width - 2;
}

QImage CPixelFilters::blur(const QImage &image, int width, double sigma)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    // Alpha is blurred along with the colours, each channel on its own. In a picture without alpha
    // the fourth byte is 255 everywhere and stays so, because the weights add up to 1.
    return convolveSeparable(source, gaussianLine(width, sigma), [](const float *sums, const uchar *, uchar *out, int pixels) {
        for (int i = 0; i < pixels * 4; ++i)
            out[i] = clampByte(sums[i]);
    });
}

QImage CPixelFilters::sharpen(const QImage &image, int width, double sigma)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    // The kernel is -g everywhere but the centre, which weighs 2 * sum(g): that is (2S + g0) times the
    // pixel less S times the normalised blur, all over the kernel's sum S + g0.
    const int half = width / 2;
    double sum = 0;
    for (int v = -half; v <= half; ++v)
        for (int u = -half; u <= half; ++u)
            sum += std::exp(-double(u * u + v * v) / (2.0 * sigma * sigma)) / (2.0 * M_PI * sigma * sigma);
    const double centre = 1.0 / (2.0 * M_PI * sigma * sigma);
    // The two factors differ by exactly 1, so a flat area comes out unchanged. For width 3 and
    // sigma 1 they are about 1.83 and 0.83: a pixel of 100 whose blurred surroundings are 90
    // becomes 183.0 - 74.7, that is 108.
    const float own = float((2.0 * sum + centre) / (sum + centre));
    const float blurred = float(sum / (sum + centre));
    return convolveSeparable(source, gaussianLine(width, sigma), [own, blurred](const float *sums, const uchar *in, uchar *out, int pixels) {
        for (int x = 0; x < pixels; ++x) {
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = clampByte(own * in[x * 4 + c] - blurred * sums[x * 4 + c]);
            out[x * 4 + 3] = in[x * 4 + 3];
        }
    });
}

// Gives width * width times the pixel less the total of its neighbourhood, which is 0 in a flat
// area. At width 3 a pixel of 110 among eight of 100 gives 990 - 910 = 80. A pixel darker than its
// surroundings comes out negative and is cut to 0, so only the brighter side of an edge shows.
QImage CPixelFilters::edges(const QImage &image, int width)
{
    const QImage source = workingCopy(image);
    if (source.isNull())
        return source;
    const float count = float(width * width);
    // A box of ones: the sums are the neighbourhood's totals.
    return convolveSeparable(source, std::vector<float>(size_t(width), 1.0f), [count](const float *sums, const uchar *in, uchar *out, int pixels) {
        for (int x = 0; x < pixels; ++x) {
            for (int c = 0; c < 3; ++c)
                out[x * 4 + c] = clampByte(count * in[x * 4 + c] - sums[x * 4 + c]);
            out[x * 4 + 3] = in[x * 4 + 3];
        }
    });
}

QImage CPixelFilters::emboss(const QImage &image, int width, double sigma)
{
    const QImage source = workingCopy(image);
    QImage result(source.size(), source.format());
    if (source.isNull() || result.isNull())
        return QImage();
    // Only the anti-diagonal (u = -v) weighs: the centre +8 g(0), the rest -8 g(2 v^2), normalised.
    const int half = width / 2;
    std::vector<float> weights(static_cast<size_t>(width));
    double sum = 0;
    for (int v = -half; v <= half; ++v) {
        const double g = 8.0 * std::exp(-double(2 * v * v) / (2.0 * sigma * sigma)) / (2.0 * M_PI * sigma * sigma);
        weights[size_t(v + half)] = float(v == 0 ? g : -g);
        sum += v == 0 ? g : -g;
    }
    // Dividing by the sum makes the weights add up to 1, so flat areas keep their level. For width
    // 3 and sigma 1 the centre becomes about 3.78 and each neighbour -1.39. With a larger sigma,
    // such as 2, the sum is negative and the division swaps the signs, yet the total is still 1.
    for (float &w : weights)
        w = float(w / sum);
    const int w = source.width(), h = source.height();
    uchar *const out = result.bits();
    const qsizetype outLine = result.bytesPerLine();
    CRowBands::forEachBand(h, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar *line = out + y * outLine;
            const uchar *own = source.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                float c0 = 0, c1 = 0, c2 = 0;
                for (int v = -half; v <= half; ++v) {
                    // Row and column move in opposite directions, so v = 1 reads the pixel one
                    // down and one to the left. The line runs from top right to bottom left.
                    const uchar *p = source.constScanLine(clampIndex(y + v, h)) + clampIndex(x - v, w) * 4;
                    const float weight = weights[size_t(v + half)];
                    c0 += weight * p[0];
                    c1 += weight * p[1];
                    c2 += weight * p[2];
                }
                line[x * 4] = clampByte(c0);
                line[x * 4 + 1] = clampByte(c1);
                line[x * 4 + 2] = clampByte(c2);
                line[x * 4 + 3] = own[x * 4 + 3];
            }
        }
    });
    // The equalising step takes the finished picture, so it has to wait until all the bands are
    // written.
    return CColourFilters::equalize(result);
}

QImage CPixelFilters::charcoal(const QImage &image)
{
    // Grey first, by the library's brightness: the strokes are the edges of the brightness.
    QImage grey = workingCopy(image);
    if (grey.isNull())
        return grey;
    uchar *const pixels = grey.bits();
    const qsizetype bytesPerLine = grey.bytesPerLine();
    CRowBands::forEachBand(grey.height(), [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uchar *line = pixels + y * bytesPerLine;
            for (int x = 0; x < grey.width(); ++x) {
                // The level is worked out before any byte is overwritten, since it depends on all
                // three colour bytes of the pixel.
                const uchar level = uchar(brightness(line + x * 4));
                line[x * 4] = line[x * 4 + 1] = line[x * 4 + 2] = level;
            }
        }
    });
    // Read from the inside out: edges over a neighbourhood of 5, a blur of width 9, then
    // normalize. At that point the strokes are bright on black; the inversion below makes them
    // dark on white and leaves alpha alone.
    QImage drawn = CColourFilters::normalize(blur(edges(grey, optimalWidth1D(0.5)), optimalWidth1D(1.0), 1.0));
    drawn.invertPixels(QImage::InvertRgb);
    return drawn;
}

// Each output pixel takes the colour of a source pixel whose brightness is the most frequent one
// around it. The neighbourhood is a square of 2 * half + 1 pixels a side, with edge pixels counted
// again where it hangs over the border.
QImage CPixelFilters::oilPaint(const QImage &image, int width)
{
    const QImage source = workingCopy(image);
    QImage result(source.size(), source.format());
    if (source.isNull() || result.isNull())
        return QImage();
    const int w = source.width(), h = source.height(), half = width / 2;
    // The brightness of every pixel once, not once per neighbourhood it lies in.
    std::vector<uchar> level(size_t(w) * size_t(h));
    // This pass must be complete before the next one starts, because a neighbourhood reaches into
    // rows that another band fills.
    CRowBands::forEachBand(h, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const uchar *in = source.constScanLine(y);
            for (int x = 0; x < w; ++x)
                level[size_t(y) * size_t(w) + size_t(x)] = uchar(brightness(in + x * 4));
        }
    });
    uchar *const out = result.bits();
    const qsizetype outLine = result.bytesPerLine();
    CRowBands::forEachBand(h, [&](int first, int end) {
        // Each band has its own counters; they are all zero at the start of every pixel, which the
        // clearing loop below restores.
        std::array<int, 256> histogram{};
        for (int y = first; y < end; ++y) {
            auto *line = reinterpret_cast<QRgb *>(out + y * outLine);
            for (int x = 0; x < w; ++x) {
                int count = 0, bestX = x, bestY = y;
                // The first pixel in reading order to reach the highest count gives the colour.
                for (int v = -half; v <= half; ++v) {
                    const int sy = clampIndex(y + v, h);
                    const uchar *row = level.data() + size_t(sy) * size_t(w);
                    for (int u = -half; u <= half; ++u) {
                        const int sx = clampIndex(x + u, w);
                        const int n = ++histogram[row[sx]];
                        // Strictly greater, so a level that only draws level later does not take
                        // over. For levels 10, 20, 20, 10 the third pixel is chosen: it brings 20
                        // to a count of 2 first.
                        if (n > count) {
                            count = n;
                            bestX = sx;
                            bestY = sy;
                        }
                    }
                }
                // Walks the same neighbourhood again and clears just the counters it touched: 9
                // writes at width 3 instead of 256.
                for (int v = -half; v <= half; ++v) {
                    const uchar *row = level.data() + size_t(clampIndex(y + v, h)) * size_t(w);
                    for (int u = -half; u <= half; ++u)
                        histogram[row[clampIndex(x + u, w)]] = 0;
                }
                line[x] = reinterpret_cast<const QRgb *>(source.constScanLine(bestY))[bestX];
            }
        }
    });
    return result;
}

QImage CPixelFilters::swirl(const QImage &image, double degrees)
{
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    const double radius = std::max(cx, cy);
    // The shorter side is stretched so that the round area of the effect becomes an ellipse
    // touching all four edges. At 400 x 200 the radius is 200 and scaleY is 2. A null picture has
    // both sides 0 and takes neither branch, so nothing is divided by zero.
    double scaleX = 1.0, scaleY = 1.0;
    if (image.width() > image.height())
        scaleY = double(image.width()) / image.height();
    else if (image.width() < image.height())
        scaleX = double(image.height()) / image.width();
    const double turn = degrees * M_PI / 180.0;
    return displace(image, [=](int x, int y, double *sx, double *sy) {
        const double dx = scaleX * (x - cx), dy = scaleY * (y - cy);
        const double distance = dx * dx + dy * dy;
        if (distance >= radius * radius)
            return false;
        // The factor falls from 1 at the centre to 0 at the rim, and squaring it lets the turn
        // fade out without a visible seam. With 90 degrees, a point halfway out is turned by 90 *
        // 0.25 = 22.5 degrees.
        const double factor = 1.0 - std::sqrt(distance) / radius;
        const double angle = turn * factor * factor;
        const double sine = std::sin(angle), cosine = std::cos(angle);
        *sx = (cosine * dx - sine * dy) / scaleX + cx;
        *sy = (sine * dx + cosine * dy) / scaleY + cy;
        return true;
    });
}

// Samples each pixel from a point further out or nearer in along the same ray. A positive amount
// gives factors above 1, which draws the picture in towards the centre; a negative one makes it
// bulge. Halfway out with amount 0.5 the factor is about 1.19, and at the rim it reaches 1, where
// the untouched surroundings begin.
QImage CPixelFilters::implode(const QImage &image, double amount)
{
    const double cx = 0.5 * image.width(), cy = 0.5 * image.height();
    double radius = cx, scaleX = 1.0, scaleY = 1.0;
    if (image.width() > image.height()) {
        scaleY = double(image.width()) / image.height();
    } else if (image.width() < image.height()) {
        scaleX = double(image.height()) / image.width();
        radius = cy;
    }
    return displace(image, [=](int x, int y, double *sx, double *sy) {
        const double dx = scaleX * (x - cx), dy = scaleY * (y - cy);
        const double distance = dx * dx + dy * dy;
        if (distance >= radius * radius)
            return false;
        // The centre itself keeps a factor of 1: its sine is 0, and a positive amount would make
        // the power infinite, which times a distance of 0 is no number.
        double factor = 1.0;
        if (distance > 0.0)
            factor = std::pow(std::sin(M_PI * std::sqrt(distance) / radius / 2.0), -amount);
        *sx = factor * dx / scaleX + cx;
        *sy = factor * dy / scaleY + cy;
        return true;
    });
}

// Shifts each column up or down by a sine of its x position. The picture keeps its size, so the
// gap a shift opens is filled with the repeated edge row. With amplitude 10 and wavelength 100,
// column 25 is shifted by 10 and its row 30 shows source row 20. The wavelength must not be 0.
QImage CPixelFilters::wave(const QImage &image, double amplitude, double wavelength)
{
    std::vector<double> shift(size_t(qMax(0, image.width())));
    for (size_t x = 0; x < shift.size(); ++x)
        shift[x] = amplitude * std::sin(2.0 * M_PI * double(x) / wavelength);
    return displace(image, [&](int x, int y, double *sx, double *sy) {
        *sx = x;
        *sy = y - shift[size_t(x)];
        return true;
    });
}

namespace {
// One step of the speckle hull on one channel held with a border of one pixel: a value moves one level
// towards its neighbour at the offset (up when polarity is positive, down when negative) when that
// neighbour differs by two levels or more, then back by the same rule against the neighbours on both sides.
// A byte mask (0xff) where a value should move one level: its neighbour lies two levels or more beyond
// it in the polarity's direction (and, with the second neighbour, the other lies beyond it at all).
#ifdef __SSE2__
template <int Polarity>
inline __m128i beyond(__m128i neighbour, __m128i value, int levels)
{
    const __m128i zero = _mm_setzero_si128();
    // The saturating subtraction gives 0 unless the neighbour lies beyond the value, which
    // replaces the unsigned comparison SSE2 does not have. For levels = 2 one more is taken off: a
    // neighbour of 12 against 10 leaves 1 and sets the mask, 11 leaves 0 and does not.
    const __m128i distance = Polarity > 0 ? _mm_subs_epu8(neighbour, value) : _mm_subs_epu8(value, neighbour);
    const __m128i past = levels > 1 ? _mm_subs_epu8(distance, _mm_set1_epi8(char(levels - 1))) : distance;
    return _mm_andnot_si128(_mm_cmpeq_epi8(past, zero), _mm_set1_epi8(char(0xff)));
}

template <int Polarity>
inline __m128i moved(__m128i value, __m128i mask)
{
    // The mask is -1 where the value moves: adding it takes a level off, subtracting it adds one.
    return Polarity > 0 ? _mm_sub_epi8(value, mask) : _mm_add_epi8(value, mask);
}
#endif

// Works from f into g and back into f, so the result ends in f and g is only scratch space. Both
// hold the channel with its one-pixel border, which is read but not written. A value moves at most
// one level in each half, both times in the direction of the polarity, so one call changes it by
// two levels at most.
template <int Polarity>
void hullPass(int dx, int dy, int columns, int rows, std::vector<uchar> &f, std::vector<uchar> &g)
{
    const int stride = columns + 2;
    const int offset = dy * stride + dx;
    uchar *const p = f.data() + stride;
    uchar *const q = g.data() + stride;
    CRowBands::forEachBand(rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            // The same as y * stride + 1, the first pixel after the left border: with 4 columns,
            // row 2 starts at 5 + 8 = 13, which is 2 * 6 + 1. The top border row is already
            // skipped by p and q.
            const int start = (2 * y + 1) + y * columns;
            int i = start;
#ifdef __SSE2__
            for (; i + 16 <= start + columns; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + offset));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(q + i), moved<Polarity>(v, beyond<Polarity>(r, v, 2)));
            }
#endif
            // Takes the columns left over after the blocks of 16, or the whole row without SSE2.
            // It must follow exactly the same rule as the block version, or the result would
            // depend on the column.
            for (; i < start + columns; ++i) {
                const int v = p[i], r = p[i + offset];
                q[i] = uchar(Polarity > 0 ? v + (r >= v + 2) : v - (r <= v - 2));
            }
        }
    });
    // A separate run over the bands, since each value now reads g on both sides of it, including
    // rows another band has just written.
    CRowBands::forEachBand(rows, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const int start = (2 * y + 1) + y * columns;
            int i = start;
#ifdef __SSE2__
            for (; i + 16 <= start + columns; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + i));
                const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + i + offset));
                const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + i - offset));
                const __m128i mask = _mm_and_si128(beyond<Polarity>(s, v, 2), beyond<Polarity>(r, v, 1));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i), moved<Polarity>(v, mask));
            }
#endif
            for (; i < start + columns; ++i) {
                const int v = q[i], r = q[i + offset], s = q[i - offset];
                // Moves only when the opposite neighbour s is two levels beyond and r is beyond as
                // well. With a positive polarity, 10 between two neighbours that stay at 14
                // becomes 11 in the first half and 12 here.
                p[i] = uchar(Polarity > 0 ? v + (s >= v + 2 && r > v) : v - (s <= v - 2 && r < v));
            }
        }
    });
}

// Turns the polarity into a template argument, so the inner loops carry no test of it.
void hull(int dx, int dy, int columns, int rows, int polarity, std::vector<uchar> &f, std::vector<uchar> &g)
{
    if (polarity > 0)
        hullPass<1>(dx, dy, columns, rows, f, g);
    else
        hullPass<-1>(dx, dy, columns, rows, f, g);
}
} // namespace

QImage CPixelFilters::despeckle(const QImage &image)
{
    QImage result = workingCopy(image);
    if (result.isNull())
        return result;
    const int columns = result.width(), rows = result.height();
    const size_t padded = size_t(columns + 2) * size_t(rows + 2);
    uchar *const pixels = result.bits();
    const qsizetype bytesPerLine = result.bytesPerLine();
    // The four directions as pairs of X and Y: down, right and the two diagonals. The negated
    // offsets in the loop below add the opposite four.
    static const int X[4] = {0, 1, 1, -1};
    static const int Y[4] = {1, 0, 1, 1};
    // Blue, green and red each on their own; alpha is left as it is.
    for (int channel = 0; channel < 3; ++channel) {
        // Filled with zeros because the border has to be 0: it cannot raise an edge pixel, but it
        // counts as a dark neighbour when values are lowered.
        std::vector<uchar> f(padded, 0), g(padded, 0);
        CRowBands::forEachBand(rows, [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const uchar *in = pixels + y * bytesPerLine;
                uchar *row = f.data() + size_t(y + 1) * size_t(columns + 2) + 1;
                for (int x = 0; x < columns; ++x)
                    row[x] = in[x * 4 + channel];
            }
        });
        // In each direction the values are raised from both sides first, which fills dark specks,
        // and then lowered from both sides, which wears down bright ones. The eight raising calls
        // add at most two levels each, so no value climbs more than 16 in all.
        for (int k = 0; k < 4; ++k) {
            hull(X[k], Y[k], columns, rows, 1, f, g);
            hull(-X[k], -Y[k], columns, rows, 1, f, g);
            hull(-X[k], -Y[k], columns, rows, -1, f, g);
            hull(X[k], Y[k], columns, rows, -1, f, g);
        }
        CRowBands::forEachBand(rows, [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                uchar *outRow = pixels + y * bytesPerLine;
                const uchar *row = f.data() + size_t(y + 1) * size_t(columns + 2) + 1;
                for (int x = 0; x < columns; ++x)
                    outRow[x * 4 + channel] = row[x];
            }
        });
    }
    return result;
}
