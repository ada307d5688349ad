#pragma once

#include <QByteArray>
#include <QImage>

class CImageInfo;

// The effect step: the photo's effect number 0 to 22 applied to the picture; 23 means no effect. Every
// effect runs on the picture's own pixels on all cores (CColourFilters, CPixelFilters), with the imaging
// library's kernels and geometry: handing a photo to the library and back cost more than most filters. The effects
// panel draws its tiles with the same functions, so a tile shows exactly what the photo will get.
class CEffects
{
public:
    enum EffectType {
        OilPaint = 0, Grayscale, Invert, Spiff, Dull, Desaturate, MonoChrome, Fade, Flatten, Sharpen, Blur,
        GaussianSharpen, GaussianBlur, SobelEdge, ConvolveEdge, Equalize, Normalize, Charcoal, Swirl, Implode,
        Wave, Emboss, Despeckle, NoEffect = 23,
    };

    // The record's effect on the picture, in place; the picture stays as it was for "no effect", an unknown
    // number or a filter that fails.
    static void applyEffectToImage(const CImageInfo *info, QImage *image);
    // The picture with the given effect; null for "no effect", an unknown number or a failed filter.
    static QImage effectImage(int effect, const QImage &image);
    // The effect maps each pixel's colour on its own, the same at any size: made on a picture scaled down,
    // it looks as the full-size one scaled down does. Filters over neighbours and shapes measured in pixels
    // (blurs, edges, waves) and those over the whole picture's colours (equalize, flatten) are not.
    static bool mapsEachPixel(int effect);

    // One function per effect for callers that hold the picture as PNG (or any image file) bytes.
    static void applyOilPaintEffect(QImage *image);
    static QImage applyGrayscaleEffect(const QByteArray &bytes);
    static QImage applyInvertEffect(const QByteArray &bytes);
    static QImage applyContrastSharpenEffect(const QByteArray &bytes);
    static QImage applyContrastSoftenEffect(const QByteArray &bytes);
    static QImage applyDesaturateEffect(const QByteArray &bytes);
    static QImage applyThresholdEffect(const QByteArray &bytes);
    static QImage applyFadeEffect(const QByteArray &bytes);
    static QImage applyFlattenEffect(const QByteArray &bytes);
    static QImage applySharpenEffect(const QByteArray &bytes);
    static QImage applyBlurEffect(const QByteArray &bytes);
    static QImage applyGaussianSharpenEffect(const QByteArray &bytes);
    static QImage applyGaussianBlurEffect(const QByteArray &bytes);
    static QImage applySobelEdgeEffect(const QByteArray &bytes);
    static QImage applyEdgeEffect(const QByteArray &bytes);
    static QImage applyEqualizeEffect(const QByteArray &bytes);
    static QImage applyNormalizeEffect(const QByteArray &bytes);
    static QImage applyCharcoalEffect(const QByteArray &bytes);
    static QImage applySwirlEffect(const QByteArray &bytes);
    static QImage applyImplodeEffect(const QByteArray &bytes);
    static QImage applyWaveEffect(const QByteArray &bytes);
    static QImage applyEmbossEffect(const QByteArray &bytes);
    static QImage applyDespeckleEffect(const QByteArray &bytes);

private:
    static QImage effectOfBytes(int effect, const QByteArray &bytes);
};
