#include "render/CPreviewSnapshot.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"
#include "render/CPictureCache.h"
#include "render/CRenderPipeline.h"
#include "render/CWatermarkCompositor.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
// Every value of the record that the picture beneath the watermarks depends on, with the size it is made
// at: a preview base made for other values is never reused.
QString baseSettings(const CImageInfo *info, const QSize &maxSize)
{
    QStringList values{QString::number(maxSize.width()), QString::number(maxSize.height())};
    if (!info)
        return values.join(QLatin1Char('\n'));
    values << QString::number(info->getRotateAngle()) << QString::number(info->getFlipHorizontal())
           << QString::number(info->getFlipVertical()) << QString::number(info->getDestWidth())
           << QString::number(info->getDestHeight()) << QString::number(info->getImageWidth())
           << QString::number(info->getImageHeight()) << QString::number(info->getEffectType())
           << QString::number(info->getFrameSettingChanged());
    if (info->getFrameSettingChanged()) {
        const QFileInfo pattern(info->getPatternImagePath());
        values << QString::number(info->getFrameMode()) << info->getFrameColor().name(QColor::HexArgb)
               << QString::number(info->getPScaleRatio()) << QString::number(info->getFrameSize())
               << QString::number(info->getFrameOpacity()) << QString::number(info->getShapeType())
               << QString::number(info->getOuterStroke()) << QString::number(info->getOuterStrokeWidth())
               << info->getOuterStrokeColor().name(QColor::HexArgb) << QString::number(info->getInnerStroke())
               << QString::number(info->getInnerStrokeWidth()) << info->getInnerStrokeColor().name(QColor::HexArgb)
               << info->getPatternImagePath()
               << QString::number(pattern.exists() ? pattern.lastModified().toMSecsSinceEpoch() : 0)
               << QString::number(pattern.exists() ? pattern.size() : 0);
    }
    return values.join(QLatin1Char('\n'));
}
} // namespace

CPreviewSnapshot::CPreviewSnapshot(const QString &path, const CImageInfo *info, const CWatermark *edited)
    : m_path(path)
    , m_edited(edited ? edited->clone() : CWatermarkPtr())
{
    if (!info)
        return;
    m_info = info->clone();
    // The clone shares the watermark objects; the render must not read objects an editor is changing.
    const QList<CWatermarkPtr> shared = m_info->getWatermarks();
    while (!m_info->getWatermarks().isEmpty())
        m_info->removeWatermarkAt(0);
    for (const CWatermarkPtr &watermark : shared)
        m_info->addWatermark(watermark ? watermark->clone() : watermark);
}

QImage CPreviewSnapshot::render(QString *error) const
{
    const CImageInfo *info = m_info.get();
    if (!m_maxSize.isValid() || m_maxSize.isEmpty()) {
        // A full-size picture is too large to keep beside the one on screen.
        QImage image = CRenderPipeline::renderFile(info, m_path, CRenderPipeline::SkipWatermarks, error);
        if (info)
            CWatermarkCompositor::drawWatermarksWithEdited(info, m_edited.data(), &image);
        return image;
    }
    // While a watermark is dragged only the watermarks change: the photo beneath them, with its own edits
    // and at the size shown, is made once and drawn on again for each preview.
    QImage image = CPictureCache::photoPicture(m_path, baseSettings(info, m_maxSize), [&] {
        return CRenderPipeline::renderPreviewBase(info, m_path, m_maxSize, error);
    });
    if (image.isNull()) {
        // Nothing kept for a file that went away: the render says why.
        if (error && error->isEmpty())
            image = CRenderPipeline::renderPreviewBase(info, m_path, m_maxSize, error);
        return image;
    }
    if (info) {
        // Laid out on the photo at the size of its full render, drawn at the size shown.
        const QSize layoutSize = CRenderPipeline::renderedSize(info, CPhotoReader::pixelSize(m_path),
                                                               CRenderPipeline::SkipWatermarks);
        CWatermarkCompositor::drawWatermarksWithEdited(info, m_edited.data(), &image, layoutSize);
    }
    return image;
}
