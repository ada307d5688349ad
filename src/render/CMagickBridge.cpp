#include "render/CMagickBridge.h"

#include <Magick++.h>

#include <mutex>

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
    // Both formats hold one 32-bit word per pixel, stored B, G, R, A in memory, with no padding between rows.
    const QImage source = image.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (source.isNull())
        return QImage();
    const int width = source.width();
    const int height = source.height();
    if (source.bytesPerLine() != width * 4)
        return QImage();

    try {
        Magick::Image picture;
        picture.quiet(true);
        // "P" skips the unused byte of an opaque picture, so the library works without an alpha channel.
        picture.read(size_t(width), size_t(height), hasAlpha ? "BGRA" : "BGRP", Magick::CharPixel,
                     source.constBits());
        run(picture);
        // A filter may give an opaque picture an alpha channel (a background colour); the result keeps the
        // input's kind.
        if (!hasAlpha)
            picture.matte(false);

        QImage result(int(picture.columns()), int(picture.rows()),
                      hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (result.isNull() || result.bytesPerLine() != result.width() * 4)
            return QImage();
        picture.write(0, 0, picture.columns(), picture.rows(), "BGRA", Magick::CharPixel, result.bits());
        return result;
    } catch (const std::exception &) {
        // Magick::Exception and allocation failures alike: the picture stays as it was.
        return QImage();
    }
}
