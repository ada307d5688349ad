#include "panels/CTextWatermarkWidget.h"

CTextWatermarkWidget::CTextWatermarkWidget(QWidget *parent)
    : QWidget(parent)
{
}

CTextWatermarkWidget::~CTextWatermarkWidget() = default;

void CTextWatermarkWidget::setSelectedImage(CViewerThumbnail *viewer) { Q_UNUSED(viewer); }
void CTextWatermarkWidget::createTextWatermark() {}
void CTextWatermarkWidget::editTextWatermark(CTextWatermark *watermark) { Q_UNUSED(watermark); }
void CTextWatermarkWidget::editTextWatermarkWithBackup(CTextWatermark *watermark) { Q_UNUSED(watermark); }
void CTextWatermarkWidget::updateUI(CTextWatermark *watermark) { Q_UNUSED(watermark); }
void CTextWatermarkWidget::onClickOK() {}
void CTextWatermarkWidget::onAlertClickApply() {}
void CTextWatermarkWidget::onAlertClickDontApply() {}
