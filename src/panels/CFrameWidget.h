#pragma once

#include "model/EditSettingTypes.h"
#include "panels/CUnappliedChangesGuard.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CColorWellLabel;
class CPictureTileGrid;
class CImageInfo;
class CImageInfoFields;
class CLibraryItemThumbnail;
class CScopeChoiceBox;
class CViewerThumbnail;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QComboBox;
class QPushButton;
class QSpinBox;

// The frame panel: colour, pattern and template frames with shape, size, opacity and strokes.
class CFrameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFrameWidget(QWidget *parent = nullptr);
    ~CFrameWidget() override;

    // Remembers the photo view; gives it the first pattern when it has none, re-applies and emits
    // boradcastFrameUpdateSignal(). The panel has no unapplied change by this: a close or another photo
    // asks only after the user changed a control.
    void setSelectedImage(CViewerThumbnail *viewer);
    // Sets the controls from the record's frame fields.
    void loadFrameSettings(CLibraryItemThumbnail *item);
    // True checks "Current Image"; "All Images" is enabled only when false.
    void setSingleImageMode(bool single);
    // The workspace moved to another photo while the panel is open: the unapplied frame of the photo left
    // is put back, then the panel shows and edits the new photo's frame.
    void followPhoto(CViewerThumbnail *viewer);
    // The workspace is about to show another photo while the panel is open. With an unapplied frame the
    // panel asks as its close does and waits for the answer: Apply puts the frame on the photo shown so far
    // and Don't Apply gives it back the frame it had, and either lets the photo change (true); Cancel keeps
    // the photo and the frame (false).
    bool letPhotoGo(CViewerThumbnail *next);

signals:
    void boradcastFrameUpdateSignal();
    // In template mode, after the user agrees, asks for a resize of the photo to the template's size.
    void broadcastResizeWidgetApplySignal(QSize sourceSize, QSize destSize, PublishingMode publishingMode,
                                          ISettings applySetting);

public slots:
    void handleRestoreButtonClickedSignal();
    void handleDeleteButtonClickedSignal();
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void buildForm();
    // The photo's record and the preview go back to the frame of the panel's last backup (its opening or
    // its last Apply).
    void putBackAppliedFrame();
    QSpinBox *addSpin(QGridLayout *grid, int row, const QString &caption, const QString &name, int minimum,
                      int maximum, int step);
    void connectControls();
    // Writes a control's value into the record, previews it and marks the panel changed.
    void edit(const std::function<void(CImageInfo *)> &write);
    void modeChosen(int mode);
    void askToFitTemplate(const CImageInfo *record);
    void addPicture();
    void updateDeleteButton();
    void applyClicked();
    // Fills the picture list with the patterns (mode 5) or templates (mode 7), marking the picture at path
    // (the first when it is not there); empty for the colour mode.
    void loadPictures(int mode, const QString &path);
    void showSettings(const CImageInfoFields &record);
    void enableForMode(int mode);
    // The preview of the current photo as its record now stands, outside editing: a frame that is not
    // applied does not show.
    void refreshPreview();
    CImageInfo *record() const;

    QPointer<CViewerThumbnail> m_pViewer;
    // The frame a photo has without one, put back by Restore.
    std::unique_ptr<CImageInfo> m_pDefaultRecord;
    // The photo's frame when the panel was opened on it (or last applied), put back by a close that drops
    // the changes.
    std::unique_ptr<CImageInfo> m_pBackupRecord;
    // The frames applied since the panel was made or last restored, oldest first.
    std::vector<std::unique_ptr<CImageInfo>> m_history;
    bool m_bLoading = false;

    QButtonGroup *m_pModes = nullptr;
    CColorWellLabel *m_pFrameColour = nullptr;
    CPictureTileGrid *m_pPictures = nullptr;
    QPushButton *m_pAdd = nullptr;
    QPushButton *m_pDelete = nullptr;
    QSpinBox *m_pScale = nullptr;
    QSpinBox *m_pSize = nullptr;
    QSpinBox *m_pOpacity = nullptr;
    QComboBox *m_pShape = nullptr;
    QCheckBox *m_pOuterStroke = nullptr;
    QSpinBox *m_pOuterWidth = nullptr;
    CColorWellLabel *m_pOuterColour = nullptr;
    QCheckBox *m_pInnerStroke = nullptr;
    QSpinBox *m_pInnerWidth = nullptr;
    CColorWellLabel *m_pInnerColour = nullptr;
    CScopeChoiceBox *m_pScope = nullptr;
    QPushButton *m_pRestore = nullptr;
    QPushButton *m_pApply = nullptr;
    CUnappliedChangesGuard m_guard;
};
