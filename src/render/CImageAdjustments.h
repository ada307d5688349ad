#pragma once

#include <QImage>

// Brightness and contrast of image watermarks. Both map every red, green and blue value through one table
// and keep each pixel's alpha, so a logo with transparent areas stays transparent there.
class CImageAdjustments
{
public:
    // An unchanged copy for 0, else adjustBrightness.
    static QImage changeBrightness(const QImage &image, int value);
    // An unchanged copy for 100, else adjustContrast.
    static QImage changeContrast(const QImage &image, int value);
    // v' = v + value * 255 / 100, clamped to 0..255 (value 50 adds 127).
    static QImage adjustBrightness(const QImage &image, int value);
    // v' = (v - 127) * value / 100 + 127, clamped: 100 is the identity, 0 flat grey, 200 doubles the distance
    // from 127, negative values mirror the tones.
    static QImage adjustContrast(const QImage &image, int value);
    // The contrast value a watermark's stored contrast stands for: 0 means unchanged (100), else ten times it.
    static int watermarkContrastValue(int storedContrast);
};
