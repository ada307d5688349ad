#pragma once

#include <QWidget>

class CTextWatermark;
class CViewerThumbnail;
class CWatermark;

// The text watermark editor window (525 x 405).
class CTextWatermarkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTextWatermarkWidget(QWidget *parent = nullptr);
    ~CTextWatermarkWidget() override;

    void setSelectedImage(CViewerThumbnail *viewer);
    void createTextWatermark();
    void editTextWatermark(CTextWatermark *watermark);
    void editTextWatermarkWithBackup(CTextWatermark *watermark);
    void updateUI(CTextWatermark *watermark);

signals:
    void updateTextWatermark(CTextWatermark *);
    void addTextWatermark(CTextWatermark *);
    void updateTextWatermarkListWidget(CWatermark *);

public slots:
    void onClickOK();
    void onAlertClickApply();
    void onAlertClickDontApply();
};
