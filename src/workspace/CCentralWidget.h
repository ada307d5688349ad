#pragma once

#include "app/CWorkspaceInterface.h"
#include "library/CViewEXIFInformation.h"
#include "model/CWatermark.h"
#include "model/EditSettingTypes.h"
#include "workspace/CImageLoaderThread.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class CCropWidget;
class CEditApplication;
class CCustomTreeWidget;
class CEffectsWidget;
class CFacebook;
class CFlickrWidget;
class CFlowLayout;
class CFrameWidget;
class CImagePreviewLabel;
class CImageWatermark;
class CImageWatermarkWidget;
class CImportWidget;
class CLibraryItemThumbnail;
class CLibraryThumbnail;
class CMail;
class CMySpaceWidget;
class CRenameWidget;
class CResizeWidget;
class CRightMiddleWidget;
class CRootNodeWidget;
class CRotate;
class CStripThumbnail;
class CTextWatermark;
class CTextWatermarkWidget;
class CToolPanelHost;
class CViewerThumbnail;
class CWatermark;
class CWatermarkListWidget;
class Ctwitter;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPainter;
class QPrinter;
class QProcess;
class QProgressDialog;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class Viewer;
class WebCamViewer;

// The workspace: the library panel on the left, and on the right a browse page (the thumbnail grid and its
// bar) and an edit page (the strip, the preview inside the drop panel, the selected photo entries, the
// watermark list and the edit bar). It is the hub through which panels, tiles and dialogs reach the photo
// records: they talk to it through signals and it applies what they send.
//
// The sections below follow the workspace's jobs: assembly, library and selection flows, edit application,
// quick edits and tool panels, watermarks and project files, output actions, deletion and imports. Each
// job's helper declarations stay in its own section.
class CCentralWidget : public CWorkspaceInterface
{
    Q_OBJECT
public:
    // Which tool panel was opened last (m_nOpenPanel); the other openers leave it as it is.
    enum OpenPanel { OpenPanelNone = 0, OpenPanelResize = 7, OpenPanelCrop = 8 };

    explicit CCentralWidget(QWidget *parent = nullptr);
    ~CCentralWidget() override;

    // ---- assembly ----
    void initUI();
    // Shows the busy dialog with the label; the count has no effect.
    void showProgress(const QString &label, int count = 0);
    static void clearLayout(QLayout *layout);
    void setOutputButtonsEnabled(bool on);
    void emitLibraryState() override;
    // Marks current selected; the other photo views lose their mark unless keepOthers.
    void markCurrentSelected(CViewerThumbnail *current, bool keepOthers = false);
    int countSelectedItems() const;
    static QString readTextFile(const QString &path);
    void addSequenceWatermarks() override;

    // ---- CWorkspaceInterface ----
    CLibraryThumbnail *currentLibrary() const override { return m_pCurrentLibrary; }
    QString currentLibraryCoverPath() const override;
    QList<QWidget *> importControls() const override;
    QWidget *doneButton() const override;
    bool cameraRollImport() const override { return m_bCameraRollImport; }
    void setCameraRollImport(bool on) override { m_bCameraRollImport = on; }
    void openFacebookImport() override;
    QList<QWidget *> toolPanels() const override;
    QList<CLibraryItemThumbnail *> photoTiles() const override { return m_listLibraryItems; }
    EditsVerdict askAboutEditedPhotos() override;
    bool leaveEditedPhotos() override;
    // An edit set is held: from the edit page's showing until editing ends whole (endEditing). Every road
    // off it passes leaveEditedPhotos, whatever page is shown.
    bool isEditing() const;

    // ---- library and selection flows ----
    void loadLibraryThumbnails(CLibraryThumbnail *library);
    void clearLibraryItems();
    void loadRightUpperStrip();
    void loadSelectedLibraryItems();
    void loadImageOfFirstSelectedItem();
    // The edit page's preview, linked to the workspace (not yet in its layout).
    CImagePreviewLabel *makePreviewLabel();
    void toggleSelection(bool selected);
    void selectGridTilesByPath(CLibraryItemThumbnail *item);
    void showPreviewImage(const QString &imagePath);
    // The photos every output takes (see COutputPhotos), under a busy dialog with the label.
    QList<CViewerThumbnail *> prepareSelectedViewerThumbs(const QString &label);
    void removeSequenceWatermarks() override;

    // ---- quick edits and tool panels ----
    void closeToolPanels();
    // Sizes the preview label to the drop panel, the picture it shows scaled to fit.
    void fitPreviewLabel();
    void hideLayoutWidgets(QLayout *layout);

    // ---- watermarks and project files ----
    void removeWatermarkFromPhotos(CTextWatermark *textWatermark, CImageWatermark *imageWatermark);
    void refreshPreviewWithWatermarks();
    void saveWatermarkProject() override;
    // The save action's file dialog and the save; true once the file is written.
    bool saveWatermarkProjectAs();
    void loadWatermarkProject() override;
    void saveProjectFolder(const QString &path);
    static QString loadProjectFolder();
    // The work of the save and load actions once the user has chosen the file; a file that cannot be
    // written or read is reported to the user and false returned.
    bool saveWatermarkProjectTo(const QString &path);
    bool loadWatermarkProjectFrom(const QString &path);

    // ---- output actions ----
    // The selected photo tiles' own files (without their edits), in tile order.
    QStringList getMailImagePaths();

    // ---- deletion and imports ----
    static int countImageFiles(const QString &folder);
    // Imports dropped files or folders as a new library, after the gate off the edit page; false when
    // nothing was imported because another import runs or the user stays with the edited photos.
    bool importDroppedPaths(const QStringList &pathList, bool isDevice);


public Q_SLOTS:
    // ---- library and selection flows ----
    void loaderThumbnail(CLibraryItemThumbnail *thumbnail, int row, int column);
    void loaderThumbnailOnRightUpperStrip(CLibraryItemThumbnail *thumbnail);
    void loaderThumbnailOfSelectedImage(CLibraryItemThumbnail *thumbnail);
    void loaderLibraryFinished();
    void loaderUpperStripFinished();
    void loadingViewerThumbFinished();
    void previewSelectedImage(CViewerThumbnail *viewer);
    void removeSelectedThumbnail(CViewerThumbnail *viewer);
    void selectedStripImage(CStripThumbnail *strip);
    void addImageToSelectedItems(CStripThumbnail *strip);
    void itemSelected();
    void setSelectedLibrary(CLibraryThumbnail *library);
    void handleNextPrevious(CViewerThumbnail *thumb, CViewEXIFInformation::ButtonType type);
    void onClickSelectAllButton() override;
    void onClickClearAllButton() override;
    void onClickEditButton() override;
    void slotViewer(bool flag);
    void slotViewer();

    // ---- deletion and imports ----
    void droppedPath(const QStringList &pathList, bool IsDevice) override;
    void droppedPath(const QStringList &pathList);
    void handleAlbum(const QStringList &pathList, bool overwirte, const QString &name);
    void handleFacebookImport(const QStringList &pathList, const QString &name);
    void checkCameraRoll() override;
    void deleteLibrary(CLibraryThumbnail *tile, ActionType type) override;
    void deleteAlbum(CLibraryThumbnail *tile, ActionType type) override;
    void onClick_ImportButton() override;
    void onClickDeleteButton() override;

    // ---- quick edits and tool panels ----
    void onClickEffectsButton();
    void onClickRotatetButton() override;
    void onClickRotateRightButton();
    void onClickFitButton() override;
    void onClickActualSizeButton() override;
    void onClickFlipHButton() override;
    void onClickFlipVButton() override;
    void onClickResizeButton() override;
    void onClickCropButton() override;
    void onClickFrameButton() override;
    void onClickRenameButton() override;
    void onClickDoneButton() override;
    void openResizeWidget(CLibraryItemThumbnail *item);
    void openEffectWidget(CLibraryItemThumbnail *item);
    void openCropWidget(CLibraryItemThumbnail *item);
    void openFrameWidget(CLibraryItemThumbnail *item);
    void openRenameWidget(CLibraryItemThumbnail *item);
    void updateEffect(QImage image);
    void handlerFrameUpdateSignal();
    void handleCropWidgetResizingSignal(QSize size);

    // ---- edit application ----
    void handleCropWidgetRestoreSignal(const QRect &rect, ISettings applyOption) override;
    void handleCropWidgetApplySignal(QRect previewImageRect, QRect croppedRect, QString strCroppedData,
                                     ISettings applyOption);
    void handleResizeWidgetRestoreSignal(QSize size, ISettings applySetting);
    void handleResizeWidgetApplySignal(QSize sourceSize, QSize destSize, PublishingMode publishingMode,
                                       ISettings applySetting, Dpi dpiMode = 0, bool percentFlag = false,
                                       int percent = 0, bool lockAspectRatio = false);
    void handleRotateWidgetApplySignal(int rotation, ISettings applySetting);
    void handleRotateWidgetRestoreSignal(ISettings applySetting);

    // ---- watermarks and project files ----
    void updateImageWatermark(CImageWatermark *imageWatermark);
    void updateTextWatermark(CTextWatermark *textWatermark);
    void setUpdatedImage(QPixmap pix);
    // Tells the user which photos the loader could not read.
    void showUnreadPhotos(const QStringList &messages);
    void addImageWatermarkWidget(CImageWatermark *imageWatermark);
    void addTextWatermarkWidget(CTextWatermark *textWatermark);
    void updateWatermarkWidgetList(CWatermark *watermark);
    void resetWatermarkWidgetSelection(CWatermarkListWidget *row);
    void removeWatermark(CWatermarkListWidget *row, CTextWatermark *textWatermark, CImageWatermark *imageWatermark);
    void enableWatermark(CTextWatermark *textWatermark, CImageWatermark *imageWatermark);
    void imageWatermarkEditMode(CImageWatermark *imageWatermark);
    void textWatermarkEditMode(CTextWatermark *textWatermark);
    void onClickImageWatermarkButton() override;
    void onClickTextWatermarkButton() override;
    void onClickSaveWatermarkButton();
    void onClickLoadWatermarkButton();

    // ---- output actions ----
    void onClickExportButton() override;
    void onClickEmailButton() override;
    void onClickPrintButton() override;
    void onPrintPreviewActionTriggered() override;
    void printDocument(QPrinter *printer);
    void printPage(int index, QPainter *painter, QPrinter *printer);
    void onClickMySpaceButton() override;
    void onClickTwitterButton() override;
    void onClickFaceBookButton() override;
    void onClickFlickrButton() override;
    void onClickEbayButton() override;
    void onClick_WebCamButton();

    // ---- slots that do nothing ----
    void loadProjectSettings() {}
    void runBrannockProcess() {}
    void onClickRotateLeftButton() {}

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // ---- assembly ----
    QProgressDialog *makeBusyDialog(const QString &label);
    void connectLoader();
    void buildLeftBar();
    void buildBrowsePage();
    void buildEditPage();
    void connectStartTiles();
    void connectLibraryTile(CLibraryThumbnail *tile);
    QPushButton *makeImageButton(const QString &objectName, const QString &iconName, const QString &toolTip,
                                 void (CCentralWidget::*slot)(), int iconVersion = 1);
    void closeBusyDialog();

    // ---- library and selection flows ----
    // Starts a loader job over the current library, or closes the busy dialog when there is none.
    void startCurrentLibraryJob(int mode, const char *caller);
    // The preview label: the widget of the drop panel's first layout item; null while there is none.
    CImagePreviewLabel *previewLabel() const;
    // A photo view of the tile with the connections every view gets; with unselectable false the view's
    // unselect signal stays unconnected.
    CViewerThumbnail *makePhotoView(CLibraryItemThumbnail *tile, bool unselectable = true);
    // The current library's photo tile that a grid tile stands for; null when it is gone.
    CLibraryItemThumbnail *photoTileOf(int gridIndex) const;
    // The current library's photo tiles, or none without a current library.
    QList<CLibraryItemThumbnail *> currentPhotoTiles() const;
    // Every library and album tile of the library panel, each once.
    static QList<CLibraryThumbnail *> allLibraryTiles();
    // keepOtherMarks: the photo was added to the selection, the other selected views keep their mark.
    void previewCurrentPhoto(bool closeCropPanel, bool keepOtherMarks = false);
    static QSize previewPictureLimit();
    template <typename Panel>
    static void followCurrentPhoto(Panel *panel, CViewerThumbnail *viewer);
    void setBrowseButtonsEnabled(bool on);
    bool isCurrentPhotoTile(CLibraryItemThumbnail *tile) const;
    // The current library's photo tiles when it was made current.
    QSet<CLibraryItemThumbnail *> m_currentPhotoTiles;
    // The photo tile each grid tile was made from, in grid order.
    QList<QPointer<CLibraryItemThumbnail>> m_listGridSources;

    // ---- edit application ----
    CEditApplication *editApplication();
    // Shows the current photo again after an edit, rendered without the stage's edit, the label sized as
    // CEditApplication::PreviewSizing says. The photo is read and rendered on the pool while the window
    // paints.
    void refreshEditedPreview(int stage, int sizing);
    CEditApplication *m_pEditApplication = nullptr;

    // ---- quick edits and tool panels ----
    // The Done flow: every photo of the edit set put back as it came, and the browse page shown. The Cancel
    // button and menu action ask first (onClickDoneButton); a finished export does not.
    void endEditing();
    // Puts back the originals of the cut photos of the edit set; false when the user stopped it.
    bool restoreCroppedPhotos();
    // An open watermark editor, effects or frame panel with unapplied changes asks, as its close does, before
    // the photo shown becomes the next one; false when the user keeps the photo and the changes.
    bool openPanelsLetPhotoGo(CViewerThumbnail *next);
    // What every panel opener does first: the current view marked and alone in the selected views.
    void startPanelOpening();
    void quickFlip(bool horizontal);
    CResizeWidget *newResizePanel(const QSize &size);
    // Shows the crop dialog at its place and the crop overlay over the photo.
    void presentCropDialog();

    // ---- watermarks and project files ----
    void addWatermarkRow(CWatermark *watermark, CTextWatermark *text, CImageWatermark *image);
    // A row for each watermark no row lists yet, in their order.
    void addWatermarkRows(const QList<CWatermarkPtr> &watermarks);
    void makeWatermarkRow(CWatermark *watermark, CTextWatermark *text, CImageWatermark *image);

    // ---- output actions ----
    // The tiles of the library row (no albums), in row order.
    static QList<CLibraryThumbnail *> libraryRowTiles();
    // The webcam photo into an existing library: copied into its folder with a thumbnail, recorded in its
    // photo list and counted in its description; the photo leaves the webcam folder only once copied.
    void addCapturedPhotoToLibrary(const QString &photo, CLibraryThumbnail *library);
    // The webcam photo imported as a new library, named with the name when one was typed.
    void addCapturedPhotoAsNewLibrary(const QString &photo, const QString &name);

    // ---- deletion and imports ----
    CImportWidget *newImportWidget();
    bool refuseWhileImporting();
    void showImportedLibrary();
    // Deletes the last import's copied sources that lie in the folder, then the folder once it is empty.
    void removeImportedSources(const QString &folder);
    void deleteLibraries(ActionType type, int kind);
    // Removes the library from the catalogue, its folder and the row; false when the catalogue kept it.
    bool removeLibraryTile(CRootNodeWidget *row, CLibraryThumbnail *tile, int kind);
    // Deletes the libraries of that kind and takes their tiles off the row; returns how many went.
    int removeLibraryTiles(CRootNodeWidget *row, const QList<CLibraryThumbnail *> &tiles, int kind);
    void forgetCurrentLibrary();
    void makeRowCurrent(CRootNodeWidget *row);
    void afterLibrariesDeleted(CRootNodeWidget *row, CRootNodeWidget *otherRow, ActionType type);
    bool m_bCameraRollPending = false;
    // The question about the edited photos is up (askAboutEditedPhotos).
    bool m_bAskingToLeave = false;
    // endEditing is putting the photos back: the edit page's preview is no longer drawn.
    bool m_bEndingEditing = false;
    // The edit page was shown and editing has not ended since (isEditing).
    bool m_bEditSetHeld = false;

public:
    // Widgets and layouts. Plain, non-owning pointers: every widget is a Qt child of the workspace. Public
    // like the members the main window writes, so the workspace's collaborators and tests reach them.
    QWidget *pLeftUpperWidget = nullptr;
    CCustomTreeWidget *m_pLibraryTree = nullptr;
    QWidget *pLeftLowerWidget = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
    QWidget *m_pBrowsePage = nullptr;
    QWidget *m_pEditPage = nullptr;
    QWidget *pRightUpperWidget = nullptr;
    QWidget *pRightLowerWidget = nullptr;
    QWidget *pRightUpperStripWidget = nullptr;
    QScrollArea *pMiddleScrollArea = nullptr;
    CRightMiddleWidget *pRightMiddleWidget = nullptr;
    QWidget *pMiddleRightMostWidget = nullptr;
    QWidget *pWatermakListWidget = nullptr;
    QScrollArea *m_pWatermarkListScrollArea = nullptr;
    QWidget *pRightLowerWidget3 = nullptr;

    QHBoxLayout *m_pMainLayout = nullptr;
    QVBoxLayout *m_pLeftLayout = nullptr;
    QVBoxLayout *m_pLibraryPanelLayout = nullptr;
    QVBoxLayout *m_pBrowsePageLayout = nullptr;
    QVBoxLayout *m_pEditPageLayout = nullptr;
    CFlowLayout *m_pThumbnailLayout = nullptr;
    QHBoxLayout *m_pUpperStripLayout = nullptr;
    QVBoxLayout *m_pMiddleLayout = nullptr;
    QVBoxLayout *m_pSelectedViewsLayout = nullptr;
    QVBoxLayout *m_pWatermarkListLayout = nullptr;

    QPushButton *pImportButton = nullptr;
    QPushButton *pDeviceButton = nullptr;
    QPushButton *pWebCamButton = nullptr;
    QPushButton *pExportButton = nullptr;
    QPushButton *m_pDoneButton = nullptr;
    QPushButton *selectAllButton = nullptr;
    QPushButton *clearAllButton = nullptr;
    QPushButton *deleteButton = nullptr;
    QPushButton *editButton = nullptr;
    QPushButton *mySpaceButton = nullptr;
    QPushButton *twitterButton = nullptr;
    QPushButton *faceBookButton = nullptr;
    QPushButton *flickrButton = nullptr;
    QPushButton *ebayButton = nullptr;
    QPushButton *emailButton = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *viewerButton = nullptr;
    QLabel *m_pImportLabel = nullptr;
    QLabel *m_pDeviceLabel = nullptr;
    QLabel *m_pCameraLabel = nullptr;
    QLabel *m_pSelectLabel = nullptr;
    QLabel *m_pShareLabel = nullptr;
    QLabel *m_pProcessLabel = nullptr;

    // Panels and dialogs, null until made.
    CImageWatermarkWidget *m_pImageWatermarkWidget = nullptr;
    CTextWatermarkWidget *m_pTextWatermarkWidget = nullptr;
    CCropWidget *m_pCropWidget = nullptr;
    CResizeWidget *m_pResizeWidget = nullptr;
    CFrameWidget *m_pFrameWidget = nullptr;
    CRenameWidget *m_pRenameWidget = nullptr;
    CEffectsWidget *m_pEffectsWidget = nullptr;
    CRotate *m_pRotateWidget = nullptr;
    // Opens the panels above: beside the preview, in front, found again when their button is pressed.
    CToolPanelHost *m_pPanelHost = nullptr;
    // The room beside the preview the panel host opens for the tool panels (hidden while it opens none).
    QWidget *m_pPanelColumn = nullptr;
    // Sizes the preview to the panel it is shown in, after the workspace or the panel column changed size.
    void fitPreviewToItsPanel();
    CImportWidget *m_pImportWidget = nullptr;
    Viewer *m_pViewer = nullptr;
    CMail *m_pMailWidget = nullptr;
    Ctwitter *m_pTwitterWidget = nullptr;
    CMySpaceWidget *m_pMySpaceWidget = nullptr;
    CFacebook *m_pFacebookWidget = nullptr;
    CFlickrWidget *m_pFlickrWidget = nullptr;
    WebCamViewer *m_pWebCamViewer = nullptr;
    QProcess *m_pDeviceProcess = nullptr;
    QProgressDialog *m_progressBar = nullptr;

    // State.
    CImageLoaderThread m_loaderThread;
    CLibraryThumbnail *m_pCurrentLibrary = nullptr;
    QString m_strCurrentLibraryId;
    QString m_strEditedLibraryId;
    CViewerThumbnail *m_pSelectedViewerThumb = nullptr;
    QList<CLibraryItemThumbnail *> m_listLibraryItems;
    QList<CStripThumbnail *> m_listStripThumbnails;
    QList<CViewerThumbnail *> m_listSelectedViewerThumbs;
    QList<CWatermarkListWidget *> m_listWatermarkRows;
    // Shared with the photos' lists: a listed watermark stays alive while the workspace lists it.
    QList<CWatermarkPtr> m_listSeqWatermarks;
    int m_nOpenPanel = 0;
    int m_nRotateAngle = 0;
    bool m_bActualSize = false;
    bool m_bFlipH = false;
    bool m_bFlipV = false;
    bool m_bSelectionChanged = false;
    bool m_bCropForSingleImage = false;
    bool m_bFrameForSingleImage = false;
    bool m_bRenameForSingleImage = false;
    bool m_bCameraRollImport = false;
};
