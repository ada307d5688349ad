#pragma once

#include "model/CWatermark.h"

#include <QString>
#include <QWidget>

class CImageWatermark;
class CLinkLable;
class CTextWatermark;
class QCheckBox;
class QLabel;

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

    // The row's caption link, for the workspace's tests of edit mode.
    CLinkLable *captionLink() const { return m_pNameLink; }

signals:
    void resetSelection(CWatermarkListWidget *);
    void removeWatermark(CWatermarkListWidget *, CTextWatermark *, CImageWatermark *);
    void enableWatermark(CTextWatermark *, CImageWatermark *);
    void imageWatermarkEditMode(CImageWatermark *);
    void textWatermarkEditMode(CTextWatermark *);

public slots:
    void watermarkEditModeImage(CImageWatermark *watermark);
    void watermarkEditModeText(CTextWatermark *watermark);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showImageWatermark(const CImageWatermark *watermark);
    void enableBoxChanged(bool enabled);

    // Keeps the row's watermark alive while the row shows it, like the photos' lists do.
    CWatermarkPtr m_holder;
    QString m_strWatermarkId;
    bool m_bSelected = false;
    bool m_bHovered = false;
    QCheckBox *m_pEnableBox = nullptr;
    QLabel *m_pPictureLabel = nullptr;
    CLinkLable *m_pNameLink = nullptr;
    QLabel *m_pTypeLabel = nullptr;
    QLabel *m_pSizeLabel = nullptr;
};
