#include "render/CEffects.h"

#include "model/CImageInfo.h"
#include "render/CColourFilters.h"
#include "render/CMagickBridge.h"

#include <Magick++.h>

#include <cstring>

namespace {
// Runs one Magick++ call on the picture.
template <typename Call>
QImage magick(const QImage &image, Call call)
{
    return CMagickBridge::filter(image, [&](Magick::Image &picture) { call(picture); });
}
} // namespace

void CEffects::applyEffectToImage(const CImageInfo *info, QImage *image)
{
    if (!info || !image || image->isNull())
        return;
    // The filters read the picture as it is: no encode and decode on the way, which is lossless but costs
    // more than most filters.
    QImage result = effectImage(info->getEffectType(), *image);
    if (!result.isNull())
        *image = std::move(result);
}

QImage CEffects::effectImage(int effect, const QImage &image)
{
    if (image.isNull())
        return QImage();
    switch (effect) {
    case OilPaint:
        return magick(image, [](Magick::Image &p) { p.oilPaint(0.0); });
    case Grayscale:
        return CColourFilters::grayscale(image);
    case Invert:
        return CColourFilters::invert(image);
    case Spiff:
        return CColourFilters::contrast(image, true, 3);
    case Dull:
        return CColourFilters::contrast(image, false, 3);
    case Desaturate:
        return CColourFilters::desaturate(image, 0.5);
    case MonoChrome:
        return CColourFilters::threshold(image, 127);
    case Fade:
        return CColourFilters::fade(image, 0.5, QColor(0, 0, 255));
    case Flatten:
        return CColourFilters::flatten(image, QColor(255, 255, 0), QColor(0, 0, 255));
    case Sharpen:
        return magick(image, [](Magick::Image &p) { p.sharpen(3.0, 1.5); });
    case Blur:
        return magick(image, [](Magick::Image &p) { p.blur(3.0, 1.5); });
    case GaussianSharpen:
        return magick(image, [](Magick::Image &p) { p.sharpen(0.0, 1.0); });
    case GaussianBlur:
        return magick(image, [](Magick::Image &p) { p.gaussianBlur(0.0, 1.0); });
    case SobelEdge:
        return CColourFilters::sobelEdges(image);
    case ConvolveEdge:
        return magick(image, [](Magick::Image &p) { p.edge(0.0); });
    case Equalize:
        // Histogram work is cheaper than handing the picture to the library and back.
        return CColourFilters::equalize(image);
    case Normalize:
        return CColourFilters::normalize(image);
    case Charcoal:
        return magick(image, [](Magick::Image &p) { p.charcoal(0.0, 1.0); });
    case Swirl:
        return magick(image, [](Magick::Image &p) { p.swirl(60.0); });
    case Implode:
        return magick(image, [](Magick::Image &p) { p.implode(0.3); });
    case Wave:
        return wave(image, 25, 150);
    case Emboss:
        return magick(image, [](Magick::Image &p) { p.emboss(0.0, 1.0); });
    case Despeckle:
        return magick(image, [](Magick::Image &p) { p.despeckle(); });
    default:
        return QImage();
    }
}

QImage CEffects::wave(const QImage &image, int amplitude, int wavelength)
{
    // The library's wave makes the picture 2 * amplitude taller and fills what the wave uncovers with a
    // background colour. The photo keeps its size instead: the picture is first extended by repeating its
    // top and bottom rows, so every pixel the wave pulls in is the photo's own, and the photo's rows are cut
    // out of the result.
    const QImage source = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int height = source.height();
    QImage padded(source.width(), height + 2 * amplitude, source.format());
    if (source.isNull() || padded.isNull())
        return QImage();
    const size_t lineBytes = size_t(source.width()) * 4;
    for (int y = 0; y < padded.height(); ++y) {
        const int from = qBound(0, y - amplitude, height - 1);
        std::memcpy(padded.scanLine(y), source.constScanLine(from), lineBytes);
    }
    return magick(padded, [&](Magick::Image &p) {
        p.wave(amplitude, wavelength);
        p.crop(Magick::Geometry(size_t(source.width()), size_t(height), 0, 2 * amplitude));
        p.page(Magick::Geometry(0, 0, 0, 0));
    });
}

void CEffects::applyOilPaintEffect(QImage *image)
{
    if (!image)
        return;
    QImage result = effectImage(OilPaint, *image);
    if (!result.isNull())
        *image = std::move(result);
}

QImage CEffects::effectOfBytes(int effect, const QByteArray &bytes)
{
    return effectImage(effect, QImage::fromData(bytes));
}

QImage CEffects::applyGrayscaleEffect(const QByteArray &bytes) { return effectOfBytes(Grayscale, bytes); }
QImage CEffects::applyInvertEffect(const QByteArray &bytes) { return effectOfBytes(Invert, bytes); }
QImage CEffects::applyContrastSharpenEffect(const QByteArray &bytes) { return effectOfBytes(Spiff, bytes); }
QImage CEffects::applyContrastSoftenEffect(const QByteArray &bytes) { return effectOfBytes(Dull, bytes); }
QImage CEffects::applyDesaturateEffect(const QByteArray &bytes) { return effectOfBytes(Desaturate, bytes); }
QImage CEffects::applyThresholdEffect(const QByteArray &bytes) { return effectOfBytes(MonoChrome, bytes); }
QImage CEffects::applyFadeEffect(const QByteArray &bytes) { return effectOfBytes(Fade, bytes); }
QImage CEffects::applyFlattenEffect(const QByteArray &bytes) { return effectOfBytes(Flatten, bytes); }
QImage CEffects::applySharpenEffect(const QByteArray &bytes) { return effectOfBytes(Sharpen, bytes); }
QImage CEffects::applyBlurEffect(const QByteArray &bytes) { return effectOfBytes(Blur, bytes); }
QImage CEffects::applyGaussianSharpenEffect(const QByteArray &bytes) { return effectOfBytes(GaussianSharpen, bytes); }
QImage CEffects::applyGaussianBlurEffect(const QByteArray &bytes) { return effectOfBytes(GaussianBlur, bytes); }
QImage CEffects::applySobelEdgeEffect(const QByteArray &bytes) { return effectOfBytes(SobelEdge, bytes); }
QImage CEffects::applyEdgeEffect(const QByteArray &bytes) { return effectOfBytes(ConvolveEdge, bytes); }
QImage CEffects::applyEqualizeEffect(const QByteArray &bytes) { return effectOfBytes(Equalize, bytes); }
QImage CEffects::applyNormalizeEffect(const QByteArray &bytes) { return effectOfBytes(Normalize, bytes); }
QImage CEffects::applyCharcoalEffect(const QByteArray &bytes) { return effectOfBytes(Charcoal, bytes); }
QImage CEffects::applySwirlEffect(const QByteArray &bytes) { return effectOfBytes(Swirl, bytes); }
QImage CEffects::applyImplodeEffect(const QByteArray &bytes) { return effectOfBytes(Implode, bytes); }
QImage CEffects::applyWaveEffect(const QByteArray &bytes) { return effectOfBytes(Wave, bytes); }
QImage CEffects::applyEmbossEffect(const QByteArray &bytes) { return effectOfBytes(Emboss, bytes); }
QImage CEffects::applyDespeckleEffect(const QByteArray &bytes) { return effectOfBytes(Despeckle, bytes); }
