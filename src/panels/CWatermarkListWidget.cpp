#include "panels/CWatermarkListWidget.h"

CWatermarkListWidget::CWatermarkListWidget(int kind, CTextWatermark *textWatermark, CImageWatermark *imageWatermark,
                                           QWidget *parent)
    : QWidget(parent)
    , m_pTextWatermark(textWatermark)
    , m_pImageWatermark(imageWatermark)
{
    Q_UNUSED(kind);
}

CWatermarkListWidget::~CWatermarkListWidget() = default;

void CWatermarkListWidget::setWatermarkId(const QString &id) { Q_UNUSED(id); }
QString CWatermarkListWidget::getWatermarkId() const { return QString(); }
void CWatermarkListWidget::setWatermarkInfo(CWatermark *watermark) { Q_UNUSED(watermark); }
void CWatermarkListWidget::setSelected(bool selected) { Q_UNUSED(selected); }
bool CWatermarkListWidget::isSelected() const { return false; }
void CWatermarkListWidget::watermarkEditModeImage(CImageWatermark *watermark) { emit imageWatermarkEditMode(watermark); }
void CWatermarkListWidget::watermarkEditModeText(CTextWatermark *watermark) { emit textWatermarkEditMode(watermark); }
