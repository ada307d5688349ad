#pragma once

#include <QImage>

#include <functional>

namespace Magick {
class Image;
}

// Runs a Magick++ filter on a QImage: the pixels go over once, the filter runs, the pixels come back. The
// library is set up once per process; each call works on its own Magick::Image, so calls from several
// threads at once are safe.
class CMagickBridge
{
public:
    using Filter = std::function<void(Magick::Image &)>;

    // The filtered picture (32-bit, with alpha when the input had it); null when the library refused or
    // failed, so the caller keeps the picture it had.
    static QImage filter(const QImage &image, const Filter &run);

    static void ensureInitialised();
};
