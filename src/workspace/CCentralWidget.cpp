#include "workspace/CCentralWidget.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "panels/CCropWidget.h"
#include "panels/CEffectsWidget.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "panels/CWatermarkListWidget.h"

#include <QLayout>
#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>

CCentralWidget::CCentralWidget(QWidget *parent)
    : CWorkspaceInterface(parent)
{
}

CCentralWidget::~CCentralWidget()
{
    // No loader job may outlive the tiles and records it hands out.
    m_loaderThread.wait();
}

void CCentralWidget::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
}

// ---- assembly ----

void CCentralWidget::initUI()
{
}

void CCentralWidget::showProgress(const QString &label, int count)
{
    Q_UNUSED(label);
    Q_UNUSED(count);
}

void CCentralWidget::clearLayout(QLayout *layout)
{
    Q_UNUSED(layout);
}

void CCentralWidget::setOutputButtonsEnabled(bool on)
{
    Q_UNUSED(on);
}

void CCentralWidget::emitLibraryState()
{
}

void CCentralWidget::markCurrentSelected(CViewerThumbnail *current)
{
    Q_UNUSED(current);
}

int CCentralWidget::countSelectedItems() const
{
    return 0;
}

QString CCentralWidget::readTextFile(const QString &path)
{
    Q_UNUSED(path);
    return QString();
}

void CCentralWidget::addSequenceWatermarks()
{
}

// ---- CWorkspaceInterface ----

QString CCentralWidget::currentLibraryCoverPath() const
{
    return QString();
}

QList<QWidget *> CCentralWidget::importControls() const
{
    return {};
}

QWidget * CCentralWidget::doneButton() const
{
    return nullptr;
}

void CCentralWidget::openFacebookImport()
{
}

// ---- library and selection flows ----

void CCentralWidget::loadLibraryThumbnails(CLibraryThumbnail *library)
{
    Q_UNUSED(library);
}

void CCentralWidget::clearLibraryItems()
{
}

void CCentralWidget::loadRightUpperStrip()
{
}

void CCentralWidget::loadSelectedLibraryItems()
{
}

void CCentralWidget::loadImageOfFirstSelectedItem()
{
}

void CCentralWidget::toggleSelection(bool selected)
{
    Q_UNUSED(selected);
}

void CCentralWidget::selectGridTilesByPath(CLibraryItemThumbnail *item)
{
    Q_UNUSED(item);
}

void CCentralWidget::showPreviewImage(const QString &imagePath)
{
    Q_UNUSED(imagePath);
}

void CCentralWidget::prepareSelectedViewerThumbs(const QString &label)
{
    Q_UNUSED(label);
}

void CCentralWidget::removeSequenceWatermarks()
{
}

void CCentralWidget::loaderThumbnail(CLibraryItemThumbnail *thumbnail, int row, int column)
{
    Q_UNUSED(thumbnail);
    Q_UNUSED(row);
    Q_UNUSED(column);
}

void CCentralWidget::loaderThumbnailOnRightUpperStrip(CLibraryItemThumbnail *thumbnail)
{
    Q_UNUSED(thumbnail);
}

void CCentralWidget::loaderThumbnailOfSelectedImage(CLibraryItemThumbnail *thumbnail)
{
    Q_UNUSED(thumbnail);
}

void CCentralWidget::loaderLibraryFinished()
{
}

void CCentralWidget::loaderUpperStripFinished()
{
}

void CCentralWidget::loadingViewerThumbFinished()
{
}

void CCentralWidget::previewSelectedImage(CViewerThumbnail *viewer)
{
    Q_UNUSED(viewer);
}

void CCentralWidget::removeSelectedThumbnail(CViewerThumbnail *viewer)
{
    Q_UNUSED(viewer);
}

void CCentralWidget::selectedStripImage(CStripThumbnail *strip)
{
    Q_UNUSED(strip);
}

void CCentralWidget::addImageToSelectedItems(CStripThumbnail *strip)
{
    Q_UNUSED(strip);
}

void CCentralWidget::itemSelected()
{
}

void CCentralWidget::setSelectedLibrary(CLibraryThumbnail *library)
{
    Q_UNUSED(library);
}

void CCentralWidget::handleNextPrevious(CViewerThumbnail *thumb, CViewEXIFInformation::ButtonType type)
{
    Q_UNUSED(thumb);
    Q_UNUSED(type);
}

void CCentralWidget::onClickSelectAllButton()
{
}

void CCentralWidget::onClickClearAllButton()
{
}

void CCentralWidget::onClickEditButton()
{
}

void CCentralWidget::slotViewer(bool flag)
{
    Q_UNUSED(flag);
}

void CCentralWidget::slotViewer()
{
}

// ---- edit application ----

void CCentralWidget::handleCropWidgetRestoreSignal(const QRect &rect, ISettings applyOption)
{
    Q_UNUSED(rect);
    Q_UNUSED(applyOption);
}

void CCentralWidget::handleResizeWidgetRestoreSignal(QSize size, ISettings applySetting)
{
    Q_UNUSED(size);
    Q_UNUSED(applySetting);
}

void CCentralWidget::handleRotateWidgetApplySignal(int rotation, ISettings applySetting)
{
    Q_UNUSED(rotation);
    Q_UNUSED(applySetting);
}

void CCentralWidget::handleRotateWidgetRestoreSignal(ISettings applySetting)
{
    Q_UNUSED(applySetting);
}

// ---- quick edits and tool panels ----

void CCentralWidget::closeToolPanels()
{
}

void CCentralWidget::hideLayoutWidgets(QLayout *layout)
{
    Q_UNUSED(layout);
}

void CCentralWidget::onClickEffectsButton()
{
}

void CCentralWidget::onClickRotatetButton()
{
}

void CCentralWidget::onClickRotateRightButton()
{
}

void CCentralWidget::onClickFitButton()
{
}

void CCentralWidget::onClickActualSizeButton()
{
}

void CCentralWidget::onClickFlipHButton()
{
}

void CCentralWidget::onClickFlipVButton()
{
}

void CCentralWidget::onClickResizeButton()
{
}

void CCentralWidget::onClickCropButton()
{
}

void CCentralWidget::onClickFrameButton()
{
}

void CCentralWidget::onClickRenameButton()
{
}

void CCentralWidget::onClickDoneButton()
{
}

void CCentralWidget::openResizeWidget(CLibraryItemThumbnail *item)
{
    Q_UNUSED(item);
}

void CCentralWidget::openEffectWidget(CLibraryItemThumbnail *item)
{
    Q_UNUSED(item);
}

void CCentralWidget::openCropWidget(CLibraryItemThumbnail *item)
{
    Q_UNUSED(item);
}

void CCentralWidget::openFrameWidget(CLibraryItemThumbnail *item)
{
    Q_UNUSED(item);
}

void CCentralWidget::openRenameWidget(CLibraryItemThumbnail *item)
{
    Q_UNUSED(item);
}

void CCentralWidget::updateEffect(QImage image)
{
    Q_UNUSED(image);
}

void CCentralWidget::handlerFrameUpdateSignal()
{
}

void CCentralWidget::handleCropWidgetResizingSignal(QSize size)
{
    Q_UNUSED(size);
}

// ---- watermarks and project files ----

void CCentralWidget::removeWatermarkFromPhotos(CTextWatermark *textWatermark, CImageWatermark *imageWatermark)
{
    Q_UNUSED(textWatermark);
    Q_UNUSED(imageWatermark);
}

void CCentralWidget::refreshPreviewWithWatermarks()
{
}

void CCentralWidget::saveWatermarkProject()
{
}

void CCentralWidget::loadWatermarkProject()
{
}

void CCentralWidget::saveProjectFolder(const QString &path)
{
    Q_UNUSED(path);
}

QString CCentralWidget::loadProjectFolder()
{
    return QString();
}

void CCentralWidget::updateImageWatermark(CImageWatermark *imageWatermark)
{
    Q_UNUSED(imageWatermark);
}

void CCentralWidget::updateTextWatermark(CTextWatermark *textWatermark)
{
    Q_UNUSED(textWatermark);
}

void CCentralWidget::setUpdatedImage(QPixmap pix)
{
    Q_UNUSED(pix);
}

void CCentralWidget::addImageWatermarkWidget(CImageWatermark *imageWatermark)
{
    Q_UNUSED(imageWatermark);
}

void CCentralWidget::addTextWatermarkWidget(CTextWatermark *textWatermark)
{
    Q_UNUSED(textWatermark);
}

void CCentralWidget::updateWatermarkWidgetList(CWatermark *watermark)
{
    Q_UNUSED(watermark);
}

void CCentralWidget::resetWatermarkWidgetSelection(CWatermarkListWidget *row)
{
    Q_UNUSED(row);
}

void CCentralWidget::removeWatermark(CWatermarkListWidget *row, CTextWatermark *textWatermark, CImageWatermark *imageWatermark)
{
    Q_UNUSED(row);
    Q_UNUSED(textWatermark);
    Q_UNUSED(imageWatermark);
}

void CCentralWidget::enableWatermark(CTextWatermark *textWatermark, CImageWatermark *imageWatermark)
{
    Q_UNUSED(textWatermark);
    Q_UNUSED(imageWatermark);
}

void CCentralWidget::imageWatermarkEditMode(CImageWatermark *imageWatermark)
{
    Q_UNUSED(imageWatermark);
}

void CCentralWidget::textWatermarkEditMode(CTextWatermark *textWatermark)
{
    Q_UNUSED(textWatermark);
}

void CCentralWidget::onClickImageWatermarkButton()
{
}

void CCentralWidget::onClickTextWatermarkButton()
{
}

void CCentralWidget::onClickSaveWatermarkButton()
{
}

void CCentralWidget::onClickLoadWatermarkButton()
{
}

// ---- output actions ----

void CCentralWidget::onClickExportButton()
{
}

void CCentralWidget::onClickEmailButton()
{
}

void CCentralWidget::onClickPrintButton()
{
}

void CCentralWidget::onPrintPreviewActionTriggered()
{
}

void CCentralWidget::printDocument(QPrinter *printer)
{
    Q_UNUSED(printer);
}

void CCentralWidget::printPage(int index, QPainter *painter, QPrinter *printer)
{
    Q_UNUSED(index);
    Q_UNUSED(painter);
    Q_UNUSED(printer);
}

void CCentralWidget::onClickMySpaceButton()
{
}

void CCentralWidget::onClickTwitterButton()
{
}

void CCentralWidget::onClickFaceBookButton()
{
}

void CCentralWidget::onClickFlickrButton()
{
}

void CCentralWidget::onClickEbayButton()
{
}

void CCentralWidget::onClick_WebCamButton()
{
}

void CCentralWidget::copyAndExtractApp()
{
}

// ---- deletion and imports ----

int CCentralWidget::countImageFiles(const QString &folder)
{
    Q_UNUSED(folder);
    return 0;
}

void CCentralWidget::droppedPath(const QStringList &pathList, bool IsDevice)
{
    Q_UNUSED(pathList);
    Q_UNUSED(IsDevice);
}

void CCentralWidget::droppedPath(const QStringList &pathList)
{
    Q_UNUSED(pathList);
}

void CCentralWidget::handleAlbum(const QStringList &pathList, bool overwirte, const QString &name)
{
    Q_UNUSED(pathList);
    Q_UNUSED(overwirte);
    Q_UNUSED(name);
}

void CCentralWidget::handleFacebookImport(const QStringList &pathList, const QString &name)
{
    Q_UNUSED(pathList);
    Q_UNUSED(name);
}

void CCentralWidget::checkCameraRoll()
{
}

void CCentralWidget::deleteLibrary(CLibraryThumbnail *tile, ActionType type)
{
    Q_UNUSED(tile);
    Q_UNUSED(type);
}

void CCentralWidget::deleteAlbum(CLibraryThumbnail *tile, ActionType type)
{
    Q_UNUSED(tile);
    Q_UNUSED(type);
}

void CCentralWidget::onClick_ImportButton()
{
}

void CCentralWidget::onClickDeleteButton()
{
}
