#pragma once

#include <QString>
#include <QWidget>

class CImageWatermark;
class CTextWatermark;
class QLabel;

// A small clickable caption, shared by the library tiles, the selected-photo entries and the watermark list
// rows. The mode fixed at construction sets how it looks; what a click does is its owner's: a library tile
// opens its edit dialog, a selected-photo entry its EXIF dialog or the resize panel (both on clicked()), and a
// watermark list row puts its watermark into edit mode (the watermark signals).
class CLinkLable : public QWidget
{
    Q_OBJECT
public:
    enum LinkMode {
        SelectedPhotoLink = 0, // a selected-photo entry
        WatermarkLink = 1,     // a watermark list row
        LibraryTileLink = 2    // the name and description of a library tile, whose owner is the tile
    };

    // The owner is also the link's Qt parent.
    CLinkLable(const QString &text, int mode, QWidget *owner);
    ~CLinkLable() override;

    // Sets the text and sizes the link to it ("Times" 8 point; wider than 180 pixels gives 168).
    void setLinkText(const QString &text);
    QString getLinkText() const { return m_strText; }
    int getMode() const { return m_nMode; }

    void setTextWatermark(CTextWatermark *watermark) { m_pTextWatermark = watermark; }
    void setImageWatermark(CImageWatermark *watermark) { m_pImageWatermark = watermark; }
    // False also disables the caption itself.
    void setExifLinkEnabled(bool enabled);
    // Draws a selected-photo link as a link even without the EXIF flag.
    void setLinkStyle(bool linkStyle);

signals:
    // A click on an enabled library-tile or selected-photo link.
    void clicked();
    void notifyImageWatermark(CImageWatermark *);
    void notifyTextWatermark(CTextWatermark *);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isDrawnAsLink() const;
    // Sizes the link to its text ("Times" 8 point, wider than 180 pixels gives 168).
    void fitToText();
    void refreshCaption();

    bool m_bHover = false;
    QLabel *m_pLabel = nullptr;
    QString m_strText;
    CTextWatermark *m_pTextWatermark = nullptr;
    CImageWatermark *m_pImageWatermark = nullptr;
    bool m_bExifLink = false;
    bool m_bLinkStyle = false;
    int m_nMode = SelectedPhotoLink;
};
