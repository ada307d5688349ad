/*
 * Lets code that holds GUI pixmaps use rendering steps that work on QImage: the pixmap is
 * converted, the step changes the image, and the result is written back over the caller's pixmap.
 * Methods given a view entry first look up its record with recordOf and leave the picture alone if
 * there is none, while those given a record pass it straight on. Nothing is stored between calls.
 * Cropping and the watermark methods do their own conversion because their conditions differ from
 * those of onPixmap.
 */
#include "library/CViewRendering.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"
#include "render/CCropWriter.h"
#include "render/CEffects.h"
#include "render/CFrameRenderer.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"
#include "render/CTextWatermarkRenderer.h"
#include "render/CWatermarkCompositor.h"

#include <QImage>

namespace {
// Runs an image step on a pixmap: one conversion each way.
template <typename Step>
void onPixmap(QPixmap *picture, Step step)
{
    // A null pixmap would become an image without pixels, so it is turned away before the step
    // sees it.
    if (!picture || picture->isNull())
        return;
    QImage image = picture->toImage();
    // The step may replace the image, even by one of another size. It runs before onPixmap
    // returns, which is why the callers' lambdas can capture their arguments by reference.
    step(&image);
    *picture = QPixmap::fromImage(std::move(image));
}
} // namespace

// Gives null both for a null entry and for one without a photo tile, so callers need a single
// test. The record is borrowed from the tile.
CImageInfo *CViewRendering::recordOf(CViewerThumbnail *viewer)
{
    if (!viewer || !viewer->getLibItemThumbnail())
        return nullptr;
    return viewer->getLibItemThumbnail()->getImageInfo();
}

void CViewRendering::applyEditPipelineToPixmap(CViewerThumbnail *viewer, QPixmap *picture, int stage)
{
    if (CImageInfo *info = recordOf(viewer))
        onPixmap(picture, [&](QImage *image) { CRenderPipeline::renderImage(info, image, stage); });
}

// Works directly on the caller's image, which spares the two conversions of the pixmap form.
void CViewRendering::applyEditPipelineToImage(CViewerThumbnail *viewer, QImage *image, int stage)
{
    if (CImageInfo *info = recordOf(viewer))
        CRenderPipeline::renderImage(info, image, stage);
}

void CViewRendering::applyEffectFrameAndWatermarks(CViewerThumbnail *viewer, QPixmap *picture, int stage)
{
    if (CImageInfo *info = recordOf(viewer))
        onPixmap(picture, [&](QImage *image) { CRenderPipeline::renderEffectFrameAndWatermarks(info, image, stage); });
}

// Starts from the photo's path and record, not from a picture on show. A null image from the
// renderer becomes a null pixmap, which is how failure reaches the caller. Without a tile the
// renderer does not run and *error keeps its earlier content.
QPixmap CViewRendering::renderLibraryItem(CViewerThumbnail *viewer, QString *error)
{
    if (!viewer || !viewer->getLibItemThumbnail())
        return QPixmap();
    CLibraryItemThumbnail *item = viewer->getLibItemThumbnail();
    return QPixmap::fromImage(CRenderPipeline::renderForPrint(item->getImageInfo(), item->getImagePath(), error));
}

void CViewRendering::rotatePixmap(QPixmap *picture, int angle)
{
    onPixmap(picture, [&](QImage *image) { CRenderPipeline::rotateImage(image, angle); });
}

void CViewRendering::flipPixmap(QPixmap *picture, bool horizontal)
{
    onPixmap(picture, [&](QImage *image) { CRenderPipeline::flipImage(image, horizontal); });
}

void CViewRendering::resizePixmap(CImageInfo *info, QPixmap *picture)
{
    onPixmap(picture, [&](QImage *image) { CRenderPipeline::resizeImage(info, image); });
}

void CViewRendering::bakeRotationAndFlip(CViewerThumbnail *viewer, QPixmap *picture, int stage)
{
    if (CImageInfo *info = recordOf(viewer))
        onPixmap(picture, [&](QImage *image) { CRenderPipeline::bakeRotationAndFlipImage(info, image, stage); });
}

// Does not use onPixmap, because the pixmap may be replaced only when the writer succeeds. On
// failure the caller keeps the picture it had, whatever was done to the working image. False also
// covers missing arguments, and then *error is not written.
bool CViewRendering::cropAndSaveImage(CImageInfo *info, QPixmap *picture, QString *error)
{
    if (!info || !picture || picture->isNull())
        return false;
    QImage image = picture->toImage();
    if (!CCropWriter::cropAndSaveImage(info, &image, error))
        return false;
    *picture = QPixmap::fromImage(std::move(image));
    return true;
}

void CViewRendering::applyEffect(CImageInfo *info, QPixmap *picture)
{
    onPixmap(picture, [&](QImage *image) { CEffects::applyEffectToImage(info, image); });
}

void CViewRendering::applyFrame(CImageInfo *info, QPixmap *picture)
{
    onPixmap(picture, [&](QImage *image) { CFrameRenderer::drawFrameIfApplied(info, image); });
}

// Calls drawFrame where applyFrame calls drawFrameIfApplied, so a frame still being set up can be
// shown.
void CViewRendering::applyFramePreview(CViewerThumbnail *viewer, QPixmap *picture)
{
    if (CImageInfo *info = recordOf(viewer))
        onPixmap(picture, [&](QImage *image) { CFrameRenderer::drawFrame(info, image); });
}

void CViewRendering::applyWatermarks(CImageInfo *info, QPixmap *picture, bool loadFromFile)
{
    // A null pixmap is accepted when loadFromFile is set, and the compositor then receives a null
    // image. onPixmap would refuse that case, so the conversion is written out here.
    if (!picture || (picture->isNull() && !loadFromFile))
        return;
    QImage image = picture->toImage();
    CWatermarkCompositor::drawWatermarks(info, &image, loadFromFile);
    *picture = QPixmap::fromImage(std::move(image));
}

void CViewRendering::applyWatermark(CImageInfo *info, CWatermark *watermark, QPixmap *picture, bool loadFromFile)
{
    // The same condition as in applyWatermarks, here for one given watermark.
    if (!picture || (picture->isNull() && !loadFromFile))
        return;
    QImage image = picture->toImage();
    CWatermarkCompositor::drawWatermark(info, watermark, &image, loadFromFile);
    *picture = QPixmap::fromImage(std::move(image));
}

QPixmap CViewRendering::renderTextWatermark(CTextWatermark *watermark, CImageInfo *info)
{
    return QPixmap::fromImage(CTextWatermarkRenderer::renderTextWatermarkImage(watermark, info));
}
