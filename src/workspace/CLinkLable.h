#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CImageWatermark;
class CLibraryItemThumbnail;
class CTextWatermark;
class CViewerThumbnail;
class QDialog;
class QLabel;

// A small clickable caption. What a click does depends on the mode fixed at construction: in a library tile
// it opens the edit dialog and stores the new name; in a selected-photo entry it opens the EXIF dialog or asks
// for the resize panel; in a watermark list row it puts the watermark into edit mode.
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
    void setLibraryItem(CLibraryItemThumbnail *item);
    // False also disables the caption itself.
    void setExifLinkEnabled(bool enabled);
    // Draws a selected-photo link as a link even without the EXIF flag.
    void setLinkStyle(bool linkStyle);

signals:
    void notifyImageWatermark(CImageWatermark *);
    void notifyTextWatermark(CTextWatermark *);
    void notifyViewer(CViewerThumbnail *);
    void notifyReziseFrame(CLibraryItemThumbnail *);

public slots:
    void handleNextPreviousRequest(CViewerThumbnail *thumb);
    // The edit dialog's confirmed name and description: shown in the owner tile and stored in the catalogue.
    void handleLibTextUpdate(QString name, QString des);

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
    void openLibraryEditDialog();
    void openExifDialog();
    // Runs the dialog modally and deletes it. The dialog, or this link with it, may be deleted while it runs
    // (a photo or library removed meanwhile); neither is touched afterwards then.
    static void runModally(QDialog *dialog, Qt::WindowFlags windowKind);

    bool m_bHover = false;
    QLabel *m_pLabel = nullptr;
    QString m_strText;
    CTextWatermark *m_pTextWatermark = nullptr;
    CImageWatermark *m_pImageWatermark = nullptr;
    // The photo may be deleted while its entry still shows this link.
    QPointer<CLibraryItemThumbnail> m_pLibraryItem;
    bool m_bExifLink = false;
    bool m_bLinkStyle = false;
    QWidget *m_pOwner = nullptr;
    int m_nMode = SelectedPhotoLink;
};
