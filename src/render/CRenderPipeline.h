#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class CImageInfo;

// The steps that turn a photo's picture and its record into the finished picture, in the fixed order
// rotation, flips, resize, effect, frame preview, frame, watermarks. Everything works on QImage, so the same
// code runs on the GUI thread and in the loader and preview workers. Stateless and reentrant.
class CRenderPipeline
{
public:
    // The edit a tool panel is previewing live; the render leaves that step out (or adds the live frame)
    // so the panel's own preview is not applied twice. Any other value renders everything.
    enum RenderStage {
        FullRender = 0,
        SkipRotation = 1,
        RotatePreview = 2,
        FlipHorizontalPreview = 5,
        FlipVerticalPreview = 6,
        FramePreview = 9,
        SkipWatermarks = 10,
        EffectPreview = 12,
    };

    // The whole pipeline, in place.
    static void renderImage(const CImageInfo *info, QImage *image, int stage);
    // Only the steps after resize (effect, frame preview, frame, watermarks), in place.
    static void renderEffectFrameAndWatermarks(const CImageInfo *info, QImage *image, int stage);
    // The picture that goes onto a printed page: the one the export writes (renderFile with every step), so
    // a page shows what the export and the preview show. A null image, with the reason in *error, when the
    // file cannot be read or the record asks for a picture larger than CPixelLimit allows.
    static QImage renderForPrint(const CImageInfo *info, const QString &path, QString *error = nullptr);
    // Reads the photo file and runs the whole pipeline on it. When the render comes out smaller than the
    // file, the file is decoded at a reduced size first (the resize step then scales to the same result).
    // A null image, with the reason in *error, when the file cannot be read or the record asks for a picture
    // larger than CPixelLimit allows.
    static QImage renderFile(const CImageInfo *info, const QString &path, int stage, QString *error = nullptr);
    // The size renderFile's picture comes out at for a file of the given pixel size.
    static QSize renderedSize(const CImageInfo *info, const QSize &fileSize, int stage);
    // What a watermark preview is drawn on: the file rendered without watermarks, no larger than maxSize
    // (keeping the proportions; empty: full size). When no step before the watermarks depends on the
    // picture's pixel size (no effect, no frame), the file is decoded straight at that size; otherwise it is
    // rendered in full and made smaller, so the preview shows what the full render shows.
    static QImage renderPreviewBase(const CImageInfo *info, const QString &path, const QSize &maxSize,
                                    QString *error = nullptr);
    // The size a picture of fullSize is shown at when it may be no larger than maxSize.
    static QSize fittedSize(const QSize &fullSize, const QSize &maxSize);

    static void rotateImage(QImage *image, int angle);
    static void flipImage(QImage *image, bool horizontal);
    static void resizeImage(const CImageInfo *info, QImage *image);
    // The size the resize step scales a picture of the given size to; the picture's own size when the
    // record asks for no resize.
    static QSize resizeTarget(const CImageInfo *info, const QSize &pictureSize);

    // Rotation, flips and resize made part of the picture; rotation and flips are then cleared in the record
    // (the rotation is kept in SavedRotateAngle so a crop restore can put it back). GUI thread only.
    static void bakeRotationAndFlipImage(CImageInfo *info, QImage *image, int stage);
    // Only rotation and flips made part of the picture, with the same record changes; the picture keeps its
    // resolution (a crop cuts the photo's own pixels, and the resize stays a setting of the record).
    static void bakeOrientationImage(CImageInfo *info, QImage *image, int stage);
    // Resize, rotation and frame back to their defaults when the user leaves editing. GUI thread only.
    static void resetImageSettings(CImageInfo *info);

    // Stores the resolution of a Dpi choice (1 = 72, 2 = 200, 3 = 600, 4 = 300) in an image about to be
    // written; any other choice keeps the image's own resolution.
    static void setImageDPI(QImage *image, int dpi);
    // The dots per inch of a Dpi choice; 0 for the photo's own resolution and any unknown choice.
    static int dotsPerInchFor(int dpi);
    static QByteArray imageToPNGByteArray(const QImage &image);

private:
    static void drawFrameForStage(const CImageInfo *info, QImage *image, int stage);
    static void applyGeometry(const CImageInfo *info, QImage *image, int stage);
    static bool isQuarterTurn(int angle);
    static void scaleTo(QImage *image, const QSize &target);
    // True when the render turns the file's picture by a quarter, swapping its width and height.
    static bool rotatesFile(const CImageInfo *info, int stage);
};
