#include "panels/CResizeWidget.h"

CResizeWidget::CResizeWidget(QWidget *parent, int originalWidth, int originalHeight)
    : QWidget(parent)
    , m_nOriginalWidth(originalWidth)
    , m_nOriginalHeight(originalHeight)
{
}

CResizeWidget::~CResizeWidget() = default;

void CResizeWidget::setOriginalWidth(int width) { Q_UNUSED(width); }
void CResizeWidget::setOriginalHeight(int height) { Q_UNUSED(height); }
void CResizeWidget::setDestinationWidth(int width) { Q_UNUSED(width); }
void CResizeWidget::setDestinationHeight(int height) { Q_UNUSED(height); }
void CResizeWidget::setSingleImageMode(bool single) { Q_UNUSED(single); }
void CResizeWidget::setLibraryItem(CLibraryItemThumbnail *item) { Q_UNUSED(item); }
void CResizeWidget::handleRestoreClickSignal() {}
void CResizeWidget::onAlertClickApply() {}
void CResizeWidget::onAlertClickDontApply() {}
