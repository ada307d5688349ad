#pragma once

#include <QPainterPath>
#include <QSize>

class CImageInfo;
class QImage;

// The frame step: a band along the picture's edges, filled with a colour, a tiled pattern or a template
// picture, whose inner edge is a rectangle, an ellipse or a diamond, with optional strokes along the outer
// edge and the inner shape. Drawn over the picture inside its borders: the picture does not grow.
class CFrameRenderer
{
public:
    enum FrameFillMode { ColorFrame = 4, PatternFrame = 5, TemplateFrame = 7 };
    enum FrameShape { RectangleShape = 0, EllipseShape = 1, DiamondShape = 2 };

    // Draws the record's frame when the frame is applied to the photo.
    static void drawFrameIfApplied(const CImageInfo *info, QImage *image);
    // Draws the record's frame whether or not it is applied (the frame panel's live preview).
    static void drawFrame(const CImageInfo *info, QImage *image);

    // The opening of the frame on a picture of the given size with a band of the given width; empty for an
    // unknown shape.
    static QPainterPath innerShape(int shape, const QSize &size, int band);
};
