#include "panels/CImageWatermarkWidget.h"

CImageWatermarkWidget::CImageWatermarkWidget(QWidget *parent)
    : QWidget(parent)
{
}

CImageWatermarkWidget::~CImageWatermarkWidget() = default;

void CImageWatermarkWidget::setSelectedImage(CViewerThumbnail *viewer) { Q_UNUSED(viewer); }
void CImageWatermarkWidget::createImageWatermark() {}
void CImageWatermarkWidget::editImageWatermark(CImageWatermark *watermark) { Q_UNUSED(watermark); }
void CImageWatermarkWidget::editImageWatermarkWithBackup(CImageWatermark *watermark) { Q_UNUSED(watermark); }
void CImageWatermarkWidget::loadImageWatermark(CImageWatermark *watermark) { Q_UNUSED(watermark); }
void CImageWatermarkWidget::onClickOK() {}
void CImageWatermarkWidget::onAlertClickApply() {}
void CImageWatermarkWidget::onAlertClickDontApply() {}
