#pragma once

#include <QColor>
#include <QImage>

// The simple per-pixel colour effects, done on the picture's own pixels (no library round trip). Every
// function returns a new picture of the same size; alpha is kept unless the effect says otherwise.
class CColourFilters
{
public:
    // Every pixel becomes its grey level.
    static QImage grayscale(const QImage &image);
    // Red, green and blue inverted; alpha untouched.
    static QImage invert(const QImage &image);
    // An S-shaped tone curve applied weight times: sharpen spreads the tones away from the middle, otherwise
    // they are drawn towards it.
    static QImage contrast(const QImage &image, bool sharpen, int weight);
    // Each channel moved the given share (0..1) of the way towards the pixel's grey level.
    static QImage desaturate(const QImage &image, double amount);
    // Opaque white where the grey level is above the threshold, opaque black elsewhere.
    static QImage threshold(const QImage &image, int threshold);
    // Each channel moved the given share (0..1) of the way towards the colour.
    static QImage fade(const QImage &image, double amount, const QColor &towards);
    // Grey levels mapped onto the line between two colours: the darkest pixel becomes the first colour, the
    // lightest the second.
    static QImage flatten(const QImage &image, const QColor &dark, const QColor &light);
    // Histogram equalisation of each colour channel: every level is spread by how many pixels lie at or
    // below it, so the tones use the whole range evenly.
    static QImage equalize(const QImage &image);
    // A contrast stretch of each colour channel: the darkest 0.15 % of the pixels become 0, the lightest
    // 0.05 % become 255, and the levels between are spread linearly.
    static QImage normalize(const QImage &image);
    // The strength of the edges (Sobel gradient of the grey level) as a grey picture.
    static QImage sobelEdges(const QImage &image);
};
