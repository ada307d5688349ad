#include "panels/CEffectsWidget.h"

CEffectsWidget::CEffectsWidget(QWidget *parent)
    : QWidget(parent)
{
}

CEffectsWidget::~CEffectsWidget() = default;

void CEffectsWidget::setSelectedImage(CViewerThumbnail *viewer) { Q_UNUSED(viewer); }
void CEffectsWidget::loadEffectLabels(const QString &imagePath) { Q_UNUSED(imagePath); }
void CEffectsWidget::selectCurrentEffect(CLibraryItemThumbnail *item) { Q_UNUSED(item); }
void CEffectsWidget::onAlertClickApply() {}
void CEffectsWidget::onAlertClickDontApply() {}
