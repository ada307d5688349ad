#pragma once

#include "render/CPreviewSnapshot.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class CImageWatermark;
class CLibraryItemThumbnail;
class CLibraryThumbnail;
class CTextWatermark;
class CViewerThumbnail;

// The worker that keeps slow picture work off the GUI thread: it lists a folder for the import window,
// hands out a library's photo tiles to the grid, the upper strip and the list of selected photos, and
// renders the live preview of the watermark being edited. One job per run, chosen by the setter called
// before start(); results reach the GUI thread only through queued signals.
//
// Every setter takes the job's inputs as they stand (the tiles and their selected flags, the photo's record
// and the watermark, copied) and queues the job with a number of its own. Jobs run one after the other in
// the order they were given, so a job asked for from the slot that receives the end of the previous one is
// never lost; only a watermark preview replaces a preview still waiting (the newest wins). Results are
// passed on from the GUI thread, and only for tiles that still exist: a tile or library deleted while its
// job runs is skipped, and the job's finished signal comes all the same.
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
    // Drops the waiting jobs, asks the running one to stop and waits for it.
    ~CImageLoaderThread() override;

    void setImportFolder(const QString &folder);
    // mode is LibraryThumbnails, UpperStrip or SelectedItems.
    void setLibrary(CLibraryThumbnail *library, int mode);
    void setImageWatermarkJob(CViewerThumbnail *viewer, CImageWatermark *watermark);
    void setTextWatermarkJob(CViewerThumbnail *viewer, CTextWatermark *watermark);
    // The size the watermark previews are shown at; they are rendered no larger. Empty: full size.
    void setPreviewSize(const QSize &size) { m_previewSize = size; }
    // True while a job runs or waits.
    bool isLoading() const;
    // Starts the first waiting job unless one runs; the others follow on their own. (Hides QThread::start,
    // which would do nothing while a job runs.)
    void start(QThread::Priority priority = QThread::InheritPriority);
    // Drops the waiting jobs and asks the running one to stop early; its finished signal still comes.
    void stopJobs();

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
    // After the finished signal of a job that met photos it could not read (shown as placeholders), one
    // sentence per photo.
    void photosNotLoaded(QStringList messages);

    // From the worker to this object on the GUI thread; not for other receivers.
    void workerPicture(quint64 job, int index, QString path, QImage image, QString error, bool exists);
    void workerTile(quint64 job, int index);
    void workerDone(quint64 job);

protected:
    void run() override;

private slots:
    void passPicture(quint64 job, int index, QString path, QImage image, QString error, bool exists);
    void passTile(quint64 job, int index);
    void finishJob(quint64 job);

private:
    struct TileValues {
        QPointer<CLibraryItemThumbnail> tile;
        QString photoPath;
        QString thumbnailPath;
        bool needsPicture = false;
        bool selected = false;
    };
    struct Job {
        quint64 id = 0;
        int mode = Idle;
        QString folder;
        // Read on the GUI thread only; the worker goes by hasLibrary.
        QPointer<CLibraryThumbnail> library;
        bool hasLibrary = false;
        QList<TileValues> tiles;
        QPointer<CViewerThumbnail> viewer;
        std::shared_ptr<CPreviewSnapshot> preview;
    };

    void queue(Job job);
    void startNext();
    bool cancelled(quint64 job) const { return m_cancelledBelow.load() > job; }
    void loadImportFolder(const Job &job);
    void loadThumbnailsFromLibrary(const Job &job);
    void handOutTiles(const Job &job, bool selectedOnly);
    void renderPreview(const Job &job);
    void queuePreview(int mode, CViewerThumbnail *viewer, const CWatermark *watermark);
    QSize m_previewSize;

    QList<Job> m_pending;
    // Written on the GUI thread only while no run is under way; read by the run.
    Job m_current;
    bool m_running = false;
    // What the running job could not read; GUI thread only.
    QStringList m_messages;
    quint64 m_nextId = 1;
    // Jobs numbered below this stop early.
    std::atomic<quint64> m_cancelledBelow{0};
    QThread::Priority m_priority = QThread::InheritPriority;
};
