#pragma once

#include <QPixmap>
#include <QString>

class CImageInfo;
class CTextWatermark;
class CViewerThumbnail;
class CWatermark;
class QImage;

// The rendering entry points that take a selected photo's view entry or a GUI pixmap: each finds the record
// through the entry's photo tile and hands the picture to the rendering pipeline. They do nothing when the
// entry has no tile or the picture is null.
class CViewRendering
{
public:
    static void applyEditPipelineToPixmap(CViewerThumbnail *viewer, QPixmap *picture, int stage);
    static void applyEditPipelineToImage(CViewerThumbnail *viewer, QImage *image, int stage);
    static void applyEffectFrameAndWatermarks(CViewerThumbnail *viewer, QPixmap *picture, int stage);
    // The photo rendered for a printed page; null when there is no tile or the file cannot be read
    // (*error then says why).
    static QPixmap renderLibraryItem(CViewerThumbnail *viewer, QString *error = nullptr);
    static void rotatePixmap(QPixmap *picture, int angle);
    static void flipPixmap(QPixmap *picture, bool horizontal);
    static void resizePixmap(CImageInfo *info, QPixmap *picture);
    static void bakeRotationAndFlip(CViewerThumbnail *viewer, QPixmap *picture, int stage);
    static bool cropAndSaveImage(CImageInfo *info, QPixmap *picture, QString *error = nullptr);

    // The single steps on a pixmap, for the panels that show them on their own.
    static void applyEffect(CImageInfo *info, QPixmap *picture);
    static void applyFrame(CImageInfo *info, QPixmap *picture);
    // The frame as the frame panel currently sets it in the entry's record, applied or not.
    static void applyFramePreview(CViewerThumbnail *viewer, QPixmap *picture);
    static void applyWatermarks(CImageInfo *info, QPixmap *picture, bool loadFromFile);
    static void applyWatermark(CImageInfo *info, CWatermark *watermark, QPixmap *picture, bool loadFromFile);
    static QPixmap renderTextWatermark(CTextWatermark *watermark, CImageInfo *info);

private:
    static CImageInfo *recordOf(CViewerThumbnail *viewer);
};
