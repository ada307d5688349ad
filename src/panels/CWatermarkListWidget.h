#pragma once

#include <QString>
#include <QWidget>

class CImageWatermark;
class CTextWatermark;
class CWatermark;

// One row of the edit page's watermark list: the watermark's picture or text, an enable box and a remove
// button. kind 1 holds an image watermark, kind 0 a text watermark; the workspace reads both pointers.
class CWatermarkListWidget : public QWidget
{
    Q_OBJECT
public:
    CWatermarkListWidget(int kind, CTextWatermark *textWatermark, CImageWatermark *imageWatermark,
                         QWidget *parent = nullptr);
    ~CWatermarkListWidget() override;

    CTextWatermark *m_pTextWatermark = nullptr;
    CImageWatermark *m_pImageWatermark = nullptr;

    void setWatermarkId(const QString &id);
    QString getWatermarkId() const;
    void setWatermarkInfo(CWatermark *watermark);
    void setSelected(bool selected);
    bool isSelected() const;

signals:
    void resetSelection(CWatermarkListWidget *);
    void removeWatermark(CWatermarkListWidget *, CTextWatermark *, CImageWatermark *);
    void enableWatermark(CTextWatermark *, CImageWatermark *);
    void imageWatermarkEditMode(CImageWatermark *);
    void textWatermarkEditMode(CTextWatermark *);

public slots:
    void watermarkEditModeImage(CImageWatermark *watermark);
    void watermarkEditModeText(CTextWatermark *watermark);
};
