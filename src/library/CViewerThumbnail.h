#pragma once

// Complete: the tile getter below reads a guarded pointer to it.
#include "library/CLibraryItemThumbnail.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class CExifReadResult;
class CExifReader;
class CLinkLable;
class QFrame;
class QLabel;
class QPushButton;

// The 250 x 60 entry of one selected photo in the workspace's list of selected photos: a small picture, the
// file name, the pixel size as a link that asks for the resize panel, four buttons that mark and reopen the
// edits applied to the photo, and an "EXIF" link that opens the EXIF information dialog.
//
// Building the entry fills the photo record's file path, name and pixel size from the file at once, then
// queues the reading of its EXIF data; the EXIF values land in the record when exiv2 has read them. The
// entry does not own the photo tile: when the tile is deleted the entry stays, disabled and inert.
class CViewerThumbnail : public QWidget
{
    Q_OBJECT
public:
    // item must not be null. The workspace passes no parent and puts the entry into a layout.
    explicit CViewerThumbnail(CLibraryItemThumbnail *item, QWidget *parent = nullptr);
    ~CViewerThumbnail() override;

    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    // The photo tile; null once the tile has been deleted.
    CLibraryItemThumbnail *getLibItemThumbnail() const { return m_item.data(); }
    // The photo file's path, as the tile gave it when the entry was built.
    QString getImagePath() const { return m_strImagePath; }

    // Show (false) or hide (true) an edit mark. An entry whose photo file is missing has no buttons; the
    // calls then do nothing.
    void setEffectButtonHidden(bool hidden);
    void setCropButtonHidden(bool hidden);
    void setFrameButtonHidden(bool hidden);
    void setRenameButtonHidden(bool hidden);
    // The pixel size the size link shows ("W x H"), after a resize or crop changed it.
    void setImageSizeText(int width, int height);
    // The size text the entry shows ("W x H"); empty for an entry whose photo file is missing.
    QString getImageSizeText() const;
    // Shows a re-rendered picture of the photo, as a JPEG round trip would give it. A null pixmap changes
    // nothing.
    void setPreviewPixmap(const QPixmap &pixmap);

signals:
    void unselectThumbnail(CViewerThumbnail *thumb);
    void selectedThumbnail(CViewerThumbnail *thumb);
    void openMagickFrameWidget(CLibraryItemThumbnail *item);
    void openResizeFrameWidget(CLibraryItemThumbnail *item);
    void openCropFrameWidget(CLibraryItemThumbnail *item);
    void openFrameWidget(CLibraryItemThumbnail *item);
    void openRenameFrameWidget(CLibraryItemThumbnail *item);

public slots:
    void hovered(QString text);
    // A step of the EXIF dialog reached this entry's link: the workspace previews the entry stepped to.
    void handlerNextPrevious(CViewerThumbnail *thumb);
    void handlerPassResizeNotification(CLibraryItemThumbnail *item);
    void onClickEffectButton();
    void onClickCropButton();
    void onClickFrameButton();
    void onClickRenameButton();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The EXIF link: the dialog of this entry's photo, stepping through the entries.
    void openExifDialog();
    void buildContents();
    QPushButton *createEditButton(const QString &toolTip, const QString &objectName, const QString &icon,
                                  void (CViewerThumbnail::*slot)());
    void layOut();
    void startExifReading();
    void onExifRead(quint64 id, const CExifReadResult &result);
    void onPhotoTileDeleted();
    void cancelExifReading();
    // Selects the entry (announcing it) unless it is selected already; an edit button's first step.
    void selectForEdit();
    void openEditor(void (CViewerThumbnail::*openSignal)(CLibraryItemThumbnail *));
    static void setButtonHidden(QPushButton *button, bool hidden);

    bool m_bSelected = false;
    bool m_bHovered = false;
    QString m_strImagePath;
    int m_nPixelWidth = -1;
    int m_nPixelHeight = -1;
    QPointer<CLibraryItemThumbnail> m_item;
    QFrame *m_pFrame = nullptr;
    QLabel *m_pPictureLabel = nullptr;
    QLabel *m_pFileNameLabel = nullptr;
    QLabel *m_pEmptyLabel = nullptr;
    CLinkLable *m_pSizeLink = nullptr;
    CLinkLable *m_pExifLink = nullptr;
    QPushButton *m_pEffectButton = nullptr;
    QPushButton *m_pCropButton = nullptr;
    QPushButton *m_pFrameButton = nullptr;
    QPushButton *m_pRenameButton = nullptr;
    // The shared reader and this entry's request in it; 0 when no reading is pending.
    QPointer<CExifReader> m_exifReader;
    quint64 m_nExifRequest = 0;
};
