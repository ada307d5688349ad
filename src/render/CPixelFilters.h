#pragma once

#include <QImage>

#include <vector>

// The neighbourhood and displacement effects worked on the picture's own 8-bit pixels, row bands on every
// core: the same filters as the imaging library's (the same kernels, the same sampling geometry), without
// handing the picture over in 16 bits per channel and back. Each takes any picture and gives a 32-bit one
// (with alpha when the input had it); the edges repeat the outermost pixels. Reentrant.
class CPixelFilters
{
public:
    // A Gaussian of the given sigma over a square of the given width, weighted and normalised in two passes.
    static QImage blur(const QImage &image, int width, double sigma);
    // The picture less its Gaussian blur (the library's sharpen kernel: a negative Gaussian whose centre
    // weighs twice the rest), normalised; alpha kept.
    static QImage sharpen(const QImage &image, int width, double sigma);
    // The centre against its width x width neighbours (centre weight width * width - 1, the others -1),
    // clipped; alpha kept.
    static QImage edges(const QImage &image, int width);
    // The anti-diagonal relief kernel of the given width and sigma, then every channel equalised; alpha kept.
    static QImage emboss(const QImage &image, int width, double sigma);
    // Edges, blurred, stretched, inverted and made grey: strokes on light paper.
    static QImage charcoal(const QImage &image);
    // Each pixel takes the colour of the most frequent brightness around it in a width x width square.
    static QImage oilPaint(const QImage &image, int width);
    // Turns the picture around its centre, by the given degrees at the centre and less towards the edge.
    static QImage swirl(const QImage &image, double degrees);
    // Pulls the picture towards its centre (a positive amount) or pushes it out.
    static QImage implode(const QImage &image, double amount);
    // Takes lone specks down (and lone pits up) a level at a time, per colour channel, by the speckle hull
    // in four directions; alpha kept.
    static QImage despeckle(const QImage &image);
    // Shifts every column up or down along a sine wave; what the wave uncovers repeats the edge rows, so the
    // picture keeps its size.
    static QImage wave(const QImage &image, double amplitude, double wavelength);

    // The width the imaging library chooses for a Gaussian of the sigma when given radius 0 (the square's
    // side for the two-dimensional kernels, the line's length for the one-dimensional ones).
    static int optimalWidth2D(double sigma);
    static int optimalWidth1D(double sigma);
};
