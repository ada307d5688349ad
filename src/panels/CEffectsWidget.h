#pragma once

#include "panels/CUnappliedChangesGuard.h"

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
class QPushButton;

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
    // Reads the picture at 100 x 100 and makes one tile per effect.
    void loadEffectLabels(const QString &imagePath);
    // Marks the tile of the record's effect and emits updatePreviewImage with its picture.
    void selectCurrentEffect(CLibraryItemThumbnail *item);

    // The effect of the marked tile and the effect of the last Apply (23: none).
    int selectedEffect() const { return m_nSelectedEffect; }
    int appliedEffect() const { return m_nAppliedEffect; }
    // The tiles in effect order; they live until the next loadEffectLabels.
    const QList<CEffectsLabel *> &effectLabels() const { return m_tiles; }

    // The thumbnail given as PNG bytes with the effect of that number (0 to 22), as it is (23), or a null
    // image for another number.
    static QImage applyEffect(int effect, const QByteArray &png);

signals:
    void updatePreviewImage(QImage image);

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
    // The photo as its file holds it; the workspace renders it with all the photo's edits, the effect
    // being previewed included.
    void sendPreview();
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
    bool m_bPreviewing = false;
    bool m_bApplyAsked = false;
};
