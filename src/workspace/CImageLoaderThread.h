#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QThread>

class CImageWatermark;
class CLibraryItemThumbnail;
class CLibraryThumbnail;
class CTextWatermark;
class CViewerThumbnail;

// The worker that keeps slow picture work off the GUI thread: it lists a folder for the import window,
// hands out a library's photo tiles to the grid, the upper strip and the list of selected photos, and
// renders the live preview of the watermark being edited. One job per run, chosen by the setter called
// before start(); results reach the GUI thread only through queued signals.
class CImageLoaderThread : public QThread
{
    Q_OBJECT
public:
    enum LoaderMode {
        ImportFolder = 0,
        LibraryThumbnails = 1,
        UpperStrip = 2,
        SelectedItems = 3,
        ApplyImageWatermark = 4,
        ApplyTextWatermark = 5,
        Idle = 6,
    };

    CImageLoaderThread();
    ~CImageLoaderThread() override;

    void setImportFolder(const QString &folder);
    // mode is LibraryThumbnails, UpperStrip or SelectedItems.
    void setLibrary(CLibraryThumbnail *library, int mode);
    void setImageWatermarkJob(CViewerThumbnail *viewer, CImageWatermark *watermark);
    void setTextWatermarkJob(CViewerThumbnail *viewer, CTextWatermark *watermark);
    bool isLoading() const;

signals:
    void addImage(QString imagePath, QImage image, int row, int column);
    void addThumnail(CLibraryItemThumbnail *thumbnail, int row, int column);
    void addThumnail(CLibraryItemThumbnail *thumbnail);
    void addThumnailForSelectedImage(CLibraryItemThumbnail *thumbnail);
    void isImportFinished();
    void isLibraryThumbFinished();
    void isUpperStripLoadingFinished();
    void isViewerThumbnailLoadingFinished();
    void updateTextWatermark(QString strBase64);
    void updateImageWatermark(QString strBase64);
    void appliedImage(QPixmap);

protected:
    void run() override;
};
