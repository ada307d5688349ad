#include "render/CMagickBridge.h"

#include "render/CRowBands.h"

#include <Magick++.h>

#include <atomic>
#include <mutex>

using namespace MagickCore;

namespace {
constexpr quint64 quantumRange = quint64(QuantumRange);

inline Quantum quantumOf(int value)
{
    return Quantum(quint64(value) * quantumRange / 255);
}

inline int byteOf(Quantum quantum)
{
    return int((quint64(quantum) * 255 + quantumRange / 2) / quantumRange);
}

// The library's pixel cache is filled and read in row bands on several threads: for quick filters the copy
// in and out would otherwise cost more than the filter. Each band uses a cache view of its own.
bool importPixels(MagickCore::Image *target, const QImage &source, bool hasAlpha)
{
    std::atomic<bool> ok{true};
    const int width = source.width();
    CRowBands::forEachBand(source.height(), [&](int first, int end) {
        ExceptionInfo *exception = AcquireExceptionInfo();
        CacheView *view = AcquireAuthenticCacheView(target, exception);
        PixelPacket *q = QueueCacheViewAuthenticPixels(view, 0, first, size_t(width), size_t(end - first), exception);
        if (q) {
            for (int y = first; y < end; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
                for (int x = 0; x < width; ++x, ++q) {
                    const QRgb p = line[x];
                    SetPixelRed(q, quantumOf(qRed(p)));
                    SetPixelGreen(q, quantumOf(qGreen(p)));
                    SetPixelBlue(q, quantumOf(qBlue(p)));
                    SetPixelOpacity(q, hasAlpha ? Quantum(quantumRange - quantumOf(qAlpha(p))) : Quantum(OpaqueOpacity));
                }
            }
        }
        if (!q || SyncCacheViewAuthenticPixels(view, exception) == MagickFalse)
            ok = false;
        DestroyCacheView(view);
        DestroyExceptionInfo(exception);
    });
    return ok;
}

bool exportPixels(const MagickCore::Image *picture, QImage *target, bool hasAlpha)
{
    std::atomic<bool> ok{true};
    const int width = target->width();
    // Detached once here: scanLine() on the bands' threads would each try to detach.
    uchar *const pixels = target->bits();
    const qsizetype bytesPerLine = target->bytesPerLine();
    CRowBands::forEachBand(target->height(), [&](int first, int end) {
        ExceptionInfo *exception = AcquireExceptionInfo();
        CacheView *view = AcquireVirtualCacheView(picture, exception);
        const PixelPacket *p = GetCacheViewVirtualPixels(view, 0, first, size_t(width), size_t(end - first), exception);
        if (p) {
            for (int y = first; y < end; ++y) {
                auto *line = reinterpret_cast<QRgb *>(pixels + y * bytesPerLine);
                for (int x = 0; x < width; ++x, ++p) {
                    const int alpha = hasAlpha ? byteOf(Quantum(quantumRange - GetPixelOpacity(p))) : 255;
                    line[x] = qRgba(byteOf(GetPixelRed(p)), byteOf(GetPixelGreen(p)),
                                    byteOf(GetPixelBlue(p)), alpha);
                }
            }
        } else {
            ok = false;
        }
        DestroyCacheView(view);
        DestroyExceptionInfo(exception);
    });
    return ok;
}

// A library picture of the given size whose pixels are still to be written.
MagickCore::Image *newPicture(int width, int height, bool hasAlpha)
{
    ImageInfo *info = AcquireImageInfo();
    MagickCore::Image *picture = AcquireImage(info);
    DestroyImageInfo(info);
    if (!picture)
        return nullptr;
    if (SetImageExtent(picture, size_t(width), size_t(height)) == MagickFalse) {
        DestroyImage(picture);
        return nullptr;
    }
    picture->matte = hasAlpha ? MagickTrue : MagickFalse;
    return picture;
}
} // namespace

void CMagickBridge::ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

QImage CMagickBridge::filter(const QImage &image, const Filter &run)
{
    if (image.isNull() || !run)
        return QImage();
    ensureInitialised();

    const bool hasAlpha = image.hasAlphaChannel();
    const QImage source = image.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    MagickCore::Image *core = source.isNull() ? nullptr : newPicture(source.width(), source.height(), hasAlpha);
    if (!core)
        return QImage();
    try {
        Magick::Image picture(core);
        picture.quiet(true);
        if (!importPixels(picture.image(), source, hasAlpha))
            return QImage();
        run(picture);
        // A filter may give an opaque picture an alpha channel (a background colour); the result keeps the
        // input's kind.
        const MagickCore::Image *result = picture.constImage();
        QImage pixels(int(result->columns), int(result->rows), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (pixels.isNull() || !exportPixels(result, &pixels, hasAlpha && result->matte))
            return QImage();
        return pixels;
    } catch (const std::exception &) {
        // Magick::Exception and allocation failures alike: the picture stays as it was.
        return QImage();
    }
}
