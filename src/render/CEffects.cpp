/*
 * Turns an effect number into one filter call with fixed settings. Pictures changed in place and
 * pictures decoded from bytes all pass through the switch in effectImage, so the settings of an
 * effect stand in one place. A null QImage is the only sign that there is no result, and it
 * carries no reason. The functions that work in place assign a result only after testing it for
 * null, and no state is kept between calls.
 */
#include "render/CEffects.h"

#include "model/CImageInfo.h"
#include "render/CColourFilters.h"
#include "render/CPixelFilters.h"

void CEffects::applyEffectToImage(const CImageInfo *info, QImage *image)
{
    if (!info || !image || image->isNull())
        return;
    // The filters read the picture as it is: no encode and decode on the way, which is lossless but costs
    // more than most filters.
    QImage result = effectImage(info->getEffectType(), *image);
    // Tested before the assignment because NoEffect and unknown numbers come back as null, which
    // would otherwise replace the caller's picture with an empty one.
    if (!result.isNull())
        *image = std::move(result);
}

// This list is kept by hand next to the switch in effectImage. An effect added there but not here
// gets false, as do NoEffect and unknown numbers.
bool CEffects::mapsEachPixel(int effect)
{
    switch (effect) {
    case Grayscale:
    case Invert:
    case Spiff:
    case Dull:
    case Desaturate:
    case MonoChrome:
    case Fade:
        return true;
    default:
        return false;
    }
}

// Takes a plain int rather than EffectType, so a number outside the enum is allowed and ends in
// the default branch. The source is only read; the result is a separate QImage.
QImage CEffects::effectImage(int effect, const QImage &image)
{
    if (image.isNull())
        return QImage();
    // The library's kernels for radius 0 take the width its sigma calls for.
    switch (effect) {
    case OilPaint:
        return CPixelFilters::oilPaint(image, CPixelFilters::optimalWidth2D(0.5));
    case Grayscale:
        return CColourFilters::grayscale(image);
    case Invert:
        return CColourFilters::invert(image);
    // Spiff and Dull are the same filter with the same 3 and differ only in the flag, so changing
    // one without the other makes them unequal in strength.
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
        return CPixelFilters::sharpen(image, 7, 1.5);
    case Blur:
        return CPixelFilters::blur(image, 7, 1.5);
    // The Gaussian pair derives its width from the sigma, so the 1.0 stands twice in each call and
    // both must change together. Sharpen and Blur above fix the width at 7 for sigma 1.5 instead.
    case GaussianSharpen:
        return CPixelFilters::sharpen(image, CPixelFilters::optimalWidth2D(1.0), 1.0);
    case GaussianBlur:
        return CPixelFilters::blur(image, CPixelFilters::optimalWidth2D(1.0), 1.0);
    case SobelEdge:
        return CColourFilters::sobelEdges(image);
    case ConvolveEdge:
        return CPixelFilters::edges(image, CPixelFilters::optimalWidth1D(0.5));
    case Equalize:
        return CColourFilters::equalize(image);
    case Normalize:
        return CColourFilters::normalize(image);
    case Charcoal:
        return CPixelFilters::charcoal(image);
    case Swirl:
        return CPixelFilters::swirl(image, 60.0);
    case Implode:
        return CPixelFilters::implode(image, 0.3);
    case Wave:
        return CPixelFilters::wave(image, 25, 150);
    case Emboss:
        return CPixelFilters::emboss(image, CPixelFilters::optimalWidth1D(1.0), 1.0);
    case Despeckle:
        return CPixelFilters::despeckle(image);
    // NoEffect, 23, has no case of its own and lands here with the unknown numbers.
    default:
        return QImage();
    }
}

void CEffects::applyOilPaintEffect(QImage *image)
{
    if (!image)
        return;
    // A null picture needs no test of its own here: effectImage answers it with null, and the
    // picture is then left alone.
    QImage result = effectImage(OilPaint, *image);
    if (!result.isNull())
        *image = std::move(result);
}

QImage CEffects::effectOfBytes(int effect, const QByteArray &bytes)
{
    // Bytes that cannot be decoded give a null QImage, which effectImage passes on as null, so the
    // caller cannot tell a bad file from an effect without a result.
    return effectImage(effect, QImage::fromData(bytes));
}

QImage CEffects::applyGrayscaleEffect(const QByteArray &bytes) { return effectOfBytes(Grayscale, bytes); }
QImage CEffects::applyInvertEffect(const QByteArray &bytes) { return effectOfBytes(Invert, bytes); }
// Some names here differ from the enum's: contrast sharpen is Spiff and contrast soften is Dull,
// while further down threshold is MonoChrome and edge is ConvolveEdge.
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
