#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class CLibraryItemThumbnail;
class CViewerThumbnail;

// The effects panel: one tile per effect, each showing the effect on a thumbnail of the current photo.
class CEffectsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CEffectsWidget(QWidget *parent = nullptr);
    ~CEffectsWidget() override;

    // Remembers the photo being edited; Apply is enabled only when its record already has an effect.
    void setSelectedImage(CViewerThumbnail *viewer);
    // Reads the picture at 100 x 100 and makes one tile per effect.
    void loadEffectLabels(const QString &imagePath);
    // Marks the tile of the record's effect and emits updatePreviewImage with its picture.
    void selectCurrentEffect(CLibraryItemThumbnail *item);

signals:
    void updatePreviewImage(QImage image);

public slots:
    void onAlertClickApply();
    void onAlertClickDontApply();
};
