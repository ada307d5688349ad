#include "workspace/CImagePreviewLabel.h"

CImagePreviewLabel::CImagePreviewLabel(QWidget *parent)
    : QLabel(parent)
{
}

CImagePreviewLabel::~CImagePreviewLabel()
{
    m_previewThread.wait();
}

void CImagePreviewLabel::setImage(CViewerThumbnail *viewer) { Q_UNUSED(viewer); }
void CImagePreviewLabel::showPixmap(const QPixmap &picture) { m_currentPixmap = picture; }
void CImagePreviewLabel::resizeEvent(QResizeEvent *event) { Q_UNUSED(event); }
void CImagePreviewLabel::setSelectedPreviewImage(QImage img) { Q_UNUSED(img); }
