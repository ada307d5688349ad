#include "render/CPreviewSnapshot.h"

#include "model/CImageInfo.h"
#include "render/CRenderPipeline.h"
#include "render/CWatermarkCompositor.h"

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
    QImage image = CRenderPipeline::renderFile(m_info.get(), m_path, CRenderPipeline::SkipWatermarks, error);
    if (m_info)
        CWatermarkCompositor::drawWatermarksWithEdited(m_info.get(), m_edited.data(), &image);
    // Watermarks are laid out on the photo at its own size; only the finished picture is made smaller.
    if (!image.isNull() && m_maxSize.isValid() && !m_maxSize.isEmpty()
        && (image.width() > m_maxSize.width() || image.height() > m_maxSize.height()))
        image = image.scaled(m_maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}
