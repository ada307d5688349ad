#include "render/CRenderPipeline.h"

#include "model/CImageInfo.h"
#include "render/CEffects.h"
#include "render/CFrameRenderer.h"
#include "render/CPhotoReader.h"
#include "render/CPixelLimit.h"
#include "render/CWatermarkCompositor.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDebug>
#include <QLoggingCategory>
#include <QTransform>

Q_LOGGING_CATEGORY(lcRenderPipeline, "pelicanstone.render", QtWarningMsg)

namespace {
bool turnsPicture(int angle)
{
    switch (angle) {
    case 90: case 180: case 270: case -90: case -180: case -270:
        return true;
    default:
        return false;
    }
}


// Effects and frames may build new pictures, which carry no colour profile. The photo's profile still
// describes their pixels, so it is put back once the steps are done: an export then keeps the photo's colours.
class ColourSpaceKeeper
{
public:
    explicit ColourSpaceKeeper(QImage *image) : m_image(image), m_space(image ? image->colorSpace() : QColorSpace()) {}
    ~ColourSpaceKeeper()
    {
        if (m_space.isValid() && m_image && !m_image->isNull() && m_image->colorSpace() != m_space)
            m_image->setColorSpace(m_space);
    }
    ColourSpaceKeeper(const ColourSpaceKeeper &) = delete;
    ColourSpaceKeeper &operator=(const ColourSpaceKeeper &) = delete;

private:
    QImage *m_image;
    QColorSpace m_space;
};

// True, with the reason in *error, when the record asks for a resize to a picture larger than CPixelLimit
// allows: the render is refused before anything is decoded. A file too large to open is the photo reader's to
// report.
bool refusesResize(const CImageInfo *info, const QSize &target, QString *error)
{
    if (!info || (info->getDestWidth() <= 0 && info->getDestHeight() <= 0) || CPixelLimit::allows(target))
        return false;
    if (error)
        *error = CPixelLimit::refusal(target);
    qCDebug(lcRenderPipeline) << "refused a render of" << target;
    return true;
}
} // namespace

bool CRenderPipeline::isQuarterTurn(int angle)
{
    return CImageInfoFields::isQuarterTurn(angle);
}

void CRenderPipeline::scaleTo(QImage *image, const QSize &target)
{
    // A target the renderer cannot make leaves the picture as it is (the file renders refuse it outright).
    if (target == image->size() || target.isEmpty() || !CPixelLimit::allows(target))
        return;
    *image = image->scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void CRenderPipeline::applyGeometry(const CImageInfo *info, QImage *image, int stage)
{
    const bool turns = stage != SkipRotation && stage != RotatePreview;
    if (turns)
        rotateImage(image, info->getRotateAngle());
    if (info->getFlipHorizontal() && stage != FlipHorizontalPreview)
        flipImage(image, true);
    if (info->getFlipVertical() && stage != FlipVerticalPreview)
        flipImage(image, false);
    // The resize sizes belong to the turned picture: a preview that turns the picture itself afterwards
    // gets them turned back, so the turn it adds gives the same picture as the full render.
    if (!turns && isQuarterTurn(info->getRotateAngle()))
        scaleTo(image, resizeTarget(info, image->size().transposed()).transposed());
    else
        resizeImage(info, image);
}

void CRenderPipeline::drawFrameForStage(const CImageInfo *info, QImage *image, int stage)
{
    // While the frame panel previews, the record already holds the panel's current frame: drawing the
    // applied frame as well would lay the same frame over itself (doubling a half-opaque band).
    if (stage == FramePreview)
        CFrameRenderer::drawFrame(info, image);
    else
        CFrameRenderer::drawFrameIfApplied(info, image);
}

void CRenderPipeline::renderImage(const CImageInfo *info, QImage *image, int stage)
{
    if (!info || !image || image->isNull())
        return;
    const ColourSpaceKeeper keeper(image);
    applyGeometry(info, image, stage);
    CEffects::applyEffectToImage(info, image);
    drawFrameForStage(info, image, stage);
    if (stage != SkipWatermarks && stage != RotatePreview)
        CWatermarkCompositor::drawWatermarks(info, image, false);
}

void CRenderPipeline::renderEffectFrameAndWatermarks(const CImageInfo *info, QImage *image, int stage)
{
    if (!info || !image || image->isNull())
        return;
    const ColourSpaceKeeper keeper(image);
    CEffects::applyEffectToImage(info, image);
    drawFrameForStage(info, image, stage);
    if (stage != SkipWatermarks)
        CWatermarkCompositor::drawWatermarks(info, image, false);
}

QImage CRenderPipeline::renderForPrint(const CImageInfo *info, const QString &path, QString *error)
{
    return renderFile(info, path, FullRender, error);
}

bool CRenderPipeline::rotatesFile(const CImageInfo *info, int stage)
{
    return info && stage != SkipRotation && stage != RotatePreview && isQuarterTurn(info->getRotateAngle());
}

QSize CRenderPipeline::renderedSize(const CImageInfo *info, const QSize &fileSize, int stage)
{
    // The resize sizes belong to the turned picture; a stage that leaves the turn out gets them turned back,
    // as applyGeometry scales it.
    const bool quarterTurn = info && isQuarterTurn(info->getRotateAngle());
    const QSize target = resizeTarget(info, quarterTurn ? fileSize.transposed() : fileSize);
    return quarterTurn && !rotatesFile(info, stage) ? target.transposed() : target;
}

QImage CRenderPipeline::renderFile(const CImageInfo *info, const QString &path, int stage, QString *error)
{
    QSize decodeSize;
    if (info) {
        const QSize fileSize = CPhotoReader::pixelSize(path);
        const bool turned = rotatesFile(info, stage);
        const QSize target = renderedSize(info, fileSize, stage);
        if (refusesResize(info, target, error))
            return QImage();
        const QSize decodeTarget = turned ? target.transposed() : target;
        // Decoding straight to the target gives the same picture as decoding in full and scaling down,
        // as long as the target is smaller in both directions.
        if (fileSize.isValid() && decodeTarget.width() < fileSize.width() && decodeTarget.height() < fileSize.height())
            decodeSize = decodeTarget;
    }
    QImage image = CPhotoReader::read(path, decodeSize, error);
    renderImage(info, &image, stage);
    return image;
}

QSize CRenderPipeline::fittedSize(const QSize &fullSize, const QSize &maxSize)
{
    if (!maxSize.isValid() || maxSize.isEmpty() || fullSize.isEmpty()
        || (fullSize.width() <= maxSize.width() && fullSize.height() <= maxSize.height()))
        return fullSize;
    return fullSize.scaled(maxSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage CRenderPipeline::renderPreviewBase(const CImageInfo *info, const QString &path, const QSize &maxSize,
                                          QString *error)
{
    const QSize fileSize = CPhotoReader::pixelSize(path);
    // A frame is measured in the photo's pixels, and so are most effects: only an effect that maps each
    // pixel on its own looks the same made at the size shown.
    const bool pixelSizeFree = !info
        || ((info->getEffectType() == CEffects::NoEffect || CEffects::mapsEachPixel(info->getEffectType()))
            && !info->getFrameSettingChanged());
    if (pixelSizeFree && fileSize.isValid()) {
        if (refusesResize(info, renderedSize(info, fileSize, SkipWatermarks), error))
            return QImage();
        const QSize shown = fittedSize(renderedSize(info, fileSize, SkipWatermarks), maxSize);
        const bool turned = rotatesFile(info, SkipWatermarks);
        const QSize decodeSize = turned ? shown.transposed() : shown;
        // The reader scales down while decoding (a JPEG at a fraction of its cost); the resize step is then
        // part of the decode, and only the turn and the flips are left. A picture made larger is scaled as
        // the resize step scales it.
        const bool smaller = decodeSize.width() < fileSize.width() && decodeSize.height() < fileSize.height();
        QImage image = CPhotoReader::read(path, smaller ? decodeSize : QSize(), error);
        if (!image.isNull() && image.size() != decodeSize)
            image = image.scaled(decodeSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull() || !info)
            return image;
        rotateImage(&image, info->getRotateAngle());
        if (info->getFlipHorizontal())
            flipImage(&image, true);
        if (info->getFlipVertical())
            flipImage(&image, false);
        if (info->getEffectType() != CEffects::NoEffect) {
            const ColourSpaceKeeper keeper(&image);
            CEffects::applyEffectToImage(info, &image);
        }
        return image;
    }
    QImage image = renderFile(info, path, SkipWatermarks, error);
    const QSize shown = fittedSize(image.size(), maxSize);
    if (!image.isNull() && shown != image.size())
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

void CRenderPipeline::rotateImage(QImage *image, int angle)
{
    if (!image || image->isNull() || !turnsPicture(angle))
        return;
    // A quarter or half turn is an exact pixel permutation: every pixel of the new picture comes from the
    // old one, so no uncovered row or column can reach an export. Positive angles turn clockwise.
    // The turned picture is a new one: it gets the photo's colour profile back.
    const QColorSpace space = image->colorSpace();
    *image = image->transformed(QTransform().rotate(angle), Qt::FastTransformation);
    if (space.isValid())
        image->setColorSpace(space);
}

void CRenderPipeline::flipImage(QImage *image, bool horizontal)
{
    if (!image || image->isNull())
        return;
    const QColorSpace space = image->colorSpace();
    *image = image->mirrored(horizontal, !horizontal);
    if (space.isValid())
        image->setColorSpace(space);
}

QSize CRenderPipeline::resizeTarget(const CImageInfo *info, const QSize &pictureSize)
{
    if (!info || (info->getDestWidth() <= 0 && info->getDestHeight() <= 0))
        return pictureSize;
    // Only one side set: the other keeps the photo's own size (or the picture's, while that is unknown).
    return info->effectiveOutputSize(pictureSize);
}

void CRenderPipeline::resizeImage(const CImageInfo *info, QImage *image)
{
    if (!info || !image || image->isNull())
        return;
    scaleTo(image, resizeTarget(info, image->size()));
}

void CRenderPipeline::bakeRotationAndFlipImage(CImageInfo *info, QImage *image, int stage)
{
    if (!info || !image || image->isNull())
        return;
    bakeOrientationImage(info, image, stage);
    resizeImage(info, image);
}

void CRenderPipeline::bakeOrientationImage(CImageInfo *info, QImage *image, int stage)
{
    if (!info || !image || image->isNull())
        return;
    if (stage != SkipRotation && stage != RotatePreview) {
        const int angle = info->getRotateAngle();
        info->setSavedRotateAngle(angle);
        rotateImage(image, angle);
        if (angle != 0)
            info->setRotateAngle(0);
    }
    if (info->getFlipHorizontal()) {
        if (stage != FlipHorizontalPreview)
            flipImage(image, true);
        info->setFlipHorizontal(false);
    }
    if (info->getFlipVertical()) {
        if (stage != FlipVerticalPreview)
            flipImage(image, false);
        info->setFlipVertical(false);
    }
}

void CRenderPipeline::resetImageSettings(CImageInfo *info)
{
    if (!info)
        return;
    if (info->getSourceWidth() != info->getDestWidth() || info->getSourceHeight() != info->getDestHeight()) {
        info->setDestWidth(info->getSourceWidth());
        info->setDestHeight(info->getSourceHeight());
        info->setPublishingMode(0);
        info->setResizeSetting(0);
    }
    info->setIsResizeApplied(false);
    info->turnTo(0);
    if (info->getFrameSettingChanged()) {
        info->setFrameMode(4);
        info->setFrameColor(Qt::white);
        info->setShapeType(0);
        info->setOuterStroke(false);
        info->setOuterStrokeColor(Qt::black);
        info->setInnerStroke(false);
        info->setInnerStrokeColor(Qt::black);
        info->setFrameSetting(0);
        info->setFrameSize(10);
        info->setFrameOpacity(10);
        info->setOuterStrokeWidth(10);
        info->setInnerStrokeWidth(10);
        info->setFrameSettingChanged(false);
    }
    if (info->getIsImageCropped())
        info->setCropRect(info->getPreviewImageRect());
}

int CRenderPipeline::dotsPerInchFor(int dpi)
{
    switch (dpi) {
    case 1: return 72;
    case 2: return 200;
    case 3: return 600;
    case 4: return 300;
    default: return 0;
    }
}

void CRenderPipeline::setImageDPI(QImage *image, int dpi)
{
    qCDebug(lcRenderPipeline) << "output resolution mode" << dpi;
    const int dotsPerInch = dotsPerInchFor(dpi);
    if (!image || dotsPerInch == 0)
        return;
    const int dotsPerMetre = int(dotsPerInch * 39.3700787402);
    image->setDotsPerMeterX(dotsPerMetre);
    image->setDotsPerMeterY(dotsPerMetre);
}

QByteArray CRenderPipeline::imageToPNGByteArray(const QImage &image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}
