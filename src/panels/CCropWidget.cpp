#include "panels/CCropWidget.h"

CCropWidget::CCropWidget(QWidget *previewLabel, const QString &imagePath, bool imageCropped)
    : QWidget(previewLabel)
    , m_strImagePath(imagePath)
{
    Q_UNUSED(imageCropped);
}

CCropWidget::~CCropWidget() = default;

void CCropWidget::setCropRect(const QRect &rect) { Q_UNUSED(rect); }
void CCropWidget::resetControlPoints(const QSize &size) { Q_UNUSED(size); }
void CCropWidget::restoreDialogPosition() {}
void CCropWidget::setSingleImageMode(bool single) { Q_UNUSED(single); }
QRect CCropWidget::getShownBandRect() const { return QRect(); }
void CCropWidget::handleRestoreClickSignal() {}
void CCropWidget::handleResetClickSignal() {}
void CCropWidget::onAlertClickApply() {}
void CCropWidget::onAlertClickDontApply() {}
