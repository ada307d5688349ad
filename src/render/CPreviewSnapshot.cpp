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
    return image;
}
