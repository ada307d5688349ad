#pragma once

#include <QString>
#include <QWidget>

class CImageWatermark;
class CViewerThumbnail;
class CWatermark;

// The image watermark editor window (525 x 430).
class CImageWatermarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CImageWatermarkWidget(QWidget *parent = nullptr);
    ~CImageWatermarkWidget() override;

    void setSelectedImage(CViewerThumbnail *viewer);
    void createImageWatermark();
    void editImageWatermark(CImageWatermark *watermark);
    void editImageWatermarkWithBackup(CImageWatermark *watermark);
    void loadImageWatermark(CImageWatermark *watermark);

signals:
    void updateImageWatermark(CImageWatermark *);
    void addImageWatermark(CImageWatermark *);
    void updateImageWatermarkListWidget(CWatermark *);
    // Not connected by the workspace.
    void updatePreviewImage(QString);

public slots:
    void onClickOK();
    void onAlertClickApply();
    void onAlertClickDontApply();
};
