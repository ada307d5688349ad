#pragma once

#include "panels/CUnappliedChangesGuard.h"
#include "publish/core/BackgroundWork.h"
#include "render/CEffects.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CEffectsLabel;
class CImageInfo;
class CLibraryItemThumbnail;
class CViewerThumbnail;
class QGridLayout;
class QProgressDialog;
class QPushButton;
class QTimer;

// The effects panel: one tile per effect, each showing the effect on a thumbnail of the current photo.
class CEffectsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CEffectsWidget(QWidget *parent = nullptr);
    ~CEffectsWidget() override;

    // Remembers the photo being edited; Apply is enabled only when its record already has an effect.
    void setSelectedImage(CViewerThumbnail *viewer);
    // The workspace moved to another photo while the panel is open: the unapplied effect of the photo left
    // is put back, then the tiles show and edit the new photo.
    void followPhoto(CViewerThumbnail *viewer);
    // The workspace is about to show another photo while the panel is open. With an unapplied effect the
    // panel asks as its close does and waits for the answer: Apply keeps the effect on the photo shown so far
    // and Don't Apply takes it off, and either lets the photo change (true); Cancel keeps the photo and the
    // effect (false).
    bool letPhotoGo(CViewerThumbnail *next);
    // Makes one tile per effect, each showing the picture read at 100 x 100 with its effect. The thumbnail is
    // decoded at that size and filtered on the thread pool; the tiles are blank until then (loadingTiles()).
    void loadEffectLabels(const QString &imagePath);
    // Marks the tile of the record's effect and asks for its preview.
    void selectCurrentEffect(CLibraryItemThumbnail *item);
    // The largest picture the workspace shows the preview at; the preview is rendered at full size and made
    // no larger than this. Empty: full size.
    void setPreviewSize(const QSize &size) { m_previewSize = size; }

    bool loadingTiles() const { return m_tileWork.isRunning(); }
    // A preview is being rendered (from a copy of the photo's record).
    bool isRendering() const { return m_previewWork.isRunning(); }

    // The effect of the marked tile and the effect of the last Apply (23: none).
    int selectedEffect() const { return m_nSelectedEffect; }
    int appliedEffect() const { return m_nAppliedEffect; }
    // The tiles in effect order; they live until the next loadEffectLabels.
    const QList<CEffectsLabel *> &effectLabels() const { return m_tiles; }

    // The thumbnail given as PNG bytes with the effect of that number (0 to 22), as it is (23), or a null
    // image for another number.
    static QImage applyEffect(int effect, const QByteArray &png);

signals:
    // The photo rendered with all its edits, the chosen effect included, ready to be shown.
    void updatePreviewImage(QImage image);
    // The tiles of the last loadEffectLabels have their pictures (or are gone: the picture could not be read).
    void tilesLoaded();

public slots:
    // A tile was pressed: its effect goes on the photo and into the preview.
    void selectedEffect(CEffectsLabel *selEffect);
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // Keeps the marked effect. Pressed while a preview is being made, it is carried out when the preview is
    // there, on the effect being previewed.
    void applyClicked();
    void markTile(int effect);
    // Renders the photo with all its edits, the effect being previewed included, on the thread pool and
    // hands it to the workspace. Past half a second a busy window offers Cancel, which puts the effect
    // chosen before back (stopRendering).
    // refresh: the record's effect stays as it is (Cancel then puts back nothing).
    void sendPreview(bool refresh);
    void previewRendered(const QImage &picture);
    void showBusyWindow();
    void stopRendering();
    void makeTiles();
    void clearTiles();
    CImageInfo *record() const;

    QPointer<CViewerThumbnail> m_pViewer;
    QString m_strImagePath;
    int m_nSelectedEffect;
    int m_nAppliedEffect;
    QList<CEffectsLabel *> m_tiles;
    QWidget *m_pTileArea = nullptr;
    QGridLayout *m_pGrid = nullptr;
    QPushButton *m_pApply = nullptr;
    QPushButton *m_pCancel = nullptr;
    CUnappliedChangesGuard m_guard;
    // Apply was pressed while the preview was rendered.
    bool m_bRenderApplied = false;
    // What the panel held before the preview being rendered; Cancel of the busy window puts it back.
    struct Before
    {
        int effect = CEffects::NoEffect;
        bool applyEnabled = false;
        bool unapplied = false;
    } m_before;
    QSize m_previewSize;
    BackgroundWork m_tileWork;
    BackgroundWork m_previewWork;
    QTimer *m_pBusyDelay = nullptr;
    QPointer<QProgressDialog> m_pBusy;
};
