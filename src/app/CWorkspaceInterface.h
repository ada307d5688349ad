#pragma once

#include "app/core/ActionType.h"
#include "app/core/ButtonPressed.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QWidget>

class CLibraryItemThumbnail;
class CLibraryThumbnail;

// What the main window needs of the workspace it puts into its central area. The workspace hub derives from
// this class; the main window knows the workspace only through it, so the window, its menus and its device
// channel stand on their own and the workspace is built separately.
class CWorkspaceInterface : public QWidget
{
    Q_OBJECT
public:
    explicit CWorkspaceInterface(QWidget *parent = nullptr);
    ~CWorkspaceInterface() override;

    // The current library or album tile, null when there is none.
    virtual CLibraryThumbnail *currentLibrary() const = 0;
    // The path of the current tile's cover picture; empty when there is no current tile.
    virtual QString currentLibraryCoverPath() const = 0;
    // The left bar's Import, Device and Camera buttons with their three captions, hidden while editing.
    virtual QList<QWidget *> importControls() const = 0;
    // The Done button, shown only while editing.
    virtual QWidget *doneButton() const = 0;
    // A camera-roll batch was taken in and not yet reported to the device-import program.
    virtual bool cameraRollImport() const = 0;
    virtual void setCameraRollImport(bool on) = 0;
    // The tool panels and editor windows made so far, open or not; the main window closes them before itself.
    virtual QList<QWidget *> toolPanels() const { return {}; }
    // The photo tiles of the current library, in grid order.
    virtual QList<CLibraryItemThumbnail *> photoTiles() const { return {}; }

    // What came of asking before the photos being edited lose their edits.
    enum class EditsVerdict {
        NothingToLose, // no photo being edited carries an edit: nobody was asked
        LetGo,         // the user saved them as a project or chose to drop them
        Stay,          // the user stays with them: whatever would drop them does not happen
    };
    // When photos being edited carry edits, asks once whether to save them as a project, drop them or stay.
    virtual EditsVerdict askAboutEditedPhotos() { return EditsVerdict::NothingToLose; }
    // The one gate off the edit page: everything that leaves it or changes the current library passes here
    // first. While photos are edited it asks about their edits and, unless the user stays, ends editing, so
    // every photo is back as it came before the library changes; false when the user stays.
    virtual bool leaveEditedPhotos() { return true; }

    // Sends handleMenuState with LibraryState when a current library exists, else NothingLoaded.
    virtual void emitLibraryState() = 0;
    virtual void addSequenceWatermarks() = 0;
    virtual void removeSequenceWatermarks() = 0;
    virtual void loadWatermarkProject() = 0;
    virtual void saveWatermarkProject() = 0;
    virtual void openFacebookImport() = 0;

public Q_SLOTS:
    virtual void onClick_ImportButton() = 0;
    virtual void onClickExportButton() = 0;
    virtual void onClickEmailButton() = 0;
    virtual void onClickMySpaceButton() = 0;
    virtual void onClickTwitterButton() = 0;
    virtual void onClickFaceBookButton() = 0;
    virtual void onClickFlickrButton() = 0;
    virtual void onClickEbayButton() = 0;
    virtual void onPrintPreviewActionTriggered() = 0;
    virtual void onClickPrintButton() = 0;
    virtual void onClickSelectAllButton() = 0;
    virtual void onClickClearAllButton() = 0;
    virtual void onClickEditButton() = 0;
    virtual void onClickDoneButton() = 0;
    virtual void onClickDeleteButton() = 0;
    virtual void onClickRotatetButton() = 0;
    virtual void onClickFitButton() = 0;
    virtual void onClickActualSizeButton() = 0;
    virtual void onClickFlipHButton() = 0;
    virtual void onClickFlipVButton() = 0;
    virtual void onClickImageWatermarkButton() = 0;
    virtual void onClickTextWatermarkButton() = 0;
    virtual void onClickCropButton() = 0;
    virtual void onClickResizeButton() = 0;
    virtual void onClickFrameButton() = 0;
    virtual void onClickRenameButton() = 0;
    virtual void deleteLibrary(CLibraryThumbnail *tile, ActionType type) = 0;
    virtual void deleteAlbum(CLibraryThumbnail *tile, ActionType type) = 0;
    virtual void droppedPath(const QStringList &pathList, bool IsDevice) = 0;
    // rect null and applyOption 2 (all photos): put back the original files of every cropped photo.
    virtual void handleCropWidgetRestoreSignal(const QRect &rect, int applyOption) = 0;
    // The device-import program reported "done": take the camera roll in.
    virtual void checkCameraRoll() = 0;

    // The Device button's slot. The main window owns the one device-import program that the button and the
    // "Import From Device..." action share, so this only asks for it.
    void startDeviceProcess();

Q_SIGNALS:
    void handleMenuState(ButtonPressed button);
    void resetSeqWatermark();
    void startDeviceProcessRequested();
    // The camera-roll import is about to look at the camera roll, and later how that ended: what it found
    // there is in the library, it could not be taken in, or the camera roll held no photo.
    void cameraRollImportStarting();
    void cameraRollTakenIn();
    void cameraRollNotTakenIn();
    void cameraRollEmpty();
};
