#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class CImageInfo;
class CImageWatermark;
class CTextWatermark;
class CWatermark;
class QPainter;

// The watermark step: watermarks laid over the rendered picture. Each is placed by its alignment, offsets
// and the applied frame's width, turned by its rotation, drawn at its opacity, once, tiled or stretched.
// Works on QImage only, so the loader's watermark previews render off the GUI thread.
class CWatermarkCompositor
{
public:
    // The photo's enabled watermarks, in list order (a later one over an earlier one). With loadFromFile the
    // picture is first read from the photo's file as stored. A null picture stays as it is.
    static void drawWatermarks(const CImageInfo *info, QImage *image, bool loadFromFile);
    // The one given watermark, if it is enabled.
    static void drawWatermark(const CImageInfo *info, const CWatermark *watermark, QImage *image, bool loadFromFile);
    // The live preview of a watermark being edited: the photo's list with the edited copy drawn in place of
    // the entry it was copied from (same object or same WatermarkID), or on top when the photo does not hold
    // it yet. Each watermark is drawn once. A valid layoutSize is the size of the full render the picture
    // stands for: the watermarks are laid out there and drawn scaled to the picture, so a preview-size
    // picture shows them as the full render would, made smaller.
    static void drawWatermarksWithEdited(const CImageInfo *info, const CWatermark *edited, QImage *image,
                                         const QSize &layoutSize = QSize());

    // The top-left corner, relative to the bounds, at which a picture of the given size sits for the
    // watermark's alignment; x and y are left as they are for an alignment outside 1 to 9.
    static void getWatermarkPosition(const CWatermark *watermark, const QImage &picture, const QRect &bounds, int *x,
                                     int *y, int margin);
    static QPoint watermarkPosition(int align, const QSize &picture, const QSize &bounds, int margin);

private:
    static void drawList(const CImageInfo *info, const CWatermark *edited, QImage *image, bool loadFromFile,
                         const QSize &layoutSize = QSize());
    static bool prepareCanvas(const CImageInfo *info, QImage *image, bool loadFromFile, QImage *canvas);
    static void paintWatermark(QPainter *painter, const CImageInfo *info, const CWatermark *watermark,
                               const QSize &canvas);
    static void paintImageWatermark(QPainter *painter, const CImageWatermark *watermark, const QSize &canvas,
                                    int margin);
    static void paintTextWatermark(QPainter *painter, const CImageInfo *info, const CTextWatermark *watermark,
                                   const QSize &canvas, int margin);
    // Draws the picture turned by -rotation about its centre with its unturned top-left at topLeft.
    static void paintTurned(QPainter *painter, const QImage &picture, const QPoint &topLeft, int rotation);
    // Cells of the given step from the top-left while they start inside the canvas; each cell gets the
    // picture turned about the cell's centre and moved by the offset.
    static void paintTiles(QPainter *painter, const QImage &picture, const QSize &step, const QPoint &offset,
                           int rotation, const QSize &canvas);
    // The picture scaled over the whole canvas, turned about the canvas centre.
    static void paintStretched(QPainter *painter, const QImage &picture, int rotation, const QSize &canvas);
};
