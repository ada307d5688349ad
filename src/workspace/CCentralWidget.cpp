/*
 * Builds the main workspace and carries photos through it. A loader thread reads the current
 * library's photos and signals them back one at a time into the grid (page 0 of the stacked
 * widget); Edit turns the selected ones into an edit set, kept in CAppModel, with a preview on
 * page 1. Tool panels write their changes into each photo's CImageInfo record, and the preview is
 * rendered anew from the file and that record. Picking another library, importing and deleting
 * libraries first pass leaveEditedPhotos(), which asks the user and may refuse. Export, mail,
 * print and uploads gather their photos through prepareSelectedViewerThumbs().
 */
#include "workspace/CCentralWidget.h"

#include "library/CAppModel.h"
#include "library/CImportWidget.h"
#include "library/core/CCameraRollIntake.h"
#include "library/core/CPhotoImport.h"
#include "workspace/core/CImportFolderListing.h"
#include "storage/CSessionSettingsFiles.h"
#include "storage/LibraryType.h"
#include "widgets/CLinkLable.h"
#include "library/CCustomTreeWidget.h"
#include "library/CLibraryCatalogue.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "library/CRootNodeWidget.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "library/Viewer.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "model/CWatermarkApplyFilter.h"
#include "panels/CCropWidget.h"
#include "panels/CEffectsWidget.h"
#include "workspace/CLibraryDeletion.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "panels/core/CFontLibrary.h"
#include "panels/CWatermarkListWidget.h"
#include "output/CRenameWidget.h"
#include "model/CWatermarkApplyFilter.h"
#include "panels/CCropWidgetDialog.h"
#include "workspace/CCropPanelAccess.h"
#include "workspace/CEditApplication.h"
#include "workspace/CPhotoBatchRun.h"
#include "workspace/CEditedPhotosQuestion.h"
#include "workspace/COutputPhotos.h"
#include "workspace/CToolPanelHost.h"
#include "workspace/CWatermarkProjectLoader.h"
#include "workspace/core/CEditScope.h"
#include "workspace/core/CRotationEdit.h"
#include "workspace/CFlowLayout.h"
#include "workspace/CImagePreviewLabel.h"
#include "workspace/CRightMiddleWidget.h"
#include "workspace/CStripThumbnail.h"
#include "app/CamImage.h"
#include "app/WebCamViewer.h"
#include "app/core/CCapturedPhotoFiles.h"
#include "output/CExportImages.h"
#include "publish/CCustomWebWidget.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/core/FacebookSession.h"
#include "publish/CFlickrWidget.h"
#include "publish/CMail.h"
#include "publish/CMySpaceWidget.h"
#include "publish/Ctwitter.h"
#include "render/CPhotoReader.h"
#include "render/CPreviewSnapshot.h"
#include "storage/CBackgroundWait.h"
#include "render/CRenderPipeline.h"
#include "workspace/CPrintActions.h"
#include "workspace/core/CEditScope.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSettings>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

// The threshold is the warning level, so the qCDebug lines below stay silent until a logging rule
// switches this category on.
Q_LOGGING_CATEGORY(lcCentralWidget, "pelicanstone.workspace", QtWarningMsg)

namespace {
// Shared by the bars under the library column, the grid and the edit page, so the three line up
// along the bottom of the window.
constexpr int BarHeight = 75;
constexpr int LeftColumnWidth = 250;
constexpr int PhotoColumnWidth = 270;
// The largest size Qt lets a widget have (2^24 - 1); given as a maximum it means the widget may
// grow freely in that direction.
constexpr int LargestWidgetSize = 16777215;

// The label is made without a parent. It gets one when the group layout it is put into is
// installed on a bar, and is then deleted with that bar.
QLabel *makeCaption(const QString &text, bool centred)
{
    auto *label = new QLabel(text);
    label->setFont(QFont(QStringLiteral("Lucida Grande"), 9, QFont::Normal));
    label->setStyleSheet(QStringLiteral("color: rgb(75, 75, 75);"));
    if (centred)
        label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame *makeCaptionLine(const QString &objectName)
{
    auto *line = new QFrame();
    line->setObjectName(objectName);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Raised);
    line->setLineWidth(0);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: rgb(237,237,237);"));
    return line;
}

// A bar group: its row of buttons above its caption, the caption between two lines when asked.
QVBoxLayout *makeGroup(const QList<QWidget *> &buttons, int buttonSpacing, QLabel *caption,
                       const QStringList &lineNames = {})
{
    // Like the labels and lines, the group has no parent yet: the addLayout() of the caller's bar
    // takes it over together with the row nested in it.
    auto *group = new QVBoxLayout();
    // The bars are 75 pixels high: a row of 32-pixel buttons and a caption between lines must fit.
    group->setSpacing(2);
    auto *row = new QHBoxLayout();
    row->setSpacing(buttonSpacing);
    for (QWidget *button : buttons)
        row->addWidget(button);
    group->addLayout(row);
    // Exactly two names bring the lines, the first above the caption and the second below it. A
    // list of any other length leaves the caption standing alone.
    if (lineNames.size() == 2)
        group->addWidget(makeCaptionLine(lineNames.at(0)));
    group->addWidget(caption);
    if (lineNames.size() == 2)
        group->addWidget(makeCaptionLine(lineNames.at(1)));
    return group;
}

// The picture the preview shows, in global coordinates; empty while none is shown.
QRect pictureOnScreen(const CImagePreviewLabel *label)
{
    // Being hidden includes lying on the page of the stacked widget that is not shown, so the
    // panel host gets an empty rectangle while the grid is in front.
    if (!label || !label->isVisible())
        return QRect();
    const QRect picture = label->pictureRect();
    // Only the corner is mapped. Widget and global coordinates differ by an offset alone, so the
    // size carries over unchanged.
    return QRect(label->mapToGlobal(picture.topLeft()), picture.size());
}

// The same value as minimum and maximum width keeps a splitter from dragging the column wider or
// narrower, while its height stays free. The area takes ownership of the content. A caller that
// has to show or hide the whole area later, as the watermark list does, asks for it through
// areaOut.
QWidget *fixedWidthScrollArea(QWidget *content, int width, QScrollArea **areaOut = nullptr)
{
    auto *area = new QScrollArea();
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setMinimumSize(width, 0);
    area->setMaximumSize(width, LargestWidgetSize);
    area->setWidget(content);
    if (areaOut)
        *areaOut = area;
    return area;
}

// Installs the layout on the owner at once. The top alignment keeps a few rows together at the top
// with their own heights, instead of spreading them over the whole column.
QVBoxLayout *makeTopListLayout(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(2, 2, 0, 0);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}
} // namespace

// The order matters. initUI() builds the widgets that the panel host's areas describe, and
// m_pPanelColumn is copied into the areas as a plain pointer, so it has to exist by then. The host
// in turn has to exist before the first preview label is made, because makePreviewLabel() connects
// the label to it. The loader may already be started inside initUI(), but its results are only
// handled once the event loop runs.
CCentralWidget::CCentralWidget(QWidget *parent)
    : CWorkspaceInterface(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    m_progressBar = makeBusyDialog(tr("Loading..."));
    initUI();

    // A null or hidden widget gives an empty rectangle, so the areas can be asked for at any time,
    // whichever page is shown. They are functions and not stored rectangles because the window
    // moves and resizes between two questions.
    const auto globalRect = [](const QWidget *widget) {
        return widget && widget->isVisible() ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
    };
    CToolPanelHost::Areas areas;
    areas.preview = [this, globalRect] { return globalRect(pRightMiddleWidget); };
    areas.photo = [this] { return pictureOnScreen(previewLabel()); };
    // Right of the preview: the photo list (its visible part, the scroll area's viewport) with the
    // watermark list under it.
    areas.keepClear = [this, globalRect] {
        return QList<QRect>{globalRect(pMiddleRightMostWidget ? pMiddleRightMostWidget->parentWidget() : nullptr),
                            globalRect(m_pWatermarkListScrollArea)};
    };
    // When one of the two parts is hidden its rectangle is null, and the union is then simply the
    // other part.
    areas.library = [this, globalRect] { return globalRect(pLeftUpperWidget).united(globalRect(pLeftLowerWidget)); };
    // The grid's bar and the edit page's bar lie on different pages of the stacked widget, so at
    // most one of them has a rectangle at a time and the other entry is empty.
    areas.bars = [this, globalRect] {
        return QList<QRect>{globalRect(pLeftLowerWidget), globalRect(pRightLowerWidget), globalRect(pRightLowerWidget3)};
    };
    areas.column = m_pPanelColumn;
    areas.columnChanged = [this] { fitPreviewToItsPanel(); };
    m_pPanelHost = new CToolPanelHost(this, std::move(areas));
    // The two watermark editors are made here, once, and are kept: closeToolPanels() only hides
    // them. The other tool panels are made on first use and deleted when editing ends, so their
    // pointers may be null where these two are not.
    if (!m_pTextWatermarkWidget) {
        m_pTextWatermarkWidget = new CTextWatermarkWidget(this);
        m_pPanelHost->adopt(m_pTextWatermarkWidget);
        connect(m_pTextWatermarkWidget, &CTextWatermarkWidget::updateTextWatermark, this,
                &CCentralWidget::updateTextWatermark);
        connect(m_pTextWatermarkWidget, &CTextWatermarkWidget::addTextWatermark, this,
                &CCentralWidget::addTextWatermarkWidget);
        connect(m_pTextWatermarkWidget, &CTextWatermarkWidget::updateTextWatermarkListWidget, this,
                &CCentralWidget::updateWatermarkWidgetList);
    }
    if (!m_pImageWatermarkWidget) {
        m_pImageWatermarkWidget = new CImageWatermarkWidget(this);
        m_pPanelHost->adopt(m_pImageWatermarkWidget);
        connect(m_pImageWatermarkWidget, &CImageWatermarkWidget::updateImageWatermark, this,
                &CCentralWidget::updateImageWatermark);
        connect(m_pImageWatermarkWidget, &CImageWatermarkWidget::addImageWatermark, this,
                &CCentralWidget::addImageWatermarkWidget);
        connect(m_pImageWatermarkWidget, &CImageWatermarkWidget::updateImageWatermarkListWidget, this,
                &CCentralWidget::updateWatermarkWidgetList);
    }
}

CCentralWidget::~CCentralWidget()
{
    // No loader job may outlive the tiles and records it hands out: stop handing out jobs and wait for the
    // running one before any member goes.
    m_loaderThread.disconnect(this);
    // The stop is asked for before the wait, since wait() blocks this thread until the loader's
    // run() has returned.
    m_loaderThread.stopJobs();
    m_loaderThread.wait();
}

void CCentralWidget::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
    fitPreviewToItsPanel();
}

// Called when the workspace is resized and when the room given to the tool panels changes, as both
// alter the space left for the preview.
void CCentralWidget::fitPreviewToItsPanel()
{
    // Only the edit page's preview follows the workspace's size; the grid lays itself out.
    if (!m_pStackedWidget || m_pStackedWidget->currentIndex() != 1)
        return;
    // The middle layout holds the preview label as its only item, so index 0 is the preview. It is
    // empty before the first Edit and after a first photo that could not be read.
    QLayoutItem *item = m_pMiddleLayout ? m_pMiddleLayout->itemAt(0) : nullptr;
    if (!item || !item->widget())
        return;
    item->widget()->resize(pRightMiddleWidget->size());
    pRightMiddleWidget->adjustSize();
}

// ---- assembly ----

QProgressDialog *CCentralWidget::makeBusyDialog(const QString &label)
{
    auto *dialog = new QProgressDialog(this);
    dialog->setObjectName(QStringLiteral("m_progressBar"));
    dialog->setStyleSheet(QStringLiteral("QProgressDialog#m_progressBar{background-color:rgb(76, 76, 76);}"));
    dialog->setLabelText(label);
    dialog->setWindowModality(Qt::WindowModal);
    // Minimum and maximum both 0 make Qt show a moving bar without a percentage, which is why
    // showProgress() has no use for the count it is given.
    dialog->setMinimum(0);
    dialog->setMaximum(0);
    // A null text takes the Cancel button away: nothing here listens for a cancelled load.
    dialog->setCancelButtonText(QString());
    // A progress dialog shows itself after a while on its own; this one only shows when asked.
    dialog->reset();
    dialog->hide();
    return dialog;
}

// The left bar is built before the edit page because it makes pExportButton, which the edit page
// puts into its Process group. The loader is connected before connectStartTiles(), which already
// starts the first load.
void CCentralWidget::initUI()
{
    pLeftUpperWidget = new QWidget();
    pLeftUpperWidget->setMaximumWidth(LeftColumnWidth);
    pLeftLowerWidget = new QWidget();
    pLeftLowerWidget->setMinimumSize(LeftColumnWidth, BarHeight);
    pLeftLowerWidget->setMaximumSize(LeftColumnWidth, BarHeight);
    m_pLeftLayout = new QVBoxLayout();
    m_pLeftLayout->setSpacing(0);
    m_pLeftLayout->setContentsMargins(0, 0, 0, 0);
    m_pLeftLayout->addWidget(pLeftUpperWidget);
    m_pLeftLayout->addWidget(pLeftLowerWidget);

    m_pLibraryPanelLayout = new QVBoxLayout(pLeftUpperWidget);
    m_pLibraryPanelLayout->setSpacing(0);
    m_pLibraryPanelLayout->setContentsMargins(0, 0, 0, 0);
    m_pLibraryTree = new CCustomTreeWidget();
    m_pLibraryPanelLayout->addWidget(m_pLibraryTree);
    // droppedPath() has two overloads, so the one that also takes the device flag has to be named.
    connect(m_pLibraryTree, &CCustomTreeWidget::setDroppedPath, this,
            qOverload<const QStringList &, bool>(&CCentralWidget::droppedPath));
    buildLeftBar();
    pLeftUpperWidget->setObjectName(QStringLiteral("pLeftUpperWidget"));
    pLeftLowerWidget->setObjectName(QStringLiteral("pLeftLowerWidget"));
    pLeftLowerWidget->setStyleSheet(QStringLiteral("QWidget#pLeftLowerWidget{background-color: rgb(145, 145, 145);}"));

    buildBrowsePage();
    m_pBrowsePage = new QWidget();
    m_pBrowsePage->setLayout(m_pBrowsePageLayout);
    buildEditPage();
    m_pEditPage = new QWidget();
    m_pEditPage->setLayout(m_pEditPageLayout);

    m_pStackedWidget = new QStackedWidget();
    // The order of adding fixes the page numbers used as plain literals throughout: 0 is the grid,
    // 1 the edit page.
    m_pStackedWidget->addWidget(m_pBrowsePage);
    m_pStackedWidget->addWidget(m_pEditPage);
    m_pStackedWidget->setCurrentIndex(0);
    // Showing the edit page makes the photos on it an edit set; only endEditing lets it go, whatever page
    // another road shows.
    connect(m_pStackedWidget, &QStackedWidget::currentChanged, this, [this](int page) {
        if (page == 1)
            m_bEditSetHeld = true;
    });

    m_pMainLayout = new QHBoxLayout();
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pMainLayout->addLayout(m_pLeftLayout);
    m_pMainLayout->addWidget(m_pStackedWidget);
    setLayout(m_pMainLayout);

    connectLoader();
    connectStartTiles();
}

// What the loader emits while it runs on its own thread arrives here queued, in the GUI thread, so
// these slots may touch widgets. It also means that a result can arrive after its library was
// left. The addThumnail overload with a row and a column feeds the grid, the one without them the
// strip of the edit page.
void CCentralWidget::connectLoader()
{
    connect(&m_loaderThread, &CImageLoaderThread::appliedImage, this, &CCentralWidget::setUpdatedImage);
    connect(&m_loaderThread, &CImageLoaderThread::isUpperStripLoadingFinished, this,
            &CCentralWidget::loaderUpperStripFinished);
    connect(&m_loaderThread, qOverload<CLibraryItemThumbnail *, int, int>(&CImageLoaderThread::addThumnail), this,
            &CCentralWidget::loaderThumbnail);
    connect(&m_loaderThread, qOverload<CLibraryItemThumbnail *>(&CImageLoaderThread::addThumnail), this,
            &CCentralWidget::loaderThumbnailOnRightUpperStrip);
    connect(&m_loaderThread, &CImageLoaderThread::addThumnailForSelectedImage, this,
            &CCentralWidget::loaderThumbnailOfSelectedImage);
    connect(&m_loaderThread, &CImageLoaderThread::isLibraryThumbFinished, this, &CCentralWidget::loaderLibraryFinished);
    connect(&m_loaderThread, &CImageLoaderThread::isViewerThumbnailLoadingFinished, this,
            &CCentralWidget::loadingViewerThumbFinished);
    connect(&m_loaderThread, &CImageLoaderThread::photosNotLoaded, this, &CCentralWidget::showUnreadPhotos);
}

// Chooses what is shown at start: the first tile of the library row, else the first of the album
// row, else nothing. With a tile found it shows the busy dialog, which loaderLibraryFinished()
// closes, and connects the tiles of both rows.
void CCentralWidget::connectStartTiles()
{
    CAppModel *model = CAppModel::getInstance();
    CRootNodeWidget *libraryRow = model->getLibraryRootNodeWidget();
    if (!libraryRow) {
        qCDebug(lcCentralWidget) << "CCentralWidget::initUI():CRootNodeWidget pRootNodeWidget is NULL.";
        return;
    }
    // An album may still be loaded further down; loaderLibraryFinished() then enables the button
    // again.
    if (libraryRow->getLibraryThumbnailCount() == 0)
        pExportButton->setEnabled(false);
    CLibraryThumbnail *first = libraryRow->getNthLibraryThumbnail(0);
    if (!first) {
        if (CRootNodeWidget *albumRow = model->getAlbumRootNodeWidget())
            first = albumRow->getNthLibraryThumbnail(0);
    }
    if (!first) {
        qCDebug(lcCentralWidget) << "CCentralWidget::initUI():CLibraryThumbnail pLibraryThumbnail is NULL.";
        return;
    }
    showProgress(tr("Loading..."), first->getLibraryItemThumbnailCount());
    loadLibraryThumbnails(first);
    first->setSelected(true);
    first->update();
    for (CLibraryThumbnail *tile : allLibraryTiles())
        connectLibraryTile(tile);
}

// The unique connection lets the same tile be passed here again without its signals arriving
// twice, which would ask about the edited photos or start a deletion two times for one click.
void CCentralWidget::connectLibraryTile(CLibraryThumbnail *tile)
{
    connect(tile, &CLibraryThumbnail::selectedLibrary, this, &CCentralWidget::setSelectedLibrary, Qt::UniqueConnection);
    connect(tile, &CLibraryThumbnail::deleteLibrary, this, &CCentralWidget::deleteLibrary, Qt::UniqueConnection);
}

// The object name doubles as the selector the icon's style sheet is written for, so it has to be
// set and to match. A null slot leaves the button unconnected. The button has no parent until a
// layout takes it.
QPushButton *CCentralWidget::makeImageButton(const QString &objectName, const QString &iconName,
                                             const QString &toolTip, void (CCentralWidget::*slot)(), int iconVersion)
{
    auto *button = new QPushButton();
    button->setFixedSize(32, 32);
    button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setStyleSheet(CUtils::getIconButtonStyleSheet(objectName, iconName, iconVersion));
    if (slot)
        connect(button, &QPushButton::clicked, this, slot);
    return button;
}

void CCentralWidget::buildLeftBar()
{
    auto *bar = new QHBoxLayout(pLeftLowerWidget);
    bar->setAlignment(Qt::AlignLeft);
    bar->setSpacing(15);

    m_pDoneButton = new QPushButton(tr("Cancel"));
    m_pDoneButton->setToolTip(tr("Done"));
    m_pDoneButton->setFixedWidth(55);
    // Starts hidden. doneButton() and importControls() hand these widgets out, so that the Done
    // button and the import buttons can be swapped from outside.
    m_pDoneButton->hide();
    connect(m_pDoneButton, &QPushButton::clicked, this, &CCentralWidget::onClickDoneButton);
    bar->addWidget(m_pDoneButton, 1);

    pImportButton = makeImageButton(QStringLiteral("pImportButton"), QStringLiteral("import"), tr("Import"),
                                    &CCentralWidget::onClick_ImportButton);
    pDeviceButton = makeImageButton(QStringLiteral("pDeviceButton"), QStringLiteral("device"), tr("Device"),
                                    &CCentralWidget::startDeviceProcess);
    pWebCamButton = makeImageButton(QStringLiteral("pWebCamButton"), QStringLiteral("webcam"), tr("Camera"),
                                    &CCentralWidget::onClick_WebCamButton);
    m_pImportLabel = makeCaption(QStringLiteral("Import"), false);
    m_pDeviceLabel = makeCaption(QStringLiteral("Device"), false);
    m_pCameraLabel = makeCaption(QStringLiteral("Camera"), false);
    const QList<QPair<QPushButton *, QLabel *>> cells = {
        {pImportButton, m_pImportLabel}, {pDeviceButton, m_pDeviceLabel}, {pWebCamButton, m_pCameraLabel}};
    for (const auto &cell : cells) {
        auto *column = new QVBoxLayout();
        column->setContentsMargins(0, 3, 0, 0);
        column->setSpacing(2);
        column->addWidget(cell.first);
        column->addWidget(cell.second);
        // The stretch takes up the rest of the 75 pixels, keeping the button and its caption
        // together at the top.
        column->addStretch();
        bar->addLayout(column, 1);
    }
    // The Export button lives in the edit bar's Process group; it is made here with the other left-bar buttons.
    pExportButton = makeImageButton(QStringLiteral("pExportButton"), QStringLiteral("export"), tr("Export"),
                                    &CCentralWidget::onClickExportButton);
}

void CCentralWidget::buildBrowsePage()
{
    pRightUpperWidget = new QWidget();
    pRightUpperWidget->setObjectName(QStringLiteral("pRightUpperWidget"));
    pRightUpperWidget->setStyleSheet(QStringLiteral("QWidget#pRightUpperWidget{background-color: rgb(76, 76, 76);}"));
    auto *gridHolder = new QHBoxLayout(pRightUpperWidget);
    gridHolder->setContentsMargins(0, 0, 0, 0);
    gridHolder->setSpacing(0);
    auto *gridArea = new QScrollArea();
    gridArea->setObjectName(QStringLiteral("pThumbnailViewerScrollArea"));
    gridArea->setStyleSheet(
        QStringLiteral("QScrollArea#pThumbnailViewerScrollArea{background-color: rgb(76, 76, 76);}"));
    gridArea->setFrameShape(QFrame::NoFrame);
    // The area resizes its content to its own width, which gives the flow layout a width to wrap
    // the tiles at.
    gridArea->setWidgetResizable(true);
    auto *thumbView = new QWidget();
    thumbView->setObjectName(QStringLiteral("thumbView"));
    thumbView->setStyleSheet(QStringLiteral("QWidget#thumbView{background-color: rgb(76, 76, 76);}"));
    m_pThumbnailLayout = new CFlowLayout(thumbView, 15, 4, 4);
    gridArea->setWidget(thumbView);
    gridHolder->addWidget(gridArea);

    pRightLowerWidget = new QWidget();
    pRightLowerWidget->setObjectName(QStringLiteral("pRightLowerWidget"));
    pRightLowerWidget->setStyleSheet(QStringLiteral("QWidget#pRightLowerWidget{background-color: rgb(145, 145, 145);}"));
    pRightLowerWidget->setMinimumSize(LargestWidgetSize, BarHeight);
    pRightLowerWidget->setMaximumSize(LargestWidgetSize, BarHeight);
    // Takes back the huge minimum width set two lines above and leaves only the height fixed.
    // Without it the bar would force the window to the largest width a widget can have.
    pRightLowerWidget->setMinimumWidth(0);

    selectAllButton = makeImageButton(QStringLiteral("selectAllButton"), QStringLiteral("selectall"), tr("Select All"),
                                      &CCentralWidget::onClickSelectAllButton);
    clearAllButton = makeImageButton(QStringLiteral("clearAllButton"), QStringLiteral("clearall"), tr("Clear All"),
                                     &CCentralWidget::onClickClearAllButton);
    deleteButton = makeImageButton(QStringLiteral("deleteButton"), QStringLiteral("delete"), tr("Delete"),
                                   &CCentralWidget::onClickDeleteButton);
    editButton = makeImageButton(QStringLiteral("editButton"), QStringLiteral("edit"), tr("Edit"),
                                 &CCentralWidget::onClickEditButton);
    // slotViewer() exists with and without an argument; the empty qOverload picks the one without,
    // which tells the user when nothing is selected.
    viewerButton = makeImageButton(QStringLiteral("viewerButton"), QStringLiteral("viewer"), QStringLiteral("Viewer"),
                                   qOverload<>(&CCentralWidget::slotViewer));
    viewerButton->setText(QStringLiteral("V"));
    mySpaceButton = makeImageButton(QStringLiteral("mySpaceButton"), QStringLiteral("myspace"), tr("Myspace"),
                                    &CCentralWidget::onClickMySpaceButton);
    twitterButton = makeImageButton(QStringLiteral("twitterButton"), QStringLiteral("twitter"), tr("Twitter"),
                                    &CCentralWidget::onClickTwitterButton);
    faceBookButton = makeImageButton(QStringLiteral("faceBookButton"), QStringLiteral("facebook"), tr("Facebook"),
                                     &CCentralWidget::onClickFaceBookButton);
    flickrButton = makeImageButton(QStringLiteral("flickrButton"), QStringLiteral("flickr"), tr("Flickr"),
                                   &CCentralWidget::onClickFlickrButton);
    ebayButton = makeImageButton(QStringLiteral("ebayButton"), QStringLiteral("ebay"), tr("Ebay"),
                                 &CCentralWidget::onClickEbayButton);
    // Hidden but still part of the row and of the lists that enable and disable buttons. A hidden
    // widget takes no room in a layout, so the Share group closes up around it.
    ebayButton->hide();
    emailButton = makeImageButton(QStringLiteral("emailButton"), QStringLiteral("email"), tr("Email"),
                                  &CCentralWidget::onClickEmailButton);
    printButton = makeImageButton(QStringLiteral("printButton"), QStringLiteral("print"), tr("Print"),
                                  &CCentralWidget::onClickPrintButton);
    // Everything starts disabled, since no photo is shown yet. loaderLibraryFinished() enables the
    // whole set once a library has been loaded.
    for (QPushButton *button : {selectAllButton, clearAllButton, deleteButton, editButton, viewerButton, mySpaceButton,
                                twitterButton, faceBookButton, flickrButton, ebayButton, emailButton, printButton})
        button->setEnabled(false);

    m_pSelectLabel = makeCaption(QStringLiteral("Select"), true);
    m_pShareLabel = makeCaption(QStringLiteral("Share"), true);
    auto *bar = new QHBoxLayout(pRightLowerWidget);
    bar->setAlignment(Qt::AlignTop);
    bar->setContentsMargins(11, 6, 11, 2);
    bar->setSpacing(20);
    bar->addLayout(makeGroup({selectAllButton, clearAllButton, deleteButton}, 20, m_pSelectLabel,
                             {QStringLiteral("Sline1"), QStringLiteral("Sline2")}));
    bar->addStretch();
    bar->addLayout(makeGroup({editButton}, 0, makeCaption(QStringLiteral("Edit"), true)));
    bar->addStretch();
    bar->addLayout(makeGroup({viewerButton}, 0, makeCaption(QStringLiteral("Viewer"), true)));
    bar->addStretch();
    bar->addLayout(makeGroup({mySpaceButton, twitterButton, faceBookButton, flickrButton, ebayButton, emailButton}, 20,
                             m_pShareLabel, {QStringLiteral("line1"), QStringLiteral("line2")}));
    bar->addStretch();
    bar->addLayout(makeGroup({printButton}, 0, makeCaption(QStringLiteral("Print"), true)));

    m_pBrowsePageLayout = new QVBoxLayout();
    m_pBrowsePageLayout->setSpacing(0);
    m_pBrowsePageLayout->setContentsMargins(0, 0, 0, 0);
    m_pBrowsePageLayout->addWidget(pRightUpperWidget);
    m_pBrowsePageLayout->addWidget(pRightLowerWidget);
}

// From top to bottom the page is the strip of library photos, the preview with the photo and
// watermark columns at its right, and the bar of edit buttons. Three splitters divide these parts,
// and a normally hidden column at the left can make room for the tool panels.
void CCentralWidget::buildEditPage()
{
    pRightUpperStripWidget = new QWidget();
    pRightUpperStripWidget->setObjectName(QStringLiteral("pRightUpperStripWidget"));
    pRightUpperStripWidget->setStyleSheet(
        QStringLiteral("QWidget#pRightUpperStripWidget{background-color: rgb(76, 76, 76);}"));
    m_pUpperStripLayout = new QHBoxLayout(pRightUpperStripWidget);
    auto *stripArea = new QScrollArea();
    stripArea->setFrameShape(QFrame::NoFrame);
    stripArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripArea->setMinimumSize(0, 100);
    stripArea->setMaximumSize(LargestWidgetSize, 100);
    stripArea->setWidgetResizable(true);
    stripArea->setWidget(pRightUpperStripWidget);

    pMiddleScrollArea = new QScrollArea();
    pMiddleScrollArea->setObjectName(QStringLiteral("pMiddleScrollArea"));
    pMiddleScrollArea->setStyleSheet(QStringLiteral("QScrollArea#pMiddleScrollArea{background-color: rgb(76, 76, 76);}"));
    pMiddleScrollArea->setFrameShape(QFrame::NoFrame);
    pMiddleScrollArea->setAlignment(Qt::AlignCenter);
    pMiddleScrollArea->setWidgetResizable(true);
    pRightMiddleWidget = new CRightMiddleWidget(pMiddleScrollArea);
    pRightMiddleWidget->setObjectName(QStringLiteral("pRightMiddleWidget"));
    pRightMiddleWidget->setStyleSheet(QStringLiteral("QWidget#pRightMiddleWidget{background-color: rgb(76, 76, 76);}"));
    // Ignored keeps the label's size from pushing the panel, so the preview follows the room there
    // is. onClickActualSizeButton() changes the policy and fitPreviewLabel() sets it back.
    pRightMiddleWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The panel is given the address of the list and not a copy, so the strip it refers to is the
    // one that loadRightUpperStrip() empties and the loader's results refill.
    pRightMiddleWidget->setStripThumbnailList(&m_listStripThumbnails);
    pRightMiddleWidget->setAcceptDrops(true);
    m_pMiddleLayout = new QVBoxLayout(pRightMiddleWidget);
    m_pMiddleLayout->setAlignment(Qt::AlignCenter);
    // The preview is sized to the panel and the panel then to its contents: margins would make them grow
    // at every resize.
    m_pMiddleLayout->setContentsMargins(0, 0, 0, 0);
    pMiddleScrollArea->setWidget(pRightMiddleWidget);
    connect(pRightMiddleWidget, &CRightMiddleWidget::addImage, this, &CCentralWidget::addImageToSelectedItems);

    pMiddleRightMostWidget = new QWidget();
    pMiddleRightMostWidget->setObjectName(QStringLiteral("pMiddleRightMostWidget"));
    pMiddleRightMostWidget->setStyleSheet(
        QStringLiteral("QWidget#pMiddleRightMostWidget{background-color: rgb(60, 60, 60);}"));
    m_pSelectedViewsLayout = makeTopListLayout(pMiddleRightMostWidget);
    pWatermakListWidget = new QWidget();
    pWatermakListWidget->setObjectName(QStringLiteral("pWatermakListWidget"));
    pWatermakListWidget->setStyleSheet(QStringLiteral("QWidget#pWatermakListWidget{background-color: rgb(60, 60, 60);}"));
    m_pWatermarkListLayout = makeTopListLayout(pWatermakListWidget);

    auto *photoColumn = new QSplitter(Qt::Vertical);
    photoColumn->addWidget(fixedWidthScrollArea(pMiddleRightMostWidget, PhotoColumnWidth));
    photoColumn->addWidget(fixedWidthScrollArea(pWatermakListWidget, PhotoColumnWidth, &m_pWatermarkListScrollArea));
    // Shown by makeWatermarkRow() with the first row and hidden again when the last row goes, so
    // an empty list takes no room from the photos.
    m_pWatermarkListScrollArea->hide();

    auto *middleSplitter = new QSplitter(Qt::Horizontal);
    middleSplitter->addWidget(pMiddleScrollArea);
    middleSplitter->addWidget(photoColumn);
    auto *lowerPane = new QWidget();
    auto *lowerLayout = new QHBoxLayout(lowerPane);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(middleSplitter);

    auto *verticalSplitter = new QSplitter(Qt::Vertical);
    verticalSplitter->setObjectName(QStringLiteral("mainRightVSplitter"));
    verticalSplitter->setStyleSheet(QStringLiteral("QSplitter#mainRightVSplitter{background-color: rgb(41, 41, 41);}"));
    verticalSplitter->addWidget(stripArea);
    verticalSplitter->addWidget(lowerPane);

    pRightLowerWidget3 = new QWidget();
    pRightLowerWidget3->setObjectName(QStringLiteral("pRightLowerWidget3"));
    pRightLowerWidget3->setStyleSheet(QStringLiteral("QWidget#pRightLowerWidget3{background-color: rgb(145, 145, 145);}"));
    pRightLowerWidget3->setMinimumSize(0, BarHeight);
    pRightLowerWidget3->setMaximumSize(LargestWidgetSize, BarHeight);

    auto *rotateRight = makeImageButton(QStringLiteral("rotateRightButton"), QStringLiteral("rotateright"),
                                        tr("Rotate Right"), nullptr);
    rotateRight->hide();
    const QList<QWidget *> orient = {
        makeImageButton(QStringLiteral("rotateLeftButton"), QStringLiteral("rotateleft"), tr("Rotate"),
                        &CCentralWidget::onClickRotatetButton),
        rotateRight,
        makeImageButton(QStringLiteral("fitButton"), QStringLiteral("fit"), tr("Fit"), &CCentralWidget::onClickFitButton),
        makeImageButton(QStringLiteral("actualSizeButton"), QStringLiteral("actualsize"), tr("Actual Size"),
                        &CCentralWidget::onClickActualSizeButton),
        makeImageButton(QStringLiteral("flipHorButton"), QStringLiteral("fliphorizontal"), tr("Flip H"),
                        &CCentralWidget::onClickFlipHButton),
        makeImageButton(QStringLiteral("flipVerButton"), QStringLiteral("flipvertical"), tr("Flip V"),
                        &CCentralWidget::onClickFlipVButton)};
    auto *bar = new QHBoxLayout(pRightLowerWidget3);
    bar->setAlignment(Qt::AlignTop);
    bar->setContentsMargins(11, 6, 11, 2);
    bar->setSpacing(15);
    bar->addLayout(makeGroup(orient, 15, makeCaption(QStringLiteral("Orient"), true),
                             {QStringLiteral("Sline1"), QStringLiteral("Sline2")}));
    bar->addStretch();
    bar->addLayout(makeGroup({makeImageButton(QStringLiteral("effectsButton"), QStringLiteral("effects"), tr("Effects"),
                                              &CCentralWidget::onClickEffectsButton)},
                             0, makeCaption(QStringLiteral("Effect"), true)));
    bar->addLayout(makeGroup({makeImageButton(QStringLiteral("resizeButton"), QStringLiteral("resize"), tr("Resize"),
                                              &CCentralWidget::onClickResizeButton)},
                             0, makeCaption(QStringLiteral("Resize"), true)));
    bar->addLayout(makeGroup({makeImageButton(QStringLiteral("cropButton"), QStringLiteral("crop"), tr("Crop"),
                                              &CCentralWidget::onClickCropButton, 2)},
                             0, makeCaption(QStringLiteral("Crop"), true)));
    bar->addLayout(makeGroup({makeImageButton(QStringLiteral("frameButton"), QStringLiteral("frame"), tr("Frame"),
                                              &CCentralWidget::onClickFrameButton)},
                             0, makeCaption(QStringLiteral("Frame"), true)));
    bar->addLayout(makeGroup({makeImageButton(QStringLiteral("imageWatermarkButton"), QStringLiteral("watermarkphoto"),
                                              tr("Image Watermark"), &CCentralWidget::onClickImageWatermarkButton),
                              makeImageButton(QStringLiteral("textWatermarkButton"), QStringLiteral("watermarktext"),
                                              tr("Text Watermark"), &CCentralWidget::onClickTextWatermarkButton)},
                             5, makeCaption(QStringLiteral("Watermark"), true)));
    bar->addLayout(makeGroup({makeImageButton(QStringLiteral("renameButton"), QStringLiteral("name"), tr("Rename"),
                                              &CCentralWidget::onClickRenameButton)},
                             0, makeCaption(QStringLiteral("Rename"), true)));
    bar->addStretch();
    m_pProcessLabel = makeCaption(QStringLiteral("Process"), true);
    bar->addLayout(makeGroup({pExportButton}, 0, m_pProcessLabel), 2);

    // Left of the strip and the preview: the room the tool panels are given where the screen has none.
    m_pPanelColumn = new QWidget();
    m_pPanelColumn->setObjectName(QStringLiteral("panelColumn"));
    // Starts hidden, so it takes no width. It was handed to the panel host as the areas' column,
    // and the host reports a change through columnChanged, upon which the preview is fitted again.
    m_pPanelColumn->hide();
    auto *columnRow = new QHBoxLayout();
    columnRow->setSpacing(0);
    columnRow->setContentsMargins(0, 0, 0, 0);
    columnRow->addWidget(m_pPanelColumn);
    columnRow->addWidget(verticalSplitter);

    m_pEditPageLayout = new QVBoxLayout();
    m_pEditPageLayout->setSpacing(0);
    m_pEditPageLayout->setContentsMargins(0, 0, 0, 0);
    m_pEditPageLayout->addLayout(columnRow);
    m_pEditPageLayout->addWidget(pRightLowerWidget3);
}

// Each call needs a later closeBusyDialog(), or the modal dialog goes on blocking the workspace. A
// library load ends in loaderLibraryFinished(), the opening of the edit page in
// loadingViewerThumbFinished(), and startCurrentLibraryJob() closes the dialog itself when there
// is nothing to load.
void CCentralWidget::showProgress(const QString &label, int count)
{
    Q_UNUSED(count);
    if (m_progressBar)
        m_progressBar->setLabelText(label);
    else
        m_progressBar = makeBusyDialog(label);
    m_progressBar->show();
}

void CCentralWidget::closeBusyDialog()
{
    // A closed dialog stays a hidden child; the next showProgress builds a fresh one.
    if (m_progressBar)
        m_progressBar->close();
    m_progressBar = nullptr;
}

// Each item is taken out before its widget is hidden, so the layout is empty on return and can be
// refilled at once, though the widgets themselves still live until the event loop runs. Pointers
// to them kept in member lists have to be cleared by the caller.
void CCentralWidget::clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A widget may still have queued work (a photo view's EXIF reading, a strip drag): let it go once
        // the event loop is back.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// Select All is enabled whatever the argument is. A caller that wants it off, because all is
// selected already or nothing is there, has to disable it after this call, as itemSelected() and
// onClickSelectAllButton() do. The menus are told as well.
void CCentralWidget::setOutputButtonsEnabled(bool on)
{
    selectAllButton->setEnabled(true);
    for (QPushButton *button : {pExportButton, clearAllButton, deleteButton, editButton, mySpaceButton, twitterButton,
                                faceBookButton, flickrButton, ebayButton, emailButton, printButton, viewerButton})
        button->setEnabled(on);
    emit handleMenuState(on ? ItemsSelected : NoneSelected);
}

void CCentralWidget::emitLibraryState()
{
    emit handleMenuState(m_pCurrentLibrary ? LibraryState : NothingLoaded);
}

// Sets the marks of the views in the edit set. With keepOthers the other views are left as they
// are, which is how a Ctrl-click builds a group; without it they lose their marks, so exactly the
// current one stays marked. A null current then unmarks them all.
void CCentralWidget::markCurrentSelected(CViewerThumbnail *current, bool keepOthers)
{
    const QList<CViewerThumbnail *> views = CAppModel::getInstance()->getSelectedImages();
    for (CViewerThumbnail *view : views) {
        if (!view)
            continue;
        if (view == current)
            view->setSelected(true);
        else if (!keepOthers)
            view->setSelected(false);
    }
}

// Answers 0 as long as the model holds an edit set, whatever is marked in the grid. Otherwise it
// counts the marked tiles of the current library.
int CCentralWidget::countSelectedItems() const
{
    if (!CAppModel::getInstance()->getSelectedImages().isEmpty())
        return 0;
    int count = 0;
    for (CLibraryItemThumbnail *tile : currentPhotoTiles())
        count += tile->isSelected() ? 1 : 0;
    return count;
}

// A file that cannot be opened gives a null string, which a caller testing isEmpty() sees just
// like an empty file. Text mode turns Windows line ends into plain "\n", and the bytes are read in
// the system's local encoding.
QString CCentralWidget::readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromLocal8Bit(file.readAll());
}

// Numbers the photos by their place in the edit set, counting from 1. A place without a photo tile
// is skipped but still counted: with three views of which the second has no tile, the photos get
// "1" and "3".
void CCentralWidget::addSequenceWatermarks()
{
    const QList<CViewerThumbnail *> views = CAppModel::getInstance()->getSelectedImages();
    for (int i = 0; i < views.size(); ++i) {
        CViewerThumbnail *view = views.at(i);
        CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
        if (!tile)
            continue;
        // Each photo needs a watermark object of its own, because the text differs from photo to
        // photo.
        auto watermark = QSharedPointer<CTextWatermark>::create();
        QFont font = CTextWatermarkFields::defaultFont();
        font.setPointSize(72);
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        watermark->setFont(font);
        watermark->setTextWatermark(true);
        watermark->setFontSize(72);
        watermark->setAlign(CWatermarkFields::TopRight);
        watermark->setText(QString::number(i + 1));
        tile->getImageInfo()->addWatermark(watermark);
        // Only the photo in the preview is drawn now. The other numbers sit in their records and
        // show when those photos are rendered.
        if (view == m_pSelectedViewerThumb)
            updateTextWatermark(watermark.data());
        // Kept so that removeSequenceWatermarks() can tell these numbers from the watermarks the
        // user added and take off just these.
        m_listSeqWatermarks.append(watermark);
    }
}

// ---- CWorkspaceInterface ----

QString CCentralWidget::currentLibraryCoverPath() const
{
    return m_pCurrentLibrary ? m_pCurrentLibrary->getCoverImage() : QString();
}

QList<QWidget *> CCentralWidget::importControls() const
{
    return {pImportButton, pDeviceButton, pWebCamButton, m_pImportLabel, m_pDeviceLabel, m_pCameraLabel};
}

QWidget *CCentralWidget::doneButton() const
{
    return m_pDoneButton;
}

QList<QWidget *> CCentralWidget::toolPanels() const
{
    // Entries may be null: except for the two watermark editors, a panel exists only from its
    // first use until closeToolPanels() deletes it. The crop panel is not part of this list.
    return {m_pRotateWidget, m_pResizeWidget, m_pFrameWidget, m_pEffectsWidget, m_pRenameWidget, m_pImageWatermarkWidget, m_pTextWatermarkWidget};
}

// ---- library and selection flows ----

CImagePreviewLabel *CCentralWidget::previewLabel() const
{
    // The label is looked up in the layout each time rather than remembered, since clearLayout()
    // may replace it. Code that lets the event loop run in between has to ask again. Null means
    // that there is no preview, and the functions that draw one then return without effect.
    QLayoutItem *item = m_pMiddleLayout ? m_pMiddleLayout->itemAt(0) : nullptr;
    return item ? qobject_cast<CImagePreviewLabel *>(item->widget()) : nullptr;
}

QList<CLibraryItemThumbnail *> CCentralWidget::currentPhotoTiles() const
{
    return m_pCurrentLibrary ? m_pCurrentLibrary->getLibraryItemThumbnailList() : QList<CLibraryItemThumbnail *>();
}

// m_listGridSources runs parallel to m_listLibraryItems: the entry at an index is the library's
// own tile behind the grid tile at the same index. The answer is null for an index outside the
// list, so callers test it before use.
CLibraryItemThumbnail *CCentralWidget::photoTileOf(int gridIndex) const
{
    return m_listGridSources.value(gridIndex).data();
}

// Collects the tiles of both rows, libraries before albums, each in its row's order. Null entries
// are left out and a tile met twice is listed once.
QList<CLibraryThumbnail *> CCentralWidget::allLibraryTiles()
{
    QList<CLibraryThumbnail *> tiles;
    // A set beside the list: a catalogue may hold 100,000 tiles, too many for a search of the list per tile.
    QSet<CLibraryThumbnail *> seen;
    CAppModel *model = CAppModel::getInstance();
    for (CRootNodeWidget *row : {model->getLibraryRootNodeWidget(), model->getAlbumRootNodeWidget()}) {
        if (!row)
            continue;
        for (int i = 0; i < row->getLibraryThumbnailCount(); ++i) {
            CLibraryThumbnail *tile = row->getNthLibraryThumbnail(i);
            if (tile && !seen.contains(tile)) {
                seen.insert(tile);
                tiles.append(tile);
            }
        }
    }
    return tiles;
}

// Wraps a library tile in a view for the edit set and wires the view's buttons to the panels. The
// view has no parent yet: the caller puts it into a layout or gives it one. With unselectable
// false the unselect signal stays unconnected, as for the hidden views made only for output, which
// cannot be clicked.
CViewerThumbnail *CCentralWidget::makePhotoView(CLibraryItemThumbnail *tile, bool unselectable)
{
    auto *view = new CViewerThumbnail(tile);
    connect(view, &CViewerThumbnail::selectedThumbnail, this, &CCentralWidget::previewSelectedImage);
    connect(view, &CViewerThumbnail::openResizeFrameWidget, this, &CCentralWidget::openResizeWidget);
    if (unselectable)
        connect(view, &CViewerThumbnail::unselectThumbnail, this, &CCentralWidget::removeSelectedThumbnail);
    connect(view, &CViewerThumbnail::openMagickFrameWidget, this, &CCentralWidget::openEffectWidget);
    connect(view, &CViewerThumbnail::openCropFrameWidget, this, &CCentralWidget::openCropWidget);
    connect(view, &CViewerThumbnail::openFrameWidget, this, &CCentralWidget::openFrameWidget);
    connect(view, &CViewerThumbnail::openRenameFrameWidget, this, &CCentralWidget::openRenameWidget);
    return view;
}

// Makes the library current and starts loading its photos into the grid. The current library and
// its set of tiles are in place before the job starts, so isCurrentPhotoTile() accepts the first
// result. Only the lists are emptied here, not the grid itself: the caller clears
// m_pThumbnailLayout first, or the new tiles would be added after the old ones.
void CCentralWidget::loadLibraryThumbnails(CLibraryThumbnail *library)
{
    if (!library) {
        qCDebug(lcCentralWidget) << "CCentralWidget::loadLibraryThumbnails():CLibraryThumbnail pLibraryThumbnail is NULL.";
        return;
    }
    m_listLibraryItems.clear();
    m_listGridSources.clear();
    m_listSelectedViewerThumbs.clear();
    m_pCurrentLibrary = library;
    m_strCurrentLibraryId = library->getLibraryId();
    m_currentPhotoTiles = QSet<CLibraryItemThumbnail *>(library->getLibraryItemThumbnailList().cbegin(),
                                                        library->getLibraryItemThumbnailList().cend());
    m_loaderThread.setLibrary(library, CImageLoaderThread::LibraryThumbnails);
    m_loaderThread.start(QThread::InheritPriority);
    CLibraryCatalogue::tellIfReadOnly(library);
}

// Empties the two parallel lists together with the grid, so that no index is left pointing at a
// tile that is about to be deleted.
void CCentralWidget::clearLibraryItems()
{
    m_listLibraryItems.clear();
    m_listGridSources.clear();
    clearLayout(m_pThumbnailLayout);
}

bool CCentralWidget::isCurrentPhotoTile(CLibraryItemThumbnail *tile) const
{
    // Results of a job for a library that is no longer current may still be queued: they are dropped.
    return tile && m_pCurrentLibrary && m_currentPhotoTiles.contains(tile);
}

// The grid shows a tile of its own, made from the picture and path of the library's tile, which
// stays with its library. Both are appended to the parallel lists in the same step, as
// photoTileOf() relies on equal positions. Both start unmarked; loaderLibraryFinished() marks them
// when the load is complete.
void CCentralWidget::loaderThumbnail(CLibraryItemThumbnail *thumbnail, int row, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    if (!isCurrentPhotoTile(thumbnail))
        return;
    auto *gridTile = new CLibraryItemThumbnail();
    const QImage picture = thumbnail->getImage();
    if (!picture.isNull())
        gridTile->setThumbnailImage(picture);
    gridTile->setSelected(false);
    if (!thumbnail->getImagePath().isEmpty())
        gridTile->setImagePath(thumbnail->getImagePath());
    m_pThumbnailLayout->addWidget(gridTile);
    connect(gridTile, &CLibraryItemThumbnail::thumnailSelected, this, &CCentralWidget::itemSelected);
    connect(gridTile, &CLibraryItemThumbnail::openViewer, this, qOverload<bool>(&CCentralWidget::slotViewer));
    m_listLibraryItems.append(gridTile);
    m_listGridSources.append(thumbnail);
    thumbnail->setSelected(false);
}

// Unlike setOutputButtonsEnabled() this switches Select All with the rest and tells the menus
// nothing, so its caller emits the state itself.
void CCentralWidget::setBrowseButtonsEnabled(bool on)
{
    for (QPushButton *button : {pExportButton, clearAllButton, deleteButton, editButton, mySpaceButton, twitterButton,
                                faceBookButton, flickrButton, ebayButton, emailButton, printButton, selectAllButton,
                                viewerButton})
        button->setEnabled(on);
}

// The last step of a library load. It brings the buttons back, closes the busy dialog and takes
// the mark off every library tile but the current one.
void CCentralWidget::loaderLibraryFinished()
{
    setBrowseButtonsEnabled(true);
    emit handleMenuState(ItemsSelected);
    closeBusyDialog();
    for (CLibraryThumbnail *tile : allLibraryTiles()) {
        if (tile != m_pCurrentLibrary && tile->isSelected()) {
            tile->setSelected(false);
            tile->update();
        }
    }
    // A freshly loaded library starts with all its photos selected, so Edit and the output actions
    // work on the whole library until the user narrows the choice.
    toggleSelection(true);
}

void CCentralWidget::itemSelected()
{
    // Remembered for onClickEditButton(): after a change the edit set is built anew instead of the
    // old one being shown again.
    m_bSelectionChanged = true;
    if (!m_pCurrentLibrary) {
        qCDebug(lcCentralWidget) << "CCentralWidget::itemSelected():CLibraryThumbnail pLibraryThumbnail is NULL.";
        return;
    }
    int selected = 0;
    for (CLibraryItemThumbnail *gridTile : std::as_const(m_listLibraryItems))
        selected += gridTile->isSelected() ? 1 : 0;
    if (selected > 0)
        setOutputButtonsEnabled(true);
    else if (!m_listLibraryItems.isEmpty())
        setOutputButtonsEnabled(false);
    // Has to follow setOutputButtonsEnabled(), which always enables this button. With 3 of 10
    // photos selected the output buttons and Select All are both on; with all 10 selected Select
    // All goes off; with none the output buttons go off.
    selectAllButton->setEnabled(selected < m_listLibraryItems.size());
    // The grid tiles carry the click, but the edit and output actions read the marks of the
    // library's own tiles, so every mark is copied across.
    for (int i = 0; i < m_listLibraryItems.size(); ++i) {
        if (CLibraryItemThumbnail *photo = photoTileOf(i))
            photo->setSelected(m_listLibraryItems.at(i)->isSelected());
    }
}

// Marks or unmarks the grid tiles and the library tiles behind them in step. It does not set
// m_bSelectionChanged: the callers that act for the user do that themselves, while the marking
// after a load is no change of selection.
void CCentralWidget::toggleSelection(bool selected)
{
    if (!m_pCurrentLibrary) {
        qCDebug(lcCentralWidget) << "CCentralWidget::toggleSelection():CLibraryThumbnail pLibraryThumbnail is NULL.";
        return;
    }
    for (int i = 0; i < m_listLibraryItems.size(); ++i) {
        m_listLibraryItems.at(i)->setSelectedAndUpdate(selected);
        if (CLibraryItemThumbnail *photo = photoTileOf(i))
            photo->setSelected(selected);
    }
}

void CCentralWidget::onClickSelectAllButton()
{
    m_bSelectionChanged = true;
    pExportButton->setEnabled(true);
    clearAllButton->setEnabled(true);
    toggleSelection(true);
    setOutputButtonsEnabled(true);
    // Disabled after setOutputButtonsEnabled(), which has just enabled it.
    selectAllButton->setEnabled(false);
    emit handleMenuState(SelectAllPressed);
}

void CCentralWidget::onClickClearAllButton()
{
    m_bSelectionChanged = true;
    pExportButton->setEnabled(false);
    selectAllButton->setEnabled(true);
    clearAllButton->setEnabled(false);
    toggleSelection(false);
    setOutputButtonsEnabled(false);
    // The edit set in the model goes with the marks, so a later action cannot pick up photos the
    // user has just let go.
    CAppModel::getInstance()->clearSelectedImages();
    emit handleMenuState(ClearAllPressed);
}

// Shows another library in the grid. The user is first asked about edited photos, and a refusal
// leaves all as it was. After that the panels, the edit page and the grid are emptied, in this
// order, and the loader fills the grid again.
void CCentralWidget::setSelectedLibrary(CLibraryThumbnail *library)
{
    if (!library)
        return;
    if (!leaveEditedPhotos()) {
        // The current library stays: the tile pressed gives up the mark it gave itself.
        if (library != m_pCurrentLibrary) {
            library->setSelected(false);
            library->update();
        }
        return;
    }
    closeToolPanels();
    hideLayoutWidgets(m_pSelectedViewsLayout);
    hideLayoutWidgets(m_pUpperStripLayout);
    showProgress(tr("Loading..."), library->getLibraryItemThumbnailCount());
    if (m_pStackedWidget->currentIndex() == 1) {
        m_pStackedWidget->setCurrentIndex(0);
        pImportButton->setEnabled(true);
    }
    // Stays off during the load, when only part of the tiles is there; loaderLibraryFinished()
    // switches it on again.
    selectAllButton->setEnabled(false);
    clearLayout(m_pThumbnailLayout);
    // The grid was just emptied, so the library is loaded again even when it already was the current one;
    // its load also closes the busy dialog.
    loadLibraryThumbnails(library);
    CAppModel::getInstance()->clearSelectedImages();

    CAppModel *model = CAppModel::getInstance();
    CRootNodeWidget *sameKind = nullptr;
    CRootNodeWidget *otherKind = nullptr;
    if (library->getLibraryType() == LibraryTypeLibrary) {
        sameKind = model->getLibraryRootNodeWidget();
        otherKind = model->getAlbumRootNodeWidget();
    } else if (library->getLibraryType() == LibraryTypeAlbum) {
        sameKind = model->getAlbumRootNodeWidget();
        otherKind = model->getLibraryRootNodeWidget();
    }
    // All tiles of both rows but the chosen one lose their marks, so a library and an album are
    // never marked together. For a library of neither type both rows are null and the loop changes
    // nothing; loaderLibraryFinished() then unmarks the others.
    for (CRootNodeWidget *row : {sameKind, otherKind}) {
        if (!row)
            continue;
        for (int i = 0; i < row->getLibraryThumbnailCount(); ++i) {
            CLibraryThumbnail *tile = row->getNthLibraryThumbnail(i);
            if (tile && tile != library) {
                tile->setSelected(false);
                tile->update();
            }
        }
    }
}

void CCentralWidget::onClickEditButton()
{
    m_listSelectedViewerThumbs.clear();
    if (m_pViewer) {
        m_pViewer->close();
        m_pViewer = nullptr;
    }
    // The same library with the same selection as last time: the edit page is still filled with
    // that set, so it is only brought to the front and nothing is loaded.
    if (!m_strEditedLibraryId.isEmpty() && m_strEditedLibraryId == m_strCurrentLibraryId && !m_bSelectionChanged) {
        emit handleMenuState(EditPressed);
        pImportButton->setEnabled(false);
        m_pStackedWidget->setCurrentIndex(1);
        return;
    }
    clearLayout(m_pWatermarkListLayout);
    m_listWatermarkRows.clear();
    m_pWatermarkListScrollArea->hide();
    // Reset only where the edit set is really rebuilt. From here on the set matches the grid until
    // the next click there.
    m_bSelectionChanged = false;
    m_strEditedLibraryId = m_strCurrentLibraryId;
    CAppModel::getInstance()->clearSelectedImages();
    pImportButton->setEnabled(false);
    m_pStackedWidget->setCurrentIndex(1);
    // The dialog stays up over a chain of loader jobs: the strip is filled,
    // loaderUpperStripFinished() starts the job for the selected photos, and
    // loadingViewerThumbFinished() closes the dialog at the end of that.
    showProgress(tr("Loading..."), 2 * (m_pCurrentLibrary ? m_pCurrentLibrary->getLibraryItemThumbnailCount() : 0));
    // The job started here delivers its results through the event loop, hence only after this
    // function has returned. The next call may therefore empty the model's edit set without
    // dropping a view that was just added.
    loadRightUpperStrip();
    loadImageOfFirstSelectedItem();
    emit handleMenuState(EditPressed);
}

void CCentralWidget::loadRightUpperStrip()
{
    // The list holds plain pointers to the strip's tiles, so it is emptied together with the
    // layout that has just scheduled them for deletion.
    clearLayout(m_pUpperStripLayout);
    m_listStripThumbnails.clear();
    startCurrentLibraryJob(CImageLoaderThread::UpperStrip, "loadRightUpperStrip");
}

// Starts one of the loader's jobs for the current library; the mode decides which finishing signal
// follows. The caller's name is used for the log line only.
void CCentralWidget::startCurrentLibraryJob(int mode, const char *caller)
{
    if (!m_pCurrentLibrary) {
        qCDebug(lcCentralWidget) << "CCentralWidget::" << caller << "():CLibraryThumbnail pLibraryThumbnail is NULL.";
        // No job runs, so nothing else would close the busy dialog.
        closeBusyDialog();
        return;
    }
    m_loaderThread.setLibrary(m_pCurrentLibrary, mode);
    m_loaderThread.start(QThread::InheritPriority);
}

void CCentralWidget::loaderThumbnailOnRightUpperStrip(CLibraryItemThumbnail *thumbnail)
{
    if (!isCurrentPhotoTile(thumbnail))
        return;
    auto *strip = new CStripThumbnail(thumbnail);
    connect(strip, &CStripThumbnail::selectedStripThumbnail, this, &CCentralWidget::selectedStripImage);
    m_pUpperStripLayout->addWidget(strip);
    m_listStripThumbnails.append(strip);
}

// The second link of the chain that Edit starts: with the strip complete, the photos selected in
// the grid are loaded into the column at the right.
void CCentralWidget::loaderUpperStripFinished()
{
    loadSelectedLibraryItems();
}

void CCentralWidget::loadSelectedLibraryItems()
{
    clearLayout(m_pSelectedViewsLayout);
    startCurrentLibraryJob(CImageLoaderThread::SelectedItems, "loadSelectedLibraryItems");
}

// The views enter the column and the model in the order the loader delivers them, which is also
// the order addSequenceWatermarks() numbers them in. The first one becomes the selected view, so
// the edit page opens with one photo chosen.
void CCentralWidget::loaderThumbnailOfSelectedImage(CLibraryItemThumbnail *thumbnail)
{
    if (!isCurrentPhotoTile(thumbnail))
        return;
    CViewerThumbnail *view = makePhotoView(thumbnail);
    m_pSelectedViewsLayout->addWidget(view);
    CAppModel::getInstance()->addSelectedImage(view);
    if (m_listSelectedViewerThumbs.isEmpty())
        m_listSelectedViewerThumbs.append(view);
}

// Shows the first selected photo at once, while the loader still works on the strip and the views.
// The picture is the plain file without edits; loadingViewerThumbFinished() later gives the label
// the view itself. A preview label is made only here: when the first selected photo cannot be read
// the layout stays empty, and previewLabel() answers null until the next Edit.
void CCentralWidget::loadImageOfFirstSelectedItem()
{
    clearLayout(m_pMiddleLayout);
    CAppModel::getInstance()->clearSelectedImages();
    m_listSelectedViewerThumbs.clear();
    if (!m_pCurrentLibrary) {
        qCDebug(lcCentralWidget) << "CCentralWidget::loadImageOfFirstSelectedItem():CLibraryThumbnail pLibraryThumbnail is NULL.";
        return;
    }
    CLibraryItemThumbnail *first = nullptr;
    for (CLibraryItemThumbnail *tile : currentPhotoTiles()) {
        if (tile->isSelected()) {
            first = tile;
            break;
        }
    }
    if (!first || !first->getImageInfo())
        return;
    const QPixmap picture = QPixmap::fromImage(CPhotoReader::read(first->getImagePath()));
    if (picture.isNull())
        return;
    CImagePreviewLabel *label = makePreviewLabel();
    label->setScaledContents(false);
    label->resize(pRightMiddleWidget->size());
    label->showPixmap(picture);
    m_pMiddleLayout->addWidget(label);
}

CImagePreviewLabel *CCentralWidget::makePreviewLabel()
{
    auto *label = new CImagePreviewLabel(this);
    connect(label, &CImagePreviewLabel::imagePreviewLabelSizeChanged, this,
            &CCentralWidget::handleCropWidgetResizingSignal);
    // A picture of another shape moves the photo: the open panels move aside.
    connect(label, &CImagePreviewLabel::pictureShown, m_pPanelHost, &CToolPanelHost::placeAgainWhenPhotoMoves);
    return label;
}

// The end of the chain that Edit starts. The first view becomes the current photo, the watermark
// list is filled from that photo's record, and the preview passes to it. With no view loaded only
// the busy dialog is closed.
void CCentralWidget::loadingViewerThumbFinished()
{
    CAppModel *model = CAppModel::getInstance();
    CViewerThumbnail *first = model->getSelectedImageAt(0);
    if (!first) {
        closeBusyDialog();
        return;
    }
    first->setSelected(true);
    m_pSelectedViewerThumb = first;
    CLibraryItemThumbnail *tile = first->getLibItemThumbnail();
    const QList<CWatermarkPtr> watermarks = tile ? tile->getImageInfo()->getWatermarks() : QList<CWatermarkPtr>();
    if (!watermarks.isEmpty()) {
        clearLayout(m_pWatermarkListLayout);
        m_listWatermarkRows.clear();
        for (const CWatermarkPtr &watermark : watermarks) {
            // The casts are unchecked, so the kind is asked first. addWatermarkRow() leaves out an
            // id that is already listed.
            if (watermark->isImageWatermark())
                addImageWatermarkWidget(static_cast<CImageWatermark *>(watermark.data()));
            else
                addTextWatermarkWidget(static_cast<CTextWatermark *>(watermark.data()));
        }
    } else {
        m_pWatermarkListScrollArea->hide();
    }
    if (CImagePreviewLabel *label = previewLabel())
        label->setImage(m_pSelectedViewerThumb);
    closeBusyDialog();
}

// Brings the preview and the open panels to m_pSelectedViewerThumb, which the caller has already
// set. closeCropPanel also decides about the marks: with it the views are marked again, keeping
// the others if keepOtherMarks says so, and the crop panel is closed at the end.
// removeSelectedThumbnail() passes false, as it has set the mark itself and the crop panel may
// stay.
void CCentralWidget::previewCurrentPhoto(bool closeCropPanel, bool keepOtherMarks)
{
    // The open panels that edit the photo's record follow it to the photo now shown.
    followCurrentPhoto(m_pEffectsWidget, m_pSelectedViewerThumb);
    followCurrentPhoto(m_pFrameWidget, m_pSelectedViewerThumb);
    followCurrentPhoto(m_pTextWatermarkWidget, m_pSelectedViewerThumb);
    followCurrentPhoto(m_pImageWatermarkWidget, m_pSelectedViewerThumb);
    followCurrentPhoto(m_pRenameWidget, m_pSelectedViewerThumb);
    CLibraryItemThumbnail *tile = m_pSelectedViewerThumb ? m_pSelectedViewerThumb->getLibItemThumbnail() : nullptr;
    if (!tile) {
        qCDebug(lcCentralWidget) << "CCentralWidget::previewSelectedImage:CLibraryItemThumbnail pSelectdLibItemThumb is NULL";
        return;
    }
    CImageInfo *record = tile->getImageInfo();
    if (!record) {
        qCDebug(lcCentralWidget) << "CCentralWidget::previewSelectedImage:CImageInfo pSelectedImageInfo is NULL";
        return;
    }
    showPreviewImage(m_pSelectedViewerThumb->getImagePath());
    // The crop panel counts in the pixels of the photo shown, cut or not.
    if (m_pCropWidget)
        m_pCropWidget->setImagePath(m_pSelectedViewerThumb->getImagePath());
    if (record->getIsImageCropped() && m_nOpenPanel == OpenPanelCrop && m_pCropWidget)
        m_pCropWidget->setCropRect(record->getCropRect());
    if (closeCropPanel)
        markCurrentSelected(m_pSelectedViewerThumb, keepOtherMarks);
    // The resize panel moves on only to a photo whose size can be read; otherwise it keeps the one
    // it has.
    if (m_nOpenPanel == OpenPanelResize && m_pResizeWidget && m_pResizeWidget->isVisible()) {
        if (CPhotoReader::pixelSize(m_pSelectedViewerThumb->getImagePath()).isValid())
            m_pResizeWidget->setLibraryItem(tile);
    } else if (m_nOpenPanel == OpenPanelCrop && m_pCropWidget && !record->getIsImageCropped()) {
        // A photo that is not cropped has no rectangle to show, so the handles go back to the
        // label's full size. The cropped case was handled above from the record.
        if (CImagePreviewLabel *label = previewLabel())
            m_pCropWidget->resetControlPoints(label->size());
    }
    if (closeCropPanel && m_pCropWidget && m_pCropWidget->isVisible())
        m_pCropWidget->close();
}

// A plain click makes the pressed view the only selected and current one. With Ctrl the view joins
// the group, but the current photo stays the group's first: with A selected, Ctrl on B gives A and
// B with A still in the preview, while a plain click on B gives B alone.
void CCentralWidget::previewSelectedImage(CViewerThumbnail *viewer)
{
    if (!viewer)
        return;
    // Ctrl held at the click adds the photo. The modifiers are those of the input event being delivered
    // (the click itself), so a Ctrl released while a dialog had the keyboard is never taken as still held.
    const bool adding = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    // The photo that will be current after the click. The open panels are asked about this one, so
    // a Ctrl-click that keeps the current photo is not treated as leaving it.
    CViewerThumbnail *next = adding && !m_listSelectedViewerThumbs.isEmpty() ? m_listSelectedViewerThumbs.first() : viewer;
    if (!openPanelsLetPhotoGo(next)) {
        // The photo shown stays: the view pressed gives up the mark it gave itself.
        viewer->setSelected(m_listSelectedViewerThumbs.contains(viewer));
        return;
    }
    m_pSelectedViewerThumb = viewer;
    if (adding) {
        if (!m_listSelectedViewerThumbs.contains(viewer))
            m_listSelectedViewerThumbs.append(viewer);
        m_pSelectedViewerThumb = m_listSelectedViewerThumbs.first();
    } else {
        m_listSelectedViewerThumbs = {viewer};
    }
    previewCurrentPhoto(true, adding);
}

void CCentralWidget::removeSelectedThumbnail(CViewerThumbnail *viewer)
{
    if (m_listSelectedViewerThumbs.size() <= 1) {
        // The last selected view cannot be deselected: it keeps its mark.
        markCurrentSelected(m_pSelectedViewerThumb);
        return;
    }
    // Worked out on a copy, so that a panel's refusal leaves the real selection untouched. Taking
    // A out of A, B and C would make B the current photo, and B is what the panels are asked
    // about.
    QList<CViewerThumbnail *> left = m_listSelectedViewerThumbs;
    left.removeAll(viewer);
    if (!left.isEmpty() && !openPanelsLetPhotoGo(left.first())) {
        // The pressed view has already dropped its own mark, so it gets it back when a panel keeps
        // the photo.
        viewer->setSelected(true);
        return;
    }
    m_listSelectedViewerThumbs = left;
    m_pSelectedViewerThumb = m_listSelectedViewerThumbs.first();
    m_pSelectedViewerThumb->setSelected(true);
    previewCurrentPhoto(false);
}

void CCentralWidget::selectedStripImage(CStripThumbnail *strip)
{
    if (!strip)
        return;
    pRightMiddleWidget->addStripThumbnail(strip);
    for (CStripThumbnail *other : std::as_const(m_listStripThumbnails)) {
        if (other != strip)
            other->setSelected(false);
    }
}

// Adds a photo from the strip to the edit set and makes it the current one, selected alone.
void CCentralWidget::addImageToSelectedItems(CStripThumbnail *strip)
{
    CLibraryItemThumbnail *tile = strip ? strip->getLibraryItemThumbnail() : nullptr;
    if (!tile)
        return;
    CViewerThumbnail *view = makePhotoView(tile);
    m_pSelectedViewsLayout->addWidget(view);
    CAppModel::getInstance()->addSelectedImage(view);
    CLibraryItemThumbnail *currentTile = m_pSelectedViewerThumb ? m_pSelectedViewerThumb->getLibItemThumbnail() : nullptr;
    // The new photo takes over the watermarks of the photo shown until now. When both are the same
    // tile this is skipped, as the photo would get each of its watermarks a second time.
    if (currentTile && currentTile != tile) {
        for (const CWatermarkPtr &watermark : currentTile->getImageInfo()->getWatermarks())
            tile->getImageInfo()->addWatermark(watermark);
    }
    m_pSelectedViewerThumb = view;
    showPreviewImage(view->getImagePath());
    if (m_pCropWidget)
        m_pCropWidget->hide();
    markCurrentSelected(view);
    m_listSelectedViewerThumbs = {view};
    view->setSelected(true);
    selectGridTilesByPath(tile);
}

void CCentralWidget::selectGridTilesByPath(CLibraryItemThumbnail *item)
{
    if (!item)
        return;
    for (CLibraryItemThumbnail *gridTile : std::as_const(m_listLibraryItems)) {
        // Compared by path, because the grid holds tiles of its own and never the library's tile
        // passed in. Photos with the same path are all marked.
        if (gridTile->getImagePath() == item->getImagePath())
            gridTile->setSelectedAndUpdate(true);
    }
}

// Reads and renders the photo on this thread, so a large photo holds the window for that time;
// refreshEditedPreview() does the same work in the background. The edits applied are those of
// m_pSelectedViewerThumb, whatever path is passed, so the caller has to set the current view
// first.
void CCentralWidget::showPreviewImage(const QString &imagePath)
{
    if (m_bEndingEditing)
        return;
    QPixmap picture = QPixmap::fromImage(CPhotoReader::read(imagePath));
    if (picture.isNull())
        return;
    CImagePreviewLabel *label = previewLabel();
    if (!label)
        return;
    label->setScaledContents(true);
    CUtils::applyEditPipelineToPixmap(m_pSelectedViewerThumb, &picture, CUtils::FullRender);
    label->showPixmap(picture);
    label->adjustSize();
    // In actual-size mode the label takes the size of the edited picture and can outgrow the
    // panel; otherwise it takes the size of the panel.
    label->resize(m_bActualSize ? picture.size() : pRightMiddleWidget->size());
    pRightMiddleWidget->adjustSize();
}

// Opens the viewer on the marked tiles of the current library. The flag only decides whether an
// empty selection is reported: a grid tile's own signal passes its value along, and the button
// comes in through the overload below with false.
void CCentralWidget::slotViewer(bool flag)
{
    QList<CLibraryItemThumbnail *> selected;
    for (CLibraryItemThumbnail *tile : currentPhotoTiles()) {
        if (tile->isSelected())
            selected.append(tile);
    }
    if (selected.isEmpty()) {
        if (!flag)
            CUtils::showInformation(tr("Please select image"));
        return;
    }
    if (m_pViewer)
        m_pViewer->deleteLater();
    m_pViewer = new Viewer(selected, this);
    m_pViewer->show();
}

void CCentralWidget::slotViewer()
{
    slotViewer(false);
}

// The common first step of export, mail, printing and the uploads: they call it and then read the
// photos from the model, or from the returned list as the mail does. Whether an edit set is held
// is passed along, so the edited photos can be told from a mere selection in the grid.
QList<CViewerThumbnail *> CCentralWidget::prepareSelectedViewerThumbs(const QString &label)
{
    showProgress(label, countSelectedItems());
    const QList<CViewerThumbnail *> photos = COutputPhotos::gather(currentPhotoTiles(), isEditing(), [this](CLibraryItemThumbnail *tile) {
        // Kept by the workspace, out of any layout, until the model lets them go.
        CViewerThumbnail *view = makePhotoView(tile, false);
        view->setParent(this);
        view->hide();
        return view;
    });
    closeBusyDialog();
    return photos;
}

void CCentralWidget::removeSequenceWatermarks()
{
    if (m_listSeqWatermarks.isEmpty())
        return;
    // Each number is taken off whichever photo holds it: the edit set may have been reordered or shortened
    // since the numbers were put on.
    for (CViewerThumbnail *view : CAppModel::getInstance()->getSelectedImages()) {
        CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
        if (!tile)
            continue;
        for (const CWatermarkPtr &watermark : std::as_const(m_listSeqWatermarks))
            tile->getImageInfo()->removeWatermark(watermark);
    }
    // The preview is drawn once, after all numbers are off, and not once for each photo.
    if (m_pSelectedViewerThumb)
        showPreviewImage(m_pSelectedViewerThumb->getImagePath());
    m_listSeqWatermarks.clear();
}

void CCentralWidget::handleNextPrevious(CViewerThumbnail *thumb, CViewEXIFInformation::ButtonType type)
{
    Q_UNUSED(thumb);
    Q_UNUSED(type);
}

// ---- edit application ----

namespace {
// The way from a view to its photo's edits goes over the tile. A gap anywhere on it gives null, so
// callers need to test only the result.
CImageInfo *recordOfView(CViewerThumbnail *view)
{
    CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
    return tile ? tile->getImageInfo() : nullptr;
}

// An unreadable file gives a null pixmap, which callers test. It makes a QPixmap, so it belongs to
// the GUI thread.
QPixmap readPhoto(const QString &path)
{
    return QPixmap::fromImage(CPhotoReader::read(path));
}
} // namespace

// Made on first use, as a child of the workspace, and connected in the same step so that the
// connection exists only once. restoreCroppedPhotos() looks at the member directly for this
// reason: null there means that no edit was ever applied.
CEditApplication *CCentralWidget::editApplication()
{
    if (!m_pEditApplication) {
        m_pEditApplication = new CEditApplication(this);
        connect(m_pEditApplication, &CEditApplication::previewRefreshRequested, this, &CCentralWidget::refreshEditedPreview);
    }
    return m_pEditApplication;
}

void CCentralWidget::refreshEditedPreview(int stage, int sizing)
{
    CImagePreviewLabel *label = previewLabel();
    if (!m_pSelectedViewerThumb || !label || m_bEndingEditing)
        return;
    // Reading and rendering a photo of 24 MP takes the better part of a second: it is done on the pool from a
    // copy of the record while the window paints. The edit that asked for it is over only once the photo
    // is shown as it now is, so the panels go on from the picture and the label's new size.
    const CPreviewSnapshot snapshot(m_pSelectedViewerThumb->getImagePath(), recordOfView(m_pSelectedViewerThumb));
    // The user can move to another photo, or the view can be deleted, while the picture is
    // rendered. The weak pointer notices a deleted view, and the comparison below a changed one.
    const QPointer<CViewerThumbnail> view = m_pSelectedViewerThumb;
    // The worker gets the snapshot by value and returns a QImage, so it touches neither the live
    // record nor a widget. A photo that cannot be read comes back null, and a snapshot without a
    // record comes back unedited.
    const QImage image = CBackgroundWait::run([snapshot, stage] {
        QImage read = CPhotoReader::read(snapshot.path());
        if (!read.isNull() && snapshot.record())
            CRenderPipeline::renderImage(snapshot.record(), &read, stage);
        return read;
    });
    // The label found before the wait may be gone, so it is looked up again. If the photo, the
    // label or the editing itself has ended meanwhile the result is dropped, since it would paint
    // one photo's picture over another's.
    label = previewLabel();
    if (image.isNull() || !label || !view || view != m_pSelectedViewerThumb || m_bEndingEditing)
        return;
    const QPixmap picture = QPixmap::fromImage(image);
    label->showPixmap(picture);
    if (sizing == CEditApplication::NoSizing)
        return;
    // Only the usual sizing respects the actual-size mode. Any other sizing except NoSizing fits
    // the label to the panel.
    if (sizing == CEditApplication::SizeAsUsual && m_bActualSize) {
        label->resize(picture.size());
    } else {
        label->resize(pRightMiddleWidget->size());
        pRightMiddleWidget->adjustSize();
    }
}

void CCentralWidget::handleCropWidgetApplySignal(QRect previewImageRect, QRect croppedRect, QString strCroppedData,
                                                 ISettings applyOption)
{
    Q_UNUSED(strCroppedData);
    // One crop at a time: the photos of the first are still changing.
    if (CPhotoBatchRun::isAnyRunning())
        return;
    // The adapter is built in either case, but null is passed on when there is no crop panel, so
    // the edit application can tell the two apart. The restore and rotation handlers below do the
    // same.
    CCropPanelAdapter<CCropWidget> panel(m_pCropWidget);
    CEditApplication::showFailures(editApplication()->applyCrop(m_pSelectedViewerThumb, previewImageRect, croppedRect,
                                                                applyOption, m_pCropWidget ? &panel : nullptr));
}

void CCentralWidget::handleResizeWidgetApplySignal(QSize sourceSize, QSize destSize, PublishingMode publishingMode,
                                                   ISettings applySetting, Dpi dpiMode, bool percentFlag, int percent,
                                                   bool lockAspectRatio)
{
    CEditApplication::showFailures(editApplication()->applyResize(m_pSelectedViewerThumb, sourceSize, destSize, publishingMode,
                                                                  applySetting, dpiMode, percentFlag, percent,
                                                                  lockAspectRatio));
}

// The rectangle is not used: the originals come back whole. Because of that endEditing() and
// restoreCroppedPhotos() can pass an empty one. While a batch is running the call returns without
// restoring anything.
void CCentralWidget::handleCropWidgetRestoreSignal(const QRect &rect, ISettings applyOption)
{
    Q_UNUSED(rect);
    if (CPhotoBatchRun::isAnyRunning())
        return;
    CCropPanelAdapter<CCropWidget> panel(m_pCropWidget);
    CEditApplication::showFailures(
        editApplication()->restoreCrop(m_pSelectedViewerThumb, applyOption, m_pCropWidget ? &panel : nullptr));
}

void CCentralWidget::handleResizeWidgetRestoreSignal(QSize size, ISettings applySetting)
{
    CCropPanelAdapter<CCropWidget> panel(m_pCropWidget);
    CEditApplication::showFailures(
        editApplication()->restoreResize(m_pSelectedViewerThumb, size, applySetting, m_pCropWidget ? &panel : nullptr));
}

// The group of selected views is handed over for the scope first and reduced to the current photo
// only afterwards; the other way round a turn meant for the group would reach one photo. The
// failures are reported last, when marks and selection are settled again.
void CCentralWidget::handleRotateWidgetApplySignal(int rotation, ISettings applySetting)
{
    CCropPanelAdapter<CCropWidget> panel(m_pCropWidget);
    const QStringList failures = editApplication()->applyRotation(m_pSelectedViewerThumb, rotation, applySetting,
                                                                  m_listSelectedViewerThumbs, m_pRotateWidget,
                                                                  m_pCropWidget ? &panel : nullptr);
    markCurrentSelected(m_pSelectedViewerThumb);
    m_listSelectedViewerThumbs.clear();
    if (m_pSelectedViewerThumb)
        m_listSelectedViewerThumbs.append(m_pSelectedViewerThumb);
    CEditApplication::showFailures(failures);
}

void CCentralWidget::handleRotateWidgetRestoreSignal(ISettings applySetting)
{
    CCropPanelAdapter<CCropWidget> panel(m_pCropWidget);
    editApplication()->restoreRotation(m_pSelectedViewerThumb, applySetting, m_listSelectedViewerThumbs,
                                       m_pCropWidget ? &panel : nullptr);
    markCurrentSelected(m_pSelectedViewerThumb);
    m_listSelectedViewerThumbs.clear();
    if (m_pSelectedViewerThumb)
        m_listSelectedViewerThumbs.append(m_pSelectedViewerThumb);
}

// ---- quick edits and tool panels ----

namespace {
// Hides a panel that is discarded when editing ends, takes back what it applied (when it has such a step),
// deletes it and forgets it.
template <typename Panel>
void discardPanel(Panel *&panel, void (Panel::*restore)() = nullptr)
{
    // The reference to the member lets the pointer be set to null here. The restore step runs
    // while the member still points to the panel, because its signals come back to handlers of the
    // workspace that use it. The delete is immediate and not deferred, so this must not be reached
    // from a signal the panel itself is still emitting.
    if (!panel)
        return;
    if (panel->isVisible())
        panel->hide();
    if (restore)
        (panel->*restore)();
    delete panel;
    panel = nullptr;
}
} // namespace

// Counted in device pixels: a screen of 1920 x 1080 with a ratio of 2 gives 3840 x 2160. Without a
// screen the answer is an invalid size.
QSize CCentralWidget::previewPictureLimit()
{
    // The preview label fits the picture to itself and can grow at most to the screen: a preview larger
    // than the screen costs time and shows nothing more.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() * screen->devicePixelRatio() : QSize();
}

// Hidden panels are passed over. They are given their photo by the button that opens them the next
// time.
template <typename Panel>
void CCentralWidget::followCurrentPhoto(Panel *panel, CViewerThumbnail *viewer)
{
    if (panel && viewer && panel->isVisible())
        panel->followPhoto(viewer);
}

// Crop, resize and frame take back what they applied before they are deleted. Rename and effects
// have no such step here. The watermark editors are only hidden, because the constructor makes
// them once and nothing makes them again.
void CCentralWidget::closeToolPanels()
{
    discardPanel(m_pCropWidget, &CCropWidget::handleRestoreClickSignal);
    discardPanel(m_pResizeWidget, &CResizeWidget::handleRestoreClickSignal);
    discardPanel(m_pFrameWidget, &CFrameWidget::handleRestoreButtonClickedSignal);
    if (m_pImageWatermarkWidget && m_pImageWatermarkWidget->isVisible())
        m_pImageWatermarkWidget->hide();
    if (m_pTextWatermarkWidget && m_pTextWatermarkWidget->isVisible())
        m_pTextWatermarkWidget->hide();
    discardPanel(m_pRenameWidget);
    discardPanel(m_pEffectsWidget);
    // A turn applied is on the photos' records, which the end of editing puts back.
    discardPanel(m_pRotateWidget);
    m_nOpenPanel = OpenPanelNone;
}

void CCentralWidget::hideLayoutWidgets(QLayout *layout)
{
    if (!layout)
        return;
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->hide();
    }
}

// Asks the panels whether the current photo may be replaced by next. The first refusal ends the
// asking, so the remaining panels are not disturbed. The caller has to ask before it changes the
// current view and has to leave everything in place on false. A panel that does not exist agrees.
bool CCentralWidget::openPanelsLetPhotoGo(CViewerThumbnail *next)
{
    for (CWatermarkEditor *editor : {static_cast<CWatermarkEditor *>(m_pTextWatermarkWidget),
                                     static_cast<CWatermarkEditor *>(m_pImageWatermarkWidget)}) {
        if (editor && !editor->letPhotoGo(next))
            return false;
    }
    // The panels that edit the photo's record ask the same way.
    return (!m_pEffectsWidget || m_pEffectsWidget->letPhotoGo(next))
        && (!m_pFrameWidget || m_pFrameWidget->letPhotoGo(next));
}

// A tool panel opens on one photo: a group built with Ctrl is reduced to the current view, in the
// marks and in the list alike, before the panel is shown.
void CCentralWidget::startPanelOpening()
{
    markCurrentSelected(m_pSelectedViewerThumb);
    m_listSelectedViewerThumbs.clear();
    if (m_pSelectedViewerThumb)
        m_listSelectedViewerThumbs.append(m_pSelectedViewerThumb);
}

// The pattern the panel buttons share: reduce the selection, bring a panel that is already open to
// the front and stop there, otherwise obtain it, give it the current photo and present it. The
// lambda holds the making and the connections, so that these belong to a new panel only.
void CCentralWidget::onClickEffectsButton()
{
    startPanelOpening();
    if (!m_pSelectedViewerThumb || m_pPanelHost->bringToFront(m_pEffectsWidget))
        return;
    m_pPanelHost->obtain(m_pEffectsWidget, [this] {
        auto *panel = new CEffectsWidget(this);
        connect(panel, &CEffectsWidget::updatePreviewImage, this, &CCentralWidget::updateEffect);
        panel->setPreviewSize(previewPictureLimit());
        return panel;
    });
    m_pEffectsWidget->setSelectedImage(m_pSelectedViewerThumb);
    m_pEffectsWidget->loadEffectLabels(m_pSelectedViewerThumb->getImagePath());
    m_pEffectsWidget->selectCurrentEffect(m_pSelectedViewerThumb->getLibItemThumbnail());
    m_pPanelHost->present(m_pEffectsWidget);
}

void CCentralWidget::onClickRotatetButton()
{
    if (m_pPanelHost->bringToFront(m_pRotateWidget))
        return;
    m_pPanelHost->obtain(m_pRotateWidget, [this] {
        auto *panel = new CRotate(this);
        connect(panel, &CRotate::handleRotateSignal, this, &CCentralWidget::handleRotateWidgetApplySignal);
        connect(panel, &CRotate::handleRotateRestoreSignal, this, &CCentralWidget::handleRotateWidgetRestoreSignal);
        return panel;
    });
    m_pPanelHost->present(m_pRotateWidget);
}

// Turns the current photo one step to the right without a panel. The new angle goes into the
// photo's record, and the turned picture goes straight to the preview and to the view's own small
// picture.
void CCentralWidget::onClickRotateRightButton()
{
    CViewerThumbnail *view = m_pSelectedViewerThumb;
    if (!view)
        return;
    QPixmap picture = readPhoto(view->getImagePath());
    if (picture.isNull())
        return;
    CUtils::applyEditPipelineToPixmap(view, &picture, CUtils::RotatePreview);
    // The angle is the current photo's own: a quick rotate of another photo starts from that photo's angle.
    CImageInfo *record = recordOfView(view);
    m_nRotateAngle = CRotationEdit::nextAngle(record ? record->getRotateAngle() : 0, CRotationEdit::Right);
    QImage turned = picture.toImage();
    CRenderPipeline::rotateImage(&turned, m_nRotateAngle);
    picture = QPixmap::fromImage(turned);
    if (record)
        record->turnTo(m_nRotateAngle);
    if (CImagePreviewLabel *label = previewLabel())
        label->showPixmap(picture);
    view->setPreviewPixmap(picture);
    // The crop band was laid over the photo as it stood before the turn, so an open crop panel is
    // closed.
    if (m_pCropWidget && m_pCropWidget->isVisible())
        m_pCropWidget->close();
}

void CCentralWidget::onClickFitButton()
{
    if (!m_pSelectedViewerThumb || readPhoto(m_pSelectedViewerThumb->getImagePath()).isNull())
        return;
    fitPreviewLabel();
}

// The counterpart of the actual-size mode: the panel ignores size hints again, the label takes the
// panel's size and the picture it already holds is shown anew at that size. With the flag cleared,
// later redraws fit the panel too.
void CCentralWidget::fitPreviewLabel()
{
    CImagePreviewLabel *label = previewLabel();
    if (!label)
        return;
    pRightMiddleWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setScaledContents(false);
    label->adjustSize();
    label->resize(pRightMiddleWidget->size());
    label->showPixmap(label->pixmap());
    pRightMiddleWidget->adjustSize();
    m_bActualSize = false;
}

void CCentralWidget::onClickActualSizeButton()
{
    CImagePreviewLabel *label = previewLabel();
    if (!m_pSelectedViewerThumb || !label)
        return;
    // The size comes from the file, so the photo's own pixels count here and not those of a
    // resized or cropped rendering. An unreadable photo leaves the mode as it was, since the flag
    // is set only after the checks.
    const QSize fileSize = CPhotoReader::pixelSize(m_pSelectedViewerThumb->getImagePath());
    if (!fileSize.isValid() || readPhoto(m_pSelectedViewerThumb->getImagePath()).isNull())
        return;
    m_bActualSize = true;
    label->setScaledContents(true);
    // The panel follows the size its contents ask for instead of ignoring it, which lets it grow
    // with the label beyond the visible area.
    pRightMiddleWidget->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    label->adjustSize();
    label->resize(fileSize);
    label->setPixmap(label->pixmap());
}

// One function for both directions: the reference below picks the member that is toggled, and the
// record's matching pair of values is written at the end.
void CCentralWidget::quickFlip(bool horizontal)
{
    CViewerThumbnail *view = m_pSelectedViewerThumb;
    if (!view)
        return;
    QPixmap picture = readPhoto(view->getImagePath());
    if (picture.isNull())
        return;
    // The toggle is the current photo's own flip: flipping another photo starts from that photo's state.
    CImageInfo *record = recordOfView(view);
    bool &toggle = horizontal ? m_bFlipH : m_bFlipV;
    // The state starts from the record. A photo already flipped comes in as true, turns to false,
    // is therefore not mirrored, and is stored as not flipped: a second click undoes the first.
    if (record)
        toggle = horizontal ? record->getFlipHorizontal() : record->getFlipVertical();
    toggle = !toggle;
    QImage image = picture.toImage();
    // Exactly one of the two arguments is true, so the picture is mirrored along one axis at a
    // time.
    if (toggle)
        image = image.mirrored(horizontal, !horizontal);
    picture = QPixmap::fromImage(image);
    CUtils::applyEditPipelineToPixmap(view, &picture,
                                      horizontal ? CUtils::FlipHorizontalPreview : CUtils::FlipVerticalPreview);
    if (CImagePreviewLabel *label = previewLabel()) {
        label->showPixmap(picture);
        label->resize(pRightMiddleWidget->size());
        pRightMiddleWidget->adjustSize();
    }
    // The saved flip is written along with the current one, as the saved values are what a later
    // restore goes back to. endEditing() clears both for the same reason.
    if (record) {
        if (horizontal) {
            record->setFlipHorizontal(toggle);
            record->setSavedFlipHorizontal(toggle);
        } else {
            record->setFlipVertical(toggle);
            record->setSavedFlipVertical(toggle);
        }
    }
}

void CCentralWidget::onClickFlipHButton()
{
    quickFlip(true);
}

void CCentralWidget::onClickFlipVButton()
{
    quickFlip(false);
}

void CCentralWidget::onClickResizeButton()
{
    m_nOpenPanel = OpenPanelResize;
    startPanelOpening();
    if (!m_pSelectedViewerThumb)
        return;
    const QSize size = CPhotoReader::pixelSize(m_pSelectedViewerThumb->getImagePath());
    if (!size.isValid()) {
        qCDebug(lcCentralWidget) << "CCentralWidget::onClickResizeButton:QPixmap orgPixmap is NULL";
        return;
    }
    // An open panel is only raised and keeps what the user has typed; the sizes below are filled
    // in just for a panel that is being opened.
    if (m_pPanelHost->bringToFront(m_pResizeWidget))
        return;
    m_pPanelHost->obtain(m_pResizeWidget, [this, size] { return newResizePanel(size); });
    // Set in any case, since a panel kept from an earlier opening still shows the size of the
    // photo it had then.
    m_pResizeWidget->setOriginalWidth(size.width());
    m_pResizeWidget->setOriginalHeight(size.height());
    m_pPanelHost->present(m_pResizeWidget);
    m_pResizeWidget->setSingleImageMode(false);
    m_pResizeWidget->setLibraryItem(m_pSelectedViewerThumb->getLibItemThumbnail());
}

// Used by the toolbar button and by the button on a photo view, so that a panel made on either
// road has the same two connections.
CResizeWidget *CCentralWidget::newResizePanel(const QSize &size)
{
    auto *panel = new CResizeWidget(this, size.width(), size.height());
    connect(panel, &CResizeWidget::broadcastResizeWidgetRestoreSignal, this,
            &CCentralWidget::handleResizeWidgetRestoreSignal);
    connect(panel, &CResizeWidget::broadcastResizeWidgetApplySignal, this,
            &CCentralWidget::handleResizeWidgetApplySignal);
    return panel;
}

// Three cases: no panel yet makes one over the preview label; a hidden one gets the current
// photo's path and opens again; a visible one is only raised. Without a label or a record there is
// nothing to crop and the click has no effect.
void CCentralWidget::onClickCropButton()
{
    m_nOpenPanel = OpenPanelCrop;
    startPanelOpening();
    CImagePreviewLabel *label = previewLabel();
    if (!label) {
        qCDebug(lcCentralWidget) << "CCentralWidget::onClickCropButton:QLabel imageLbl is NULL";
        return;
    }
    CImageInfo *record = recordOfView(m_pSelectedViewerThumb);
    if (!record) {
        qCDebug(lcCentralWidget) << "CCentralWidget::onClickCropButton:CImageInfo pSelectedImageInfo is NULL";
        return;
    }
    if (!m_pCropWidget) {
        m_pCropWidget = new CCropWidget(label, m_pSelectedViewerThumb->getImagePath(), record->getIsImageCropped());
        // The function looks up the current photo whenever it is called, so the answer stays right
        // after the user has moved to another photo. After a quarter turn, width and height of the
        // photo shown are exchanged against the file's.
        m_pCropWidget->setShownOnItsSide([this] {
            const CImageInfo *current = recordOfView(m_pSelectedViewerThumb);
            return current && CImageInfo::isQuarterTurn(current->getRotateAngle());
        });
        if (record->getIsImageCropped())
            m_pCropWidget->setCropRect(record->getCropRect());
        presentCropDialog();
        connect(m_pCropWidget, &CCropWidget::broadcastCropWidgetRestoreClickSignal, this,
                &CCentralWidget::handleCropWidgetRestoreSignal);
        connect(m_pCropWidget, &CCropWidget::broadcastCropWidgetApplyClickSignal, this,
                &CCentralWidget::handleCropWidgetApplySignal);
    } else if (!m_pCropWidget->isVisible()) {
        // Opened again, perhaps on another photo than the last time.
        m_pCropWidget->setImagePath(m_pSelectedViewerThumb->getImagePath());
        presentCropDialog();
    } else {
        m_pPanelHost->bringToFront(m_pCropWidget->cropDialog());
        return;
    }
    m_pCropWidget->setSingleImageMode(m_bCropForSingleImage);
    // openCropWidget() sets the flag for this one opening; cleared here, the next click on the
    // toolbar button opens the panel in its normal mode.
    m_bCropForSingleImage = false;
}

void CCentralWidget::presentCropDialog()
{
    // The dialog opens beside the preview as the other panels do, or where the user last put it when the
    // photo stays in view there: the overlay then shows over the photo with a fresh band on the whole of it.
    m_pPanelHost->present(m_pCropWidget->cropDialog(), m_pCropWidget->storedDialogPosition(),
                          pictureOnScreen(previewLabel()));
    m_pCropWidget->show();
    m_pCropWidget->handleResetClickSignal();
}

void CCentralWidget::onClickFrameButton()
{
    startPanelOpening();
    if (!m_pSelectedViewerThumb || m_pPanelHost->bringToFront(m_pFrameWidget))
        return;
    m_pPanelHost->obtain(m_pFrameWidget, [this] {
        auto *panel = new CFrameWidget(this);
        // The frame panel's signal carries only four values, so the lambda leaves the remaining
        // parameters of the resize handler at their defaults.
        connect(panel, &CFrameWidget::broadcastResizeWidgetApplySignal, this,
                [this](QSize source, QSize dest, PublishingMode mode, ISettings scope) {
                    handleResizeWidgetApplySignal(source, dest, mode, scope);
                });
        connect(panel, &CFrameWidget::boradcastFrameUpdateSignal, this, &CCentralWidget::handlerFrameUpdateSignal);
        return panel;
    });
    m_pPanelHost->present(m_pFrameWidget);
    m_pFrameWidget->setSelectedImage(m_pSelectedViewerThumb);
    m_pFrameWidget->loadFrameSettings(m_pSelectedViewerThumb->getLibItemThumbnail());
    CToolPanelHost::passSinglePhotoMode(m_pFrameWidget, m_bFrameForSingleImage);
}

void CCentralWidget::onClickRenameButton()
{
    startPanelOpening();
    if (!m_pSelectedViewerThumb || m_pPanelHost->bringToFront(m_pRenameWidget))
        return;
    // A panel kept from earlier still holds its last photo and its fields. Opened from the toolbar
    // it starts afresh; opened for a single photo it is left to the mode passed on below.
    if (m_pRenameWidget && !m_bRenameForSingleImage) {
        m_pRenameWidget->setSingleImageMode(false);
        m_pRenameWidget->setSelectedImage(m_pSelectedViewerThumb);
        m_pRenameWidget->setDefault();
    }
    m_pPanelHost->obtain(m_pRenameWidget, [this] { return new CRenameWidget(m_pSelectedViewerThumb, this); });
    CToolPanelHost::passSinglePhotoMode(m_pRenameWidget, m_bRenameForSingleImage);
    m_pPanelHost->present(m_pRenameWidget);
}

void CCentralWidget::onClickDoneButton()
{
    leaveEditedPhotos();
}

// Puts every photo of the edit set back and returns to the grid, without asking anything.
// leaveEditedPhotos() and the export have had the cropped photos restored by the time they call
// this. The steps that work on the edit set come first, since the last ones empty it.
void CCentralWidget::endEditing()
{
    // The edit page goes: every photo put back below is shown again by nobody. Drawing the current photo
    // after each step (a full decode of a large photo each time) held the window for seconds.
    const QScopedValueRollback<bool> ending(m_bEndingEditing, true);
    m_bActualSize = false;
    emit resetSeqWatermark();
    const QList<CViewerThumbnail *> views = CAppModel::getInstance()->getSelectedImages();
    for (CViewerThumbnail *view : views) {
        CImageInfo *record = recordOfView(view);
        if (!record)
            continue;
        view->setCropButtonHidden(true);
        view->setFrameButtonHidden(true);
        view->setEffectButtonHidden(true);
        view->setRenameButtonHidden(true);
        CUtils::resetImageSettings(record);
        // Every photo's own orientation goes, also the one a crop restore below would bring back.
        record->setSavedRotateAngle(0);
        record->setFlipHorizontal(false);
        record->setFlipVertical(false);
        record->setSavedFlipHorizontal(false);
        record->setSavedFlipVertical(false);
        view->setImageSizeText(record->getImageWidth(), record->getImageHeight());
        record->getRenameInfo()->setRenamedFileName(record->getFileName());
        record->setEffectType(23);
        // The watermarks are known by the ids of the listed rows. For each id the first match
        // leaves the record, and the loop stops there because the copied list no longer agrees
        // with the record's positions after a removal.
        for (CWatermarkListWidget *row : std::as_const(m_listWatermarkRows)) {
            const QString id = row->getWatermarkId();
            const QList<CWatermarkPtr> watermarks = record->getWatermarks();
            for (int i = 0; i < watermarks.size(); ++i) {
                if (watermarks.at(i)->getWatermarkID() == id) {
                    record->removeWatermarkAt(i);
                    CUtils::removeSavedWatermark(id);
                    break;
                }
            }
        }
    }
    m_bFlipH = false;
    m_bFlipV = false;
    m_nRotateAngle = 0;
    if (m_pSelectedViewerThumb)
        fitPreviewLabel();
    m_pWatermarkListScrollArea->hide();
    clearLayout(m_pWatermarkListLayout);
    m_listWatermarkRows.clear();
    pImportButton->setEnabled(true);
    m_pStackedWidget->setCurrentIndex(0);
    handleCropWidgetRestoreSignal(QRect(), CEditScope::AllPhotos);
    closeToolPanels();
    m_nOpenPanel = OpenPanelNone;
    // Only now does isEditing() turn false. Showing the grid page a few lines above does not do
    // it, so nothing that ran in between took the set for released.
    m_bEditSetHeld = false;
    emit handleMenuState(DonePressed);
    // Comes after the restores, because it empties the model's edit set, which they go through. It
    // also marks the selection as changed, so the next Edit builds a new set.
    onClickClearAllButton();
    m_listSelectedViewerThumbs.clear();
}

// Opens the resize panel for the one photo whose view asked for it, in single-image mode, while
// onClickResizeButton() opens it for the normal one.
void CCentralWidget::openResizeWidget(CLibraryItemThumbnail *item)
{
    m_nOpenPanel = OpenPanelResize;
    if (!item || !m_pSelectedViewerThumb)
        return;
    CImageInfo *record = item->getImageInfo();
    if (!m_pResizeWidget) {
        const QSize size = CPhotoReader::pixelSize(m_pSelectedViewerThumb->getImagePath());
        if (!size.isValid()) {
            qCDebug(lcCentralWidget) << "CCentralWidget::onClickResizeButton:QPixmap orgPixmap is NULL";
            return;
        }
        m_pPanelHost->obtain(m_pResizeWidget, [this, size] { return newResizePanel(size); });
        m_pResizeWidget->setOriginalWidth(size.width());
        m_pResizeWidget->setOriginalHeight(size.height());
        // A recorded size of 0 means that none was chosen, and the file's own size stands in. For
        // a file 4000 pixels wide, a recorded width of 800 shows 800 and a recorded 0 shows 4000.
        m_pResizeWidget->setDestinationHeight(record->getDestHeight() ? record->getDestHeight() : size.height());
        m_pResizeWidget->setDestinationWidth(record->getDestWidth() ? record->getDestWidth() : size.width());
    } else if (m_pPanelHost->bringToFront(m_pResizeWidget)) {
        return;
    } else {
        const int width = record->getDestWidth() ? record->getDestWidth() : record->getImageWidth();
        const int height = record->getDestHeight() ? record->getDestHeight() : record->getImageHeight();
        m_pResizeWidget->setOriginalWidth(width);
        m_pResizeWidget->setOriginalHeight(height);
        m_pResizeWidget->setDestinationWidth(width);
        m_pResizeWidget->setDestinationHeight(height);
    }
    m_pPanelHost->present(m_pResizeWidget);
    m_pResizeWidget->setSingleImageMode(true);
    m_pResizeWidget->setLibraryItem(item);
}

void CCentralWidget::openEffectWidget(CLibraryItemThumbnail *item)
{
    if (item)
        onClickEffectsButton();
}

// The item is only tested for null: the panel opens on the current photo. The flag has to be set
// before the click handler runs, because that handler reads it. The frame and rename versions
// below work the same way.
void CCentralWidget::openCropWidget(CLibraryItemThumbnail *item)
{
    if (!item)
        return;
    m_bCropForSingleImage = true;
    onClickCropButton();
}

void CCentralWidget::openFrameWidget(CLibraryItemThumbnail *item)
{
    if (!item)
        return;
    m_bFrameForSingleImage = true;
    onClickFrameButton();
}

void CCentralWidget::openRenameWidget(CLibraryItemThumbnail *item)
{
    if (!item)
        return;
    m_bRenameForSingleImage = true;
    onClickRenameButton();
}

void CCentralWidget::updateEffect(QImage image)
{
    CImagePreviewLabel *label = previewLabel();
    if (image.isNull() || !label)
        return;
    // The panel rendered it with all the photo's edits, off this thread.
    label->showPixmap(QPixmap::fromImage(image));
    label->resize(pRightMiddleWidget->size());
    pRightMiddleWidget->adjustSize();
}

// The frame panel has changed the record already; this draws the current photo again in the
// background and keeps the sizing mode the user chose.
void CCentralWidget::handlerFrameUpdateSignal()
{
    refreshEditedPreview(CUtils::FramePreview, CEditApplication::SizeAsUsual);
}

void CCentralWidget::handleCropWidgetResizingSignal(QSize size)
{
    // The crop rectangle counts in the label's pixels, so one drawn at the old size would lie
    // wrongly over a resized preview. It is set to the whole label instead, and only while the
    // crop panel is the open one.
    if (m_nOpenPanel != OpenPanelCrop || !m_pCropWidget)
        return;
    if (recordOfView(m_pSelectedViewerThumb) && m_pCropWidget->isVisible())
        m_pCropWidget->setCropRect(QRect(QPoint(0, 0), size));
}

// ---- watermarks and project files ----

namespace {
// Equal when it is the very same object or when the ids agree. A null on either side never
// matches.
bool sameId(const CWatermarkPtr &watermark, const CWatermark *wanted)
{
    return wanted && watermark && (watermark.data() == wanted || watermark->getWatermarkID() == wanted->getWatermarkID());
}
} // namespace

void CCentralWidget::removeWatermarkFromPhotos(CTextWatermark *textWatermark, CImageWatermark *imageWatermark)
{
    // The caller passes one of the two and null for the other. If both were given, the text
    // watermark would be the one removed.
    const CWatermark *wanted = textWatermark ? static_cast<const CWatermark *>(textWatermark) : imageWatermark;
    if (!wanted)
        return;
    const QString id = wanted->getWatermarkID();
    bool removed = false;
    // By the watermark's id in every photo: a copy loaded from a project file is the same watermark.
    for (CViewerThumbnail *view : CAppModel::getInstance()->getSelectedImages()) {
        CImageInfo *record = recordOfView(view);
        if (!record)
            continue;
        const QList<CWatermarkPtr> watermarks = record->getWatermarks();
        // Walks from the end so that a removal moves only entries already visited, which keeps the
        // copied list and the record at equal positions. From A, B, A the removal of A takes index
        // 2 and then index 0, and B stays.
        for (int i = watermarks.size() - 1; i >= 0; --i) {
            if (sameId(watermarks.at(i), wanted)) {
                record->removeWatermarkAt(i);
                removed = true;
            }
        }
    }
    // The saved copy goes only if some photo really held the watermark.
    if (removed && !id.isEmpty())
        CUtils::removeSavedWatermark(id);
}

// Draws the current photo again on this thread and leaves the label's size as it is, as watermarks
// do not change the shape of a picture.
void CCentralWidget::refreshPreviewWithWatermarks()
{
    CImagePreviewLabel *label = previewLabel();
    CImageInfo *record = recordOfView(m_pSelectedViewerThumb);
    if (!label || !record || m_bEndingEditing)
        return;
    QPixmap picture = readPhoto(m_pSelectedViewerThumb->getImagePath());
    if (picture.isNull())
        return;
    CUtils::applyEditPipelineToPixmap(m_pSelectedViewerThumb, &picture, CUtils::FullRender);
    label->showPixmap(picture);
}

void CCentralWidget::saveWatermarkProject()
{
    saveWatermarkProjectAs();
}

bool CCentralWidget::saveWatermarkProjectAs()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Save Watermark Project File"), QStringLiteral("/untitled.wlt"),
                                                      tr("Watermark Project File (*.wlt)"));
    // False means that nothing was saved, whether the user closed the dialog or the writing
    // failed. The question about edited photos gets the same answer through its save function.
    return !path.isEmpty() && saveWatermarkProjectTo(path);
}

CWorkspaceInterface::EditsVerdict CCentralWidget::askAboutEditedPhotos()
{
    // A project is offered only when it can keep something of the photo shown.
    std::function<bool()> saveProject;
    // The function stays empty when there is nothing to save, and an empty function is how the
    // question learns not to offer it.
    if (CUtils::canSave(recordOfView(m_pSelectedViewerThumb)))
        saveProject = [this] { return saveWatermarkProjectAs(); };
    // Holds back every other road while the question is open, and drops back by itself on each way
    // out. checkCameraRoll() looks at it too and postpones its batch.
    const QScopedValueRollback<bool> asking(m_bAskingToLeave, true);
    return CEditedPhotosQuestion::ask(this, saveProject);
}

bool CCentralWidget::isEditing() const
{
    // This tells whether an edit set is held, not which page is visible: another road may already
    // show the grid while the photos still carry their edits.
    return m_bEditSetHeld;
}

// True means that no edit set is held any more and the caller may go on; false means that the
// caller has to stop and leave everything as it is. The steps are the question, the return of the
// cropped originals, and then endEditing(). Without an edit set it answers true at once and asks
// nothing.
bool CCentralWidget::leaveEditedPhotos()
{
    // A second road taken while the question is up (photos arriving from the device) waits: it cannot pass
    // before the user has answered the first.
    // Nor does one while photos are being worked on: the photos it would leave are still changing.
    if (m_bAskingToLeave || CPhotoBatchRun::isAnyRunning())
        return false;
    if (!isEditing())
        return true;
    if (askAboutEditedPhotos() == EditsVerdict::Stay)
        return false;
    // The cut photos get their originals back before the page goes; a user who stops that stays on the page
    // with the photos not yet put back still cut.
    if (!restoreCroppedPhotos())
        return false;
    endEditing();
    return true;
}

bool CCentralWidget::restoreCroppedPhotos()
{
    {
        // The page is about to go: no photo is drawn again in the meantime.
        const QScopedValueRollback<bool> ending(m_bEndingEditing, true);
        handleCropWidgetRestoreSignal(QRect(), CEditScope::AllPhotos);
    }
    // Only a restore that the user cancelled counts as a refusal. The flag set in the block above
    // is down again here, which is needed, since refreshEditedPreview() draws nothing while it is
    // up.
    if (!m_pEditApplication || !m_pEditApplication->wasCancelled())
        return true;
    // The page stays: it shows the current photo as it is now.
    refreshEditedPreview(CRenderPipeline::FullRender, CEditApplication::SizeAsUsual);
    return false;
}

// A failure is reported to the user here, so callers use the result only to decide how to go on.
bool CCentralWidget::saveWatermarkProjectTo(const QString &path)
{
    const CImageInfo *record = recordOfView(m_pSelectedViewerThumb);
    if (!record)
        return false;
    const CStorageResult result = CUtils::saveWatermarkProjectFile(path, record);
    if (!result.ok())
        CUtils::showInformation(result.message());
    return result.ok();
}

void CCentralWidget::loadWatermarkProject()
{
    // The starting point is the project loaded last. Without one it falls back to a pictures
    // folder under the home directory.
    QString start = loadProjectFolder();
    if (start.isEmpty())
        start = QDir::homePath() + QLatin1String("/My Documents/My Pictures");
    const QString path = QFileDialog::getOpenFileName(this, tr("Load Watermark Project File"), start,
                                                      tr("Watermark Project File (*.wlt)"));
    if (!path.isEmpty())
        loadWatermarkProjectFrom(path);
}

// The rows, the remembered path and the preview change only after a successful load, so a file
// that cannot be loaded leaves all three as they were. The editors are handed to the loader
// together with the current view.
bool CCentralWidget::loadWatermarkProjectFrom(const QString &path)
{
    CWatermarkProjectLoader loader(m_pTextWatermarkWidget, m_pImageWatermarkWidget);
    if (!loader.load(path, m_pSelectedViewerThumb))
        return false;
    addWatermarkRows(loader.listed());
    saveProjectFolder(path);
    refreshPreviewWithWatermarks();
    return true;
}

// Stores the path as it is given, and loadWatermarkProjectFrom() gives the project file itself.
// The next file dialog then opens in that file's folder with the file preselected. sync() writes
// it out at once.
void CCentralWidget::saveProjectFolder(const QString &path)
{
    QSettings settings(CSessionSettingsFiles::storePath(QStringLiteral("pelicanstone"), QStringLiteral("WatermarkPath")),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Path"));
    settings.setValue(QStringLiteral("dirPath"), path);
    settings.endGroup();
    settings.sync();
}

QString CCentralWidget::loadProjectFolder()
{
    QSettings settings(CSessionSettingsFiles::storePath(QStringLiteral("pelicanstone"), QStringLiteral("WatermarkPath")),
                       QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Path"));
    const QString path = settings.value(QStringLiteral("dirPath"), QString()).toString();
    settings.endGroup();
    return path;
}

// Renders the preview on the loader thread; the picture comes back through setUpdatedImage(). A
// watermark that does not apply to the current photo starts no job. Null passes the test on
// purpose and starts one, so the preview can be drawn without a watermark being edited.
void CCentralWidget::updateImageWatermark(CImageWatermark *imageWatermark)
{
    if (imageWatermark && !CWatermarkApplyFilter::acceptsPhoto(imageWatermark, recordOfView(m_pSelectedViewerThumb)))
        return;
    // Bounds the picture to what the screen can show, so an editor's repeated updates do not each
    // render a photo at full size.
    m_loaderThread.setPreviewSize(previewPictureLimit());
    m_loaderThread.setImageWatermarkJob(m_pSelectedViewerThumb, imageWatermark);
    m_loaderThread.start(QThread::InheritPriority);
}

void CCentralWidget::updateTextWatermark(CTextWatermark *textWatermark)
{
    if (textWatermark && !CWatermarkApplyFilter::acceptsPhoto(textWatermark, recordOfView(m_pSelectedViewerThumb)))
        return;
    m_loaderThread.setPreviewSize(previewPictureLimit());
    m_loaderThread.setTextWatermarkJob(m_pSelectedViewerThumb, textWatermark);
    m_loaderThread.start(QThread::InheritPriority);
}

void CCentralWidget::setUpdatedImage(QPixmap pix)
{
    if (CImagePreviewLabel *label = previewLabel())
        label->showPixmap(pix);
}

// One row stands for a watermark wherever it is used, so an id already listed adds nothing. This
// searches the rows once and suits a single watermark; a whole list goes through
// addWatermarkRows().
void CCentralWidget::addWatermarkRow(CWatermark *watermark, CTextWatermark *text, CImageWatermark *image)
{
    if (!watermark)
        return;
    for (CWatermarkListWidget *row : std::as_const(m_listWatermarkRows)) {
        if (row->getWatermarkId() == watermark->getWatermarkID())
            return;
    }
    makeWatermarkRow(watermark, text, image);
}

void CCentralWidget::addWatermarkRows(const QList<CWatermarkPtr> &watermarks)
{
    // The ids listed are looked up once, not the whole list once per watermark.
    QSet<QString> listed;
    for (const CWatermarkListWidget *row : std::as_const(m_listWatermarkRows))
        listed.insert(row->getWatermarkId());
    for (const CWatermarkPtr &watermark : watermarks) {
        if (!watermark || listed.contains(watermark->getWatermarkID()))
            continue;
        // Entered as the loop goes, so an id that occurs twice within the incoming list also gets
        // a single row.
        listed.insert(watermark->getWatermarkID());
        // The object's real class decides which kind of row is made. An object of neither class
        // gets none, though its id counts as listed.
        if (auto *image = dynamic_cast<CImageWatermark *>(watermark.data()))
            makeWatermarkRow(image, nullptr, image);
        else if (auto *text = dynamic_cast<CTextWatermark *>(watermark.data()))
            makeWatermarkRow(text, text, nullptr);
    }
}

// Makes the row without looking for an existing one: both callers have checked the id before.
// Exactly one of text and image is set, and it decides the row's kind and which edit signal is
// connected.
void CCentralWidget::makeWatermarkRow(CWatermark *watermark, CTextWatermark *text, CImageWatermark *image)
{
    m_pWatermarkListScrollArea->show();
    // Made inside the list from the start: moved there afterwards, its every child would be styled twice.
    auto *row = new CWatermarkListWidget(image ? 1 : 0, text, image, m_pWatermarkListLayout->parentWidget());
    row->setWatermarkId(watermark->getWatermarkID());
    m_pWatermarkListLayout->addWidget(row);
    m_listWatermarkRows.append(row);
    connect(row, &CWatermarkListWidget::resetSelection, this, &CCentralWidget::resetWatermarkWidgetSelection);
    connect(row, &CWatermarkListWidget::removeWatermark, this, &CCentralWidget::removeWatermark);
    connect(row, &CWatermarkListWidget::enableWatermark, this, &CCentralWidget::enableWatermark);
    if (image)
        connect(row, &CWatermarkListWidget::imageWatermarkEditMode, this, &CCentralWidget::imageWatermarkEditMode);
    else
        connect(row, &CWatermarkListWidget::textWatermarkEditMode, this, &CCentralWidget::textWatermarkEditMode);
}

void CCentralWidget::showUnreadPhotos(const QStringList &messages)
{
    // After the slot that loaded the grid has returned, so the box does not hold up the rest of the load.
    QTimer::singleShot(0, this, [messages] {
        CMessageBoxes::showInformation(tr("Some photos could not be read and are shown as grey tiles:") + "\n"
                                       + messages.join(QLatin1Char('\n')));
    });
}

void CCentralWidget::addImageWatermarkWidget(CImageWatermark *imageWatermark)
{
    addWatermarkRow(imageWatermark, nullptr, imageWatermark);
}

void CCentralWidget::addTextWatermarkWidget(CTextWatermark *textWatermark)
{
    addWatermarkRow(textWatermark, textWatermark, nullptr);
}

// The rows have distinct ids, so the search ends at the first match. A watermark without a row
// changes nothing.
void CCentralWidget::updateWatermarkWidgetList(CWatermark *watermark)
{
    if (!watermark)
        return;
    for (CWatermarkListWidget *row : std::as_const(m_listWatermarkRows)) {
        if (row->getWatermarkId() == watermark->getWatermarkID()) {
            row->setWatermarkInfo(watermark);
            return;
        }
    }
}

void CCentralWidget::resetWatermarkWidgetSelection(CWatermarkListWidget *row)
{
    for (CWatermarkListWidget *other : std::as_const(m_listWatermarkRows)) {
        if (other != row)
            other->setSelected(false);
    }
}

void CCentralWidget::removeWatermark(CWatermarkListWidget *row, CTextWatermark *textWatermark, CImageWatermark *imageWatermark)
{
    // A row that has left the list is ignored, so a second signal from a row already on its way
    // out does no harm.
    if (!row || !m_listWatermarkRows.contains(row))
        return;
    // The watermark stays alive while this runs: the row holds it until it is gone.
    removeWatermarkFromPhotos(textWatermark, imageWatermark);
    m_listWatermarkRows.removeOne(row);
    m_pWatermarkListLayout->removeWidget(row);
    row->hide();
    // The row is the sender: it goes once its signal has returned.
    row->deleteLater();
    if (m_listWatermarkRows.isEmpty())
        m_pWatermarkListScrollArea->hide();
    refreshPreviewWithWatermarks();
}

// Carries the on or off state of the watermark given to its copies in the whole edit set, matched
// by kind and id, and then draws the preview once.
void CCentralWidget::enableWatermark(CTextWatermark *textWatermark, CImageWatermark *imageWatermark)
{
    const CWatermark *wanted = textWatermark ? static_cast<const CWatermark *>(textWatermark) : imageWatermark;
    if (!wanted)
        return;
    for (CViewerThumbnail *view : CAppModel::getInstance()->getSelectedImages()) {
        CImageInfo *record = recordOfView(view);
        if (!record)
            continue;
        for (const CWatermarkPtr &watermark : record->getWatermarks()) {
            // Both sides are true for a text watermark and both false for an image one, so an
            // equal id of the other kind is not touched.
            if (watermark->isTextWatermark() == (textWatermark != nullptr)
                && watermark->getWatermarkID() == wanted->getWatermarkID())
                watermark->setEnabled(wanted->isEnabled());
        }
    }
    refreshPreviewWithWatermarks();
}

// Opens the editor on an existing watermark from its list row. An editor already open is left
// alone, so edits in progress are not replaced. Only when the watermark applies to the current
// photo does the editor get that photo and a backup to go back to; otherwise it just shows the
// watermark's values.
void CCentralWidget::imageWatermarkEditMode(CImageWatermark *imageWatermark)
{
    if (!imageWatermark || !m_pImageWatermarkWidget || m_pImageWatermarkWidget->isVisible())
        return;
    if (CWatermarkApplyFilter::acceptsPhoto(imageWatermark, recordOfView(m_pSelectedViewerThumb))) {
        m_pImageWatermarkWidget->setSelectedImage(m_pSelectedViewerThumb);
        m_pImageWatermarkWidget->editImageWatermarkWithBackup(imageWatermark);
    }
    m_pImageWatermarkWidget->editImageWatermark(imageWatermark);
    m_pPanelHost->present(m_pImageWatermarkWidget);
}

void CCentralWidget::textWatermarkEditMode(CTextWatermark *textWatermark)
{
    if (!textWatermark || !m_pTextWatermarkWidget || m_pTextWatermarkWidget->isVisible())
        return;
    if (CWatermarkApplyFilter::acceptsPhoto(textWatermark, recordOfView(m_pSelectedViewerThumb))) {
        m_pTextWatermarkWidget->setSelectedImage(m_pSelectedViewerThumb);
        m_pTextWatermarkWidget->editTextWatermarkWithBackup(textWatermark);
    }
    m_pTextWatermarkWidget->updateUI(textWatermark);
    m_pPanelHost->present(m_pTextWatermarkWidget);
}

void CCentralWidget::onClickImageWatermarkButton()
{
    startPanelOpening();
    if (!m_pSelectedViewerThumb || !m_pImageWatermarkWidget || m_pPanelHost->bringToFront(m_pImageWatermarkWidget))
        return;
    m_pImageWatermarkWidget->setSelectedImage(m_pSelectedViewerThumb);
    m_pImageWatermarkWidget->createImageWatermark();
    m_pPanelHost->present(m_pImageWatermarkWidget);
}

void CCentralWidget::onClickTextWatermarkButton()
{
    startPanelOpening();
    if (!m_pSelectedViewerThumb || !m_pTextWatermarkWidget)
        return;
    // Only the opening depends on this test. The fonts below are registered on both paths, so an
    // editor that was already open is served as well.
    if (!m_pPanelHost->bringToFront(m_pTextWatermarkWidget)) {
        m_pTextWatermarkWidget->setSelectedImage(m_pSelectedViewerThumb);
        m_pTextWatermarkWidget->createTextWatermark();
        m_pPanelHost->present(m_pTextWatermarkWidget);
    }
    // The user's own fonts, so the editor can offer them.
    CFontLibrary::registerAll();
}

void CCentralWidget::onClickSaveWatermarkButton()
{
    saveWatermarkProject();
}

void CCentralWidget::onClickLoadWatermarkButton()
{
    loadWatermarkProject();
}

// ---- output actions ----

namespace {
// The Facebook authorisation page opens once per user account; this store remembers that it did.
const char *const FacebookFirstUseOrganisation = "Facebbok";
const char *const FacebookFirstUseApplication = "runningStatus";
const char *const EbaySignInUrl = "https://signin.ebay.com/ws/eBayISAPI.dll?SignIn";


// The uploaders made anew on every action: the old window goes, the selection is prepared, a new one shows.
template <typename Window>
void remakeUploadWindow(CCentralWidget *workspace, Window *&window)
{
    // Deleting null is harmless, so the first use needs no test. The member is set to null before
    // the photos are prepared, so nothing that runs in between can reach the deleted window.
    delete window;
    window = nullptr;
    workspace->prepareSelectedViewerThumbs(CCentralWidget::tr("Preparing images for upload..."));
    window = new Window(workspace);
    CToolPanelHost::showOwned(window, workspace);
}
} // namespace

// The libraries only, without the albums, in the order of their row.
// addCapturedPhotoAsNewLibrary() depends on that order when it takes the last tile for the new
// one.
QList<CLibraryThumbnail *> CCentralWidget::libraryRowTiles()
{
    QList<CLibraryThumbnail *> tiles;
    CRootNodeWidget *row = CAppModel::getInstance()->getLibraryRootNodeWidget();
    for (int i = 0; row && i < row->getLibraryThumbnailCount(); ++i) {
        if (CLibraryThumbnail *tile = row->getNthLibraryThumbnail(i))
            tiles.append(tile);
    }
    return tiles;
}

void CCentralWidget::openFacebookImport()
{
    auto *dialog = new CFacebookImportWidget(this);
    CToolPanelHost::placeOwned(dialog, this);
    connect(dialog, &CFacebookImportWidget::notifyFacebookImport, this, &CCentralWidget::handleFacebookImport);
    dialog->exec();
    delete dialog;
}

// Gathers the photos, runs the export dialog and, if an album was asked for, ends editing and
// makes the album. Each refusal on the way returns before the album, and the exported files stay
// written in any case.
void CCentralWidget::onClickExportButton()
{
    prepareSelectedViewerThumbs(tr("Preparing images for export..."));
    if (CAppModel::getInstance()->getSelectedImages().isEmpty())
        return;
    auto *exporter = new CExportImages(nullptr);
    // The album is made once the dialog has closed and the edit set has ended: no other library is shown
    // while one is held.
    struct AlbumRequest {
        QStringList files;
        bool overwrite = false;
        QString name;
    };
    std::optional<AlbumRequest> album;
    // The lambda writes into a local variable by reference. That holds because the exporter, the
    // only sender, is deleted before this function returns.
    connect(exporter, &CExportImages::notifyAlbum, this,
            [&album](const QStringList &files, bool overwrite, const QString &name) {
                album = AlbumRequest{files, overwrite, name};
            });
    exporter->exec();
    // Read out before the exporter is deleted; below it decides whether editing may end without a
    // question.
    const bool everyPhotoWritten = exporter->m_bEveryPhotoWritten;
    delete exporter;
    // Without an album the page stays as it was, the edit set with it.
    if (!album)
        return;
    if (isEditing()) {
        // The edits went into the exported files: editing ends whole without a question. Only when a photo
        // was not written would its edits be lost, and the user is asked first; staying keeps the edit set
        // and makes no album (the written files stay where the export put them).
        // The cut photos get their originals back before the page goes, as on every other road: a user who
        // stops that stays on the page, and no album is made.
        if (everyPhotoWritten) {
            if (!restoreCroppedPhotos())
                return;
            endEditing();
        } else if (!leaveEditedPhotos()) {
            return;
        }
    }
    handleAlbum(album->files, album->overwrite, album->name);
    setOutputButtonsEnabled(true);
    toggleSelection(true);
}

// Returns the paths of the photo files themselves, leaving out photos without a path. An empty
// list means that nothing was selected.
QStringList CCentralWidget::getMailImagePaths()
{
    QStringList paths;
    for (CViewerThumbnail *view : prepareSelectedViewerThumbs(tr("Preparing images for email..."))) {
        const QString path = view->getLibItemThumbnail()->getImagePath();
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

void CCentralWidget::onClickEmailButton()
{
    const QStringList paths = getMailImagePaths();
    // The message does not stop the action: the mail window opens all the same, with no
    // attachments.
    if (paths.isEmpty())
        CUtils::showInformation(tr("Select Image(s) to Email."));
    CMail::discard(m_pMailWidget);
    m_pMailWidget = new CMail(this);
    m_pMailWidget->m_attachmentList = paths;
    CToolPanelHost::showOwned(m_pMailWidget, this);
    m_pMailWidget->updateAttachmentText();
}

void CCentralWidget::onClickPrintButton()
{
    prepareSelectedViewerThumbs(tr("Preparing images for printing..."));
    // The photos to print are taken from the edit set that the call above has just prepared. An
    // empty list ends the action without a message.
    const QList<CPhotoPrinter::Photo> photos = CPrintActions::photosOf(CAppModel::getInstance()->getSelectedImages());
    if (!photos.isEmpty())
        CPrintActions::print(this, photos);
}

void CCentralWidget::onPrintPreviewActionTriggered()
{
    prepareSelectedViewerThumbs(tr("Preparing images for printing..."));
    const QList<CPhotoPrinter::Photo> photos = CPrintActions::photosOf(CAppModel::getInstance()->getSelectedImages());
    if (!photos.isEmpty())
        CPrintActions::preview(this, photos);
}

// Prints the edit set as it stands and prepares nothing itself, so the photos have to be gathered
// beforehand.
void CCentralWidget::printDocument(QPrinter *printer)
{
    CPrintActions::printDocument(printer, CPrintActions::photosOf(CAppModel::getInstance()->getSelectedImages()), this);
}

void CCentralWidget::printPage(int index, QPainter *painter, QPrinter *printer)
{
    const QList<CViewerThumbnail *> views = CAppModel::getInstance()->getSelectedImages();
    // An index outside the edit set paints nothing, nor does a missing painter or printer.
    if (!painter || !printer || index < 0 || index >= views.size())
        return;
    const QList<CPhotoPrinter::Photo> photo = CPrintActions::photosOf({views.at(index)});
    if (photo.isEmpty())
        return;
    const QImage picture = CRenderPipeline::renderForPrint(photo.first().record.get(), photo.first().path);
    CPhotoPrinter::paintPicture(painter, picture, QSize(printer->width(), printer->height()));
}

void CCentralWidget::onClickMySpaceButton()
{
    remakeUploadWindow(this, m_pMySpaceWidget);
}

void CCentralWidget::onClickTwitterButton()
{
    remakeUploadWindow(this, m_pTwitterWidget);
}

void CCentralWidget::onClickFaceBookButton()
{
    if (!m_pFacebookWidget) {
        QSettings firstUse(CSessionSettingsFiles::storePath(QString::fromLatin1(FacebookFirstUseOrganisation),
                                                            QString::fromLatin1(FacebookFirstUseApplication)),
                           QSettings::IniFormat);
        // The authorisation page opens only on the very first use. The mark is written as soon as
        // the page has been asked for, whatever the user does there, so it is not opened by itself
        // again.
        if (!firstUse.value(QStringLiteral("status"), false).toBool()) {
            QDesktopServices::openUrl(FacebookSession::getInstance()->authorizeUrl(FacebookSession::newState()));
            firstUse.setValue(QStringLiteral("status"), true);
        }
        prepareSelectedViewerThumbs(tr("Preparing images for upload..."));
        m_pFacebookWidget = new CFacebook(this);
        CToolPanelHost::showOwned(m_pFacebookWidget, this);
        return;
    }
    // A window in use is left alone, and its photos are not gathered anew under it. A closed one
    // is kept and used again, with its stop flag cleared and its sign-in state refreshed for the
    // new run.
    if (m_pFacebookWidget->isVisible())
        return;
    prepareSelectedViewerThumbs(tr("Preparing images for upload..."));
    CToolPanelHost::showOwned(m_pFacebookWidget, this);
    m_pFacebookWidget->m_bStopped = false;
    m_pFacebookWidget->updateAuthorizationState();
}

void CCentralWidget::onClickFlickrButton()
{
    // As with Facebook, an open window is not disturbed. A closed one is shown again and its
    // fields are cleared, which a new window does not need.
    if (m_pFlickrWidget && m_pFlickrWidget->isVisible())
        return;
    prepareSelectedViewerThumbs(tr("Preparing images for upload..."));
    if (!m_pFlickrWidget) {
        m_pFlickrWidget = new CFlickrWidget(this);
        CToolPanelHost::showOwned(m_pFlickrWidget, this);
        m_pFlickrWidget->enableUploadIfImages();
        return;
    }
    CToolPanelHost::showOwned(m_pFlickrWidget, this);
    m_pFlickrWidget->enableUploadIfImages();
    m_pFlickrWidget->clearUploadFields();
}

void CCentralWidget::onClickEbayButton()
{
    auto *page = new CCustomWebWidget(QLatin1String(EbaySignInUrl), this);
    page->setWindowFlags(Qt::Window);
    page->show();
}

// Takes a photo with the camera and files it. Any viewer left from the last time is deleted first.
// After an accepted dialog the photo goes into the library of the chosen name, or into a new
// library if no existing one was chosen.
void CCentralWidget::onClick_WebCamButton()
{
    delete m_pWebCamViewer;
    m_pWebCamViewer = new WebCamViewer(this);
    if (!m_pWebCamViewer->m_pCapture) {
        // The viewer has said "Camera not available".
        m_pWebCamViewer->close();
        delete m_pWebCamViewer;
        m_pWebCamViewer = nullptr;
        return;
    }
    const QList<CLibraryThumbnail *> libraries = libraryRowTiles();
    QStringList names;
    for (CLibraryThumbnail *tile : libraries)
        names << tile->getName();
    m_pWebCamViewer->m_pCamImage->setLibraryList(names);
    if (!names.isEmpty())
        m_pWebCamViewer->m_pCamImage->selectFirstLibrary();
    if (m_pWebCamViewer->exec() != QDialog::Accepted)
        return;

    // The dialog's answers are copied out before anything is filed, so the steps below do not
    // depend on the viewer any more.
    const QString photo = m_pWebCamViewer->m_strImagePath;
    const QString existingName = m_pWebCamViewer->m_pCamImage->m_strExistLibName;
    const QString newName = m_pWebCamViewer->m_pCamImage->m_strNewLibName;
    if (CCapturedPhotoFiles::existingFiles({photo}).isEmpty()) {
        CUtils::showInformation(CCapturedPhotoFiles::notAPhotoText(photo));
        return;
    }
    // An existing library has precedence over a new name. The first tile of that name is taken,
    // and if there is none the photo is left where the camera put it and the user is told where
    // that is.
    if (!existingName.isEmpty()) {
        for (CLibraryThumbnail *tile : libraries) {
            if (tile->getName() == existingName) {
                addCapturedPhotoToLibrary(photo, tile);
                return;
            }
        }
        CUtils::showInformation(tr("The library \"%1\" does not exist any more; the photo stays in \"%2\".")
                                    .arg(existingName, QDir::toNativeSeparators(QFileInfo(photo).absolutePath())));
        return;
    }
    addCapturedPhotoAsNewLibrary(photo, newName);
}

// Works in steps that can be taken back: copy the file, make its thumbnail, record both in the
// catalogue. Only after that does the tile appear, and only at the end does the original go, so a
// failure on the way leaves the photo in the webcam folder.
void CCentralWidget::addCapturedPhotoToLibrary(const QString &photo, CLibraryThumbnail *library)
{
    QString error;
    const QString copy = CCapturedPhotoFiles::copyIntoFolder(photo, library->getLibDirPath(), &error);
    if (copy.isEmpty()) {
        CUtils::showInformation(error);
        return;
    }
    const QString thumbnail = CCapturedPhotoFiles::writeLibraryThumbnail(copy, &error);
    // The thumbnail is tested first, so a failed one is never recorded in the catalogue.
    if (thumbnail.isEmpty() || !CUtils::addLibItemToXML(copy, thumbnail, library->getLibDirPath())) {
        // Not recorded in the library: the copy goes again and the photo stays where it was.
        if (!thumbnail.isEmpty())
            QFile::remove(thumbnail);
        QFile::remove(copy);
        if (!error.isEmpty())
            CUtils::showInformation(error);
        return;
    }
    auto *item = new CLibraryItemThumbnail;
    item->setImagePath(copy);
    item->setSelected(false);
    library->addLibraryItemThumbnail(item);

    if (CLinkLable *description = library->getDescriptionLabel()) {
        const QString text = CCapturedPhotoFiles::descriptionWithOneMorePhoto(description->getLinkText());
        description->setLinkText(text);
        CUtils::updateLibTextInXML(text, library->getNameLabel() ? library->getNameLabel()->getLinkText() : QString(),
                                   library->getLibraryId(), 0);
    }
    CCapturedPhotoFiles::removeCopiedOriginal(photo, copy);

    // Only the library on display needs its grid refilled. The new tile is already part of the
    // library, so the reload shows it with the rest.
    if (m_pCurrentLibrary && m_pCurrentLibrary->getLibraryId() == library->getLibraryId()) {
        m_listLibraryItems.clear();
        clearLayout(m_pThumbnailLayout);
        loadLibraryThumbnails(library);
    }
}

void CCentralWidget::addCapturedPhotoAsNewLibrary(const QString &photo, const QString &name)
{
    const QList<CLibraryThumbnail *> before = libraryRowTiles();
    droppedPath({photo}, false);
    const QList<CLibraryThumbnail *> after = libraryRowTiles();
    // The new library is recognised by the row having grown: with 4 tiles before and 5 after, the
    // fifth is the new one. This depends on the import having added its tile by the time
    // droppedPath() returns.
    CLibraryThumbnail *library = after.size() > before.size() ? after.last() : nullptr;
    if (!library)
        return; // the import has told the user what went wrong; the photo stays in the webcam folder
    if (!name.isEmpty() && library->getNameLabel()) {
        library->getNameLabel()->setLinkText(name);
        CUtils::updateLibTextInXML(library->getDescriptionLabel() ? library->getDescriptionLabel()->getLinkText() : QString(),
                                   name, library->getLibraryId(), 0);
    }
    // The original is removed only against the copy expected under the same file name in the new
    // library's folder.
    CCapturedPhotoFiles::removeCopiedOriginal(photo, library->getLibDirPath() + QLatin1Char('/') + QFileInfo(photo).fileName());
}

// ---- deletion and imports ----

int CCentralWidget::countImageFiles(const QString &folder)
{
    return CImportFolderListing::pictureFiles(folder).size();
}

CImportWidget *CCentralWidget::newImportWidget()
{
    auto *window = new CImportWidget(this);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    window->m_pCentralWidget = this;
    return window;
}

// Returns true when the caller has to give up; the user has then been told why already. Deletions
// and imports both change the catalogue, so one waits for the other.
bool CCentralWidget::refuseWhileImporting()
{
    // The running import's window and tiles must stay while its copies finish; an import waits for a
    // deletion's catalogue changes too.
    if (CLibraryDeletion::isRunning()) {
        CUtils::showInformation(tr("Libraries are being deleted. Please try again when that has finished."));
        return true;
    }
    if (!CImportWidget::isImporting())
        return false;
    CUtils::showInformation(tr("Another import is still running. Please try again when it has finished."));
    return true;
}

void CCentralWidget::showImportedLibrary()
{
    pImportButton->setEnabled(true);
    m_pStackedWidget->setCurrentIndex(0);
    emit handleMenuState(DonePressed);
}

void CCentralWidget::removeImportedSources(const QString &folder)
{
    if (!m_pImportWidget)
        return;
    // The trailing slash keeps a neighbour out: with the folder "/roll" a source "/roll/a.jpg"
    // matches and "/roll2/a.jpg" does not. Both paths are made absolute and cleaned first, so
    // different spellings of one folder compare alike.
    const QString prefix = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    for (const QString &source : m_pImportWidget->lastOutcome().copiedSources) {
        if (QDir::cleanPath(QFileInfo(source).absoluteFilePath()).startsWith(prefix))
            QFile::remove(source);
    }
    // The folder goes only once nothing of the user's is left in it.
    QDirIterator rest(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    // The search goes through subfolders and counts hidden files, so one file left at any depth
    // keeps the whole folder. Empty subfolders do not count and go with it.
    if (!rest.hasNext())
        CUtils::removeDirRecursively(folder);
}

void CCentralWidget::droppedPath(const QStringList &pathList, bool IsDevice)
{
    importDroppedPaths(pathList, IsDevice);
}

// False means that no import was started. After true, the result is in lastOutcome() of
// m_pImportWidget, and the callers still have to look whether a library was created.
bool CCentralWidget::importDroppedPaths(const QStringList &pathList, bool isDevice)
{
    // The running import is checked first, so the user is not asked to give up edits for an import
    // that could not start anyway.
    if (refuseWhileImporting() || !leaveEditedPhotos())
        return false;
    // A new window for each import, so the outcome read afterwards is this import's and not left
    // from an earlier one.
    delete m_pImportWidget;
    m_pImportWidget = newImportWidget();
    m_pImportWidget->setWindowModality(Qt::WindowModal);
    showImportedLibrary();
    m_pImportWidget->droppedPath(pathList, isDevice);
    return true;
}

void CCentralWidget::droppedPath(const QStringList &pathList)
{
    droppedPath(pathList, false);
}

void CCentralWidget::handleAlbum(const QStringList &pathList, bool overwirte, const QString &name)
{
    // The album becomes the current library: an edit set still held ends first, or no album is made.
    if (refuseWhileImporting() || !leaveEditedPhotos())
        return;
    if (!m_pImportWidget)
        m_pImportWidget = newImportWidget();
    showImportedLibrary();
    // The folder of the library current until now is evaluated for this call, before the import
    // makes the album current. Below, m_pCurrentLibrary is therefore the new album.
    m_pImportWidget->prepareAlbumImport(pathList, overwirte,
                                        m_pCurrentLibrary ? m_pCurrentLibrary->getLibDirPath() : QString());
    // Without a created album the current library is still the old one, and naming it would rename
    // the wrong library.
    if (!name.isEmpty() && m_pImportWidget->lastOutcome().created && m_pCurrentLibrary) {
        m_pCurrentLibrary->getNameLabel()->setLinkText(name);
        CUtils::updateLibTextInXML(m_pCurrentLibrary->getDescriptionLabel()->getLinkText(), name,
                                   m_pCurrentLibrary->getLibraryId(), LibraryTypeAlbum);
    }
}

void CCentralWidget::handleFacebookImport(const QStringList &pathList, const QString &name)
{
    // What an earlier import left in the window's outcome is not this one's.
    if (!importDroppedPaths(pathList, false) || !m_pImportWidget || !m_pImportWidget->lastOutcome().created)
        return;
    // Only the downloads that are now in the library leave the hand-over folder; nothing else in the data
    // folder (the frame templates) is touched.
    removeImportedSources(CPhotoImport::facebookHandOverDirPath());
    if (!name.isEmpty() && m_pCurrentLibrary) {
        m_pCurrentLibrary->getNameLabel()->setLinkText(name);
        CUtils::updateLibTextInXML(m_pCurrentLibrary->getDescriptionLabel()->getLinkText(), name,
                                   m_pCurrentLibrary->getLibraryId(), LibraryTypeLibrary);
    }
}

// Takes in what the device-import program has put into the camera roll. After
// cameraRollImportStarting exactly one answer follows on each path: empty, taken in or not taken
// in. The messages to the user are shown without waiting, so they never delay that answer.
void CCentralWidget::checkCameraRoll()
{
    if (CImportWidget::isImporting() || CLibraryDeletion::isRunning() || m_bAskingToLeave) {
        // A batch announced during an import, or while the user is asked about the edited photos, is taken
        // in once that is over.
        m_bCameraRollPending = true;
        return;
    }
    // Cleared before the import starts, so a batch announced while it runs sets the flag again and
    // is found by the test at the end.
    m_bCameraRollPending = false;
    emit cameraRollImportStarting();
    const QString folder = CUtils::getCameraRollDirPath();
    if (folder.isEmpty() || countImageFiles(folder) == 0) {
        emit cameraRollEmpty();
        return;
    }
    if (!importDroppedPaths(QStringList{folder}, true)) {
        // The user stays with the edited photos: the batch waits in the camera roll for the next one. The
        // device-import program tells its user that the window says why, so it does.
        emit cameraRollNotTakenIn();
        CMessageBoxes::showInformationLater(CCameraRollIntake::waitingWhileEditingReport());
        return;
    }
    const CImportOutcome outcome = m_pImportWidget ? m_pImportWidget->lastOutcome() : CImportOutcome();
    // All three must hold: the window is still there, it ran as a direct import, and a library
    // came of it.
    const bool takenIn = m_pImportWidget && m_pImportWidget->isDirectImport() && outcome.created;
    // Files that cannot be imported leave the camera roll, so no later batch offers them again.
    const CCameraRollIntake::SetAside setAside = CCameraRollIntake::setAsideBadFiles(outcome.skipped, folder);
    // Comes after the bad files were set aside. Otherwise these would remain in the folder and
    // keep it from being removed once the copied ones are gone.
    removeImportedSources(folder);
    if (takenIn) {
        m_bCameraRollImport = true;
        emit cameraRollTakenIn();
    } else {
        // What could be imported waits in the camera roll for the next batch.
        emit cameraRollNotTakenIn();
    }
    // The device-import program has its answer; the user's message does not hold it up, nor a later batch.
    const QString report = CCameraRollIntake::report(outcome, setAside);
    if (!report.isEmpty())
        CMessageBoxes::showInformationLater(report);
    // Started through the event loop and not by a direct call, so this run is finished before the
    // next one begins.
    if (m_bCameraRollPending)
        QTimer::singleShot(0, this, &CCentralWidget::checkCameraRoll);
}

// Makes the first tile of a row current and loads it. An empty or missing row changes nothing, so
// callers that have to handle that case look at the row's count first.
void CCentralWidget::makeRowCurrent(CRootNodeWidget *row)
{
    CLibraryThumbnail *first = row ? row->getNthLibraryThumbnail(0) : nullptr;
    if (!first)
        return;
    first->setSelected(true);
    first->update();
    CAppModel::getInstance()->clearSelectedImages();
    clearLibraryItems();
    loadLibraryThumbnails(first);
}

void CCentralWidget::forgetCurrentLibrary()
{
    // The loader may still be walking the library's photo tiles.
    m_loaderThread.wait();
    clearLibraryItems();
    // With this set empty and the current library null, isCurrentPhotoTile() drops whatever
    // results of the old library are still queued.
    m_currentPhotoTiles.clear();
    m_listSelectedViewerThumbs.clear();
    CAppModel::getInstance()->clearSelectedImages();
    m_pCurrentLibrary = nullptr;
    m_strCurrentLibraryId.clear();
}

bool CCentralWidget::removeLibraryTile(CRootNodeWidget *row, CLibraryThumbnail *tile, int kind)
{
    return removeLibraryTiles(row, {tile}, kind) == 1;
}

// Returns how many libraries are really gone. One whose removal failed is not in the list that
// comes back, and it keeps its tile.
int CCentralWidget::removeLibraryTiles(CRootNodeWidget *row, const QList<CLibraryThumbnail *> &tiles, int kind)
{
    // The catalogue and the folders change on a worker; the tiles go once their entries are gone.
    const QList<CLibraryThumbnail *> removed = CLibraryDeletion::run(this, tiles, kind);
    for (CLibraryThumbnail *tile : removed) {
        if (tile == m_pCurrentLibrary)
            forgetCurrentLibrary();
        // The position is searched for anew for each tile, because each removal shifts the ones
        // after it.
        for (int i = 0; i < row->getLibraryThumbnailCount(); ++i) {
            if (row->getNthLibraryThumbnail(i) == tile) {
                row->removeNthLibraryThumbnail(i);
                break;
            }
        }
        tile->hide();
        // Deferred, because a deletion can start from a tile's own signal and that tile is then
        // still in the middle of emitting it.
        tile->deleteLater();
    }
    if (!removed.isEmpty())
        m_pLibraryTree->shrinkScrollChild();
    // A camera-roll batch announced meanwhile is taken in now.
    if (m_bCameraRollPending)
        QTimer::singleShot(0, this, &CCentralWidget::checkCameraRoll);
    return int(removed.size());
}

void CCentralWidget::afterLibrariesDeleted(CRootNodeWidget *row, CRootNodeWidget *otherRow, ActionType type)
{
    if (m_pCurrentLibrary)
        return; // the current library was not among those deleted
    // After deleting the selected library the next one of the same kind is shown. After deleting
    // all of a kind, or when its row is empty, the first of the other kind takes over. With
    // neither left, the buttons go off and the menus are told that nothing is loaded.
    if (type == DeleteSelected && row && row->getLibraryThumbnailCount() > 0) {
        makeRowCurrent(row);
    } else if (otherRow && otherRow->getLibraryThumbnailCount() > 0) {
        makeRowCurrent(otherRow);
        setOutputButtonsEnabled(false);
    } else {
        setOutputButtonsEnabled(false);
        selectAllButton->setEnabled(false);
        clearAllButton->setEnabled(false);
        deleteButton->setEnabled(false);
        emit handleMenuState(NothingLoaded);
    }
}

// Deletes the current library or all of one kind. Whether anything was shown among the deleted is
// not judged from the call's result: forgetCurrentLibrary() sets the current library to null, and
// afterLibrariesDeleted() goes by that.
void CCentralWidget::deleteLibraries(ActionType type, int kind)
{
    CLibraryThumbnail *current = m_pCurrentLibrary;
    // A deletion ends editing first, or nothing is deleted: the page would be left without its library.
    if (!current || !leaveEditedPhotos())
        return;
    CAppModel *model = CAppModel::getInstance();
    CRootNodeWidget *row = kind == LibraryTypeAlbum ? model->getAlbumRootNodeWidget() : model->getLibraryRootNodeWidget();
    CRootNodeWidget *otherRow = kind == LibraryTypeAlbum ? model->getLibraryRootNodeWidget() : model->getAlbumRootNodeWidget();
    // The current library is of the other kind. "Delete selected" then has no target and says so,
    // while "delete all" needs only a row with something in it.
    if (current->getLibraryType() != kind) {
        if (type == DeleteSelected) {
            CUtils::showInformation(kind == LibraryTypeAlbum ? QStringLiteral("Please select album to delete")
                                                             : QStringLiteral("Please select library to delete"));
            return;
        }
        if (!row || row->getLibraryThumbnailCount() == 0) {
            CUtils::showInformation(kind == LibraryTypeAlbum ? QStringLiteral("There is no albums to delete")
                                                             : QStringLiteral("There is no libraries to delete"));
            return;
        }
    }
    if (!row) {
        qCDebug(lcCentralWidget) << "CCentralWidget::deleteLibrary():CRootNodeWidget pRootNodeWidget is NULL.";
        return;
    }
    QList<CLibraryThumbnail *> doomed;
    if (type == DeleteSelected) {
        doomed.append(current);
    } else {
        for (int i = row->getLibraryThumbnailCount() - 1; i >= 0; --i)
            doomed.append(row->getNthLibraryThumbnail(i));
    }
    removeLibraryTiles(row, doomed, kind);
    afterLibrariesDeleted(row, otherRow, type);
}

// The tile is not used: the current library is the one deleted, whichever tile sent the signal.
// The same goes for the album version below.
void CCentralWidget::deleteLibrary(CLibraryThumbnail *tile, ActionType type)
{
    Q_UNUSED(tile);
    deleteLibraries(type, LibraryTypeLibrary);
}

void CCentralWidget::deleteAlbum(CLibraryThumbnail *tile, ActionType type)
{
    Q_UNUSED(tile);
    deleteLibraries(type, LibraryTypeAlbum);
}

// A new window each time, without a library being shown yet and without the question about edited
// photos: that comes with the import itself.
void CCentralWidget::onClick_ImportButton()
{
    if (refuseWhileImporting())
        return;
    delete m_pImportWidget;
    m_pImportWidget = newImportWidget();
    CToolPanelHost::showOwned(m_pImportWidget, this);
}

// Removes the selected photos from the current library, and the library itself when none is left.
// A photo leaves the grid only after its catalogue entry is gone.
void CCentralWidget::onClickDeleteButton()
{
    const int n = m_listLibraryItems.size();
    CLibraryThumbnail *library = m_pCurrentLibrary;
    if (n == 0 || !library)
        return;
    // Counts with the same test the loop below uses, so the number in the question is the number
    // of photos that will be tried.
    int count = 0;
    for (int i = 0; i < n; ++i) {
        CLibraryItemThumbnail *photo = photoTileOf(i);
        count += (m_listLibraryItems.at(i)->isSelected() && photo && photo->isSelected()) ? 1 : 0;
    }
    if (CUtils::askYesNo(this, QStringLiteral("Are you sure you want to delete the %1 photo(s) selected").arg(count))
        != CMessageBoxes::ConfirmYes)
        return;

    QProgressDialog progress(tr("Deleting files..."), QString(), 0, n, this);
    progress.setObjectName(QStringLiteral("progress"));
    progress.setStyleSheet(QStringLiteral("QProgressDialog#progress{background-color:rgb(76, 76, 76);}"));
    progress.setWindowModality(Qt::WindowModal);
    const QString folder = library->getLibDirPath();
    // The loader may still be going through this library's tiles, some of which are about to be
    // deleted.
    m_loaderThread.wait();
    // Runs backwards so that removing an entry shifts only those already handled. The progress
    // still counts up: with 4 photos, index 3 reports 1 and index 0 reports 4.
    for (int i = n - 1; i >= 0; --i) {
        progress.setValue(n - i);
        CLibraryItemThumbnail *gridTile = m_listLibraryItems.at(i);
        CLibraryItemThumbnail *photo = photoTileOf(i);
        if (!gridTile->isSelected() || !photo || !photo->isSelected())
            continue;
        const bool listed = library->getLibraryType() == LibraryTypeAlbum ? CUtils::deleteAlbumItemFromXML(photo, folder)
                                                                          : CUtils::deleteLibItemFromXML(photo, folder);
        if (!listed)
            continue; // still in the photo list: the photo stays everywhere
        // The photo's file and thumbnail stay in the library folder; they go with the folder when the
        // library itself is deleted.
        const int index = library->getLibraryItemThumbnailList().indexOf(photo);
        if (index >= 0) {
            library->removeNthLibraryItemThumbnail(index);
            photo->deleteLater();
        }
        m_currentPhotoTiles.remove(photo);
        // Both lists lose the same index together, or photoTileOf() would pair the remaining grid
        // tiles with the wrong photos.
        m_listLibraryItems.removeAt(i);
        m_listGridSources.removeAt(i);
        m_pThumbnailLayout->removeWidget(gridTile);
        gridTile->hide();
        gridTile->deleteLater();
    }
    m_pThumbnailLayout->update();

    bool nothingLeft = false;
    if (m_listLibraryItems.isEmpty()) {
        CAppModel *model = CAppModel::getInstance();
        // The kind is read before the library's tile is removed, as it is needed afterwards to
        // choose which row to show.
        const int kind = library->getLibraryType();
        CRootNodeWidget *row = kind == LibraryTypeLibrary ? model->getLibraryRootNodeWidget()
                               : kind == LibraryTypeAlbum ? model->getAlbumRootNodeWidget()
                                                          : nullptr;
        if (row && removeLibraryTile(row, library, kind)) {
            // An emptied album falls back to the libraries; an emptied library does not fall back to albums.
            if (row->getLibraryThumbnailCount() == 0 && kind == LibraryTypeAlbum)
                row = model->getLibraryRootNodeWidget();
            if (row && row->getLibraryThumbnailCount() > 0)
                makeRowCurrent(row);
            else
                nothingLeft = true;
        }
    } else {
        const QString description = CPhotoImport::recountedDescription(library->getDescriptionLabel()->getLinkText(),
                                                                       library->getLibraryItemThumbnailCount());
        library->getDescriptionLabel()->setLinkText(description);
        // The cover may have been one of the deleted photos, so the first remaining photo becomes
        // the cover.
        if (CLibraryItemThumbnail *first = library->getNthLibraryItemThumbnail(0))
            library->setCoverImage(first->getImagePath());
        CUtils::updateLibTextInXML(description, library->getNameLabel()->getLinkText(), library->getLibraryId(),
                                   LibraryTypeLibrary);
    }
    progress.close();
    setOutputButtonsEnabled(false);
    // Sent last on purpose: setOutputButtonsEnabled(false) has just reported that nothing is
    // selected, and the menus should end on the stronger state that nothing is loaded.
    if (nothingLeft)
        emit handleMenuState(NothingLoaded);
}
