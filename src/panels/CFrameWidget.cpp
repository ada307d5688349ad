#include "panels/CFrameWidget.h"

CFrameWidget::CFrameWidget(QWidget *parent)
    : QWidget(parent)
{
}

CFrameWidget::~CFrameWidget() = default;

void CFrameWidget::setSelectedImage(CViewerThumbnail *viewer) { Q_UNUSED(viewer); }
void CFrameWidget::loadFrameSettings(CLibraryItemThumbnail *item) { Q_UNUSED(item); }
void CFrameWidget::setSingleImageMode(bool single) { Q_UNUSED(single); }
void CFrameWidget::handleRestoreButtonClickedSignal() {}
void CFrameWidget::onAlertClickApply() {}
void CFrameWidget::onAlertClickDontApply() {}
