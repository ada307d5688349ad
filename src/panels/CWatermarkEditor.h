#pragma once

#include "panels/CUnappliedChangesGuard.h"
#include "panels/CWatermarkEditSession.h"

#include <QPointer>
#include <QWidget>

class CApplyToBox;
class CMoreEffectsBox;
class CViewerThumbnail;
class CWatermark;
class CWatermarkPropertiesBox;
class QBoxLayout;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What the text and the picture watermark editors share: the window (a scroll area over the two columns,
// the bottom bar with Cancel and Apply), the "Properties" and apply-to groups, the "More Effects" window
// brought up at the editor's position, the watermark being edited with its undo copy, Apply, and the close
// that asks about unapplied changes and otherwise undoes them. The subclass adds its own controls, shows
// the watermark in them and announces it through its own signals.
class CWatermarkEditor : public QWidget
{
    Q_OBJECT
public:
    ~CWatermarkEditor() override;

    void setSelectedImage(CViewerThumbnail *viewer);
    // A watermark put on the photos elsewhere (a loaded project) becomes the one the editor works on for the
    // photo, as if the user had just applied it here: the controls show it, its values are what Cancel
    // goes back to, and nothing is announced or applied again.
    void takeApplied(CWatermark *watermark, CViewerThumbnail *viewer);
    // The workspace moved to another photo while the editor is open: the unapplied changes of the watermark
    // are put back first, then the editor works for the new photo (on the same watermark when that photo
    // holds it or it was never applied, else on a new one).
    void followPhoto(CViewerThumbnail *viewer);
    // The workspace is about to show another photo while the editor is open. With unapplied changes the
    // editor asks as its close does and waits for the answer: Apply puts them on the photo shown so far and
    // Don't Apply drops them, and either lets the photo change (true); Cancel keeps the photo and the
    // changes (false).
    bool letPhotoGo(CViewerThumbnail *next);
    CViewerThumbnail *selectedImage() const;
    // The "More Effects" window (hidden until asked for).
    QGroupBox *moreEffectsWindow() const { return m_pMoreEffects; }

public slots:
    void onClickOK();
    void onClickCancel();
    void onAlertClickApply();
    void onAlertClickDontApply();
    void onClickMoreEffects();
    void onClickDone();

protected:
    CWatermarkEditor(const QString &positionGroup, QWidget *parent);

    // Builds the frame: the scroll area "pScrollArea" whose widget "frame" holds the returned row of
    // columns, the right column with "Properties", "More Effects" and the apply-to group (rightColumn),
    // and the bottom bar with the extra buttons, "Cancel" and "Apply".
    QHBoxLayout *buildFrame(QVBoxLayout **rightColumn, const QList<QPushButton *> &extraButtons);
    // The window "More Effects" brings up; its "Done" hides it, its changes are the editor's.
    void setMoreEffectsWindow(CMoreEffectsBox *window);
    // Sizes the window: the size given, grown to what its texts need.
    void finishForm(const QString &title, const QSize &size);

    CWatermark *edited() const { return m_session.edited(); }
    // A control wrote into the watermark: mark it unapplied and preview it.
    void changed();
    void startNew(const CWatermarkPtr &watermark);
    void take(CWatermark *watermark, bool keepBackup);

    // The subclass's part: show the edited watermark in every control without writing it, announce a
    // preview (null: drop the unapplied one), announce an Apply, begin a new watermark for the photo.
    virtual void showWatermark() = 0;
    virtual void announcePreview(CWatermark *watermark) = 0;
    virtual void announceApplied(CWatermark *watermark, bool alreadyListed) = 0;
    virtual void startNewWatermark() = 0;
    // Writes what only the subclass knows into the watermark right before it is applied.
    virtual void prepareApply(CWatermark *watermark) { Q_UNUSED(watermark); }
    // Whether the editor has anything to apply at all (a picture editor with an empty category has not).
    virtual bool canApply() const { return true; }
    // Points every control that writes into a watermark (the properties, the "More Effects" window) at
    // this one. Runs whenever the edited watermark is another object than before, so no control is left
    // writing into a watermark no photo holds.
    virtual void bindControls(CWatermark *watermark);

    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

    CWatermarkEditSession m_session;
    CUnappliedChangesGuard m_guard;
    bool m_bShowing = false;
    CWatermarkPropertiesBox *m_pProperties = nullptr;
    CApplyToBox *m_pApplyTo = nullptr;
    QPushButton *m_pApply = nullptr;
    QPushButton *m_pMoreEffectsButton = nullptr;

private:
    // Puts the edited watermark back as it was at the last backup, or drops a new one from the preview.
    void dropUnappliedChanges();

    QString m_strPositionGroup;
    QPointer<CViewerThumbnail> m_pViewer;
    QScrollArea *m_pScroll = nullptr;
    QWidget *m_pFrame = nullptr;
    QGroupBox *m_pMoreEffects = nullptr;
};
