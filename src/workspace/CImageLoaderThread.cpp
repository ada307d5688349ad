/*
 * Passes each job from the GUI thread to the worker and its results back. The setters queue a Job,
 * startNext makes the first one m_current and starts the thread, and run does the slow part and
 * emits the worker signals. The queued slots turn these into the public signals, and finishJob
 * starts the next job. m_current needs no lock because it is replaced only after the previous run
 * has returned; m_cancelledBelow is atomic because it changes during a run.
 */
#include "workspace/CImageLoaderThread.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "workspace/core/CImportFolderListing.h"
#include "workspace/core/CThumbnailReader.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcImageLoaderThread, "pelicanstone.workspace", QtWarningMsg)

namespace {
constexpr unsigned long StripPauseMs = 10;
} // namespace

CImageLoaderThread::CImageLoaderThread()
{
    // This object lives on the GUI thread: the worker's signals to it are queued there, in emission order.
    connect(this, &CImageLoaderThread::workerPicture, this, &CImageLoaderThread::passPicture, Qt::QueuedConnection);
    connect(this, &CImageLoaderThread::workerTile, this, &CImageLoaderThread::passTile, Qt::QueuedConnection);
    // The end has to arrive after the job's last picture or tile: finishJob takes the collected
    // messages and lets m_current be replaced.
    connect(this, &CImageLoaderThread::workerDone, this, &CImageLoaderThread::finishJob, Qt::QueuedConnection);
}

CImageLoaderThread::~CImageLoaderThread()
{
    // The stop comes first so that the wait is cut short, and the wait is needed because run reads
    // members that are about to be destroyed.
    stopJobs();
    wait();
}

void CImageLoaderThread::stopJobs()
{
    m_pending.clear();
    // m_nextId is the number the next job will get, so this cancels the jobs numbered so far and
    // none queued later. After jobs 1 to 3 it is 4: job 3 stops, job 4 runs.
    m_cancelledBelow.store(m_nextId);
}

bool CImageLoaderThread::isLoading() const
{
    // m_running stays true until finishJob has run, so results still on their way to the GUI
    // thread count as loading.
    return m_running || !m_pending.isEmpty();
}

void CImageLoaderThread::queue(Job job)
{
    job.id = m_nextId++;
    m_pending.append(std::move(job));
}

void CImageLoaderThread::setImportFolder(const QString &folder)
{
    Job job;
    job.mode = ImportFolder;
    job.folder = folder;
    queue(std::move(job));
}

void CImageLoaderThread::setLibrary(CLibraryThumbnail *library, int mode)
{
    Job job;
    job.mode = mode;
    job.library = library;
    job.hasLibrary = library != nullptr;
    if (library && (mode == LibraryThumbnails || mode == UpperStrip || mode == SelectedItems)) {
        const QList<CLibraryItemThumbnail *> tiles = library->getLibraryItemThumbnailList();
        job.tiles.reserve(tiles.size());
        for (CLibraryItemThumbnail *tile : tiles) {
            // Skipped entries leave no gap, so the index sent by the worker refers to job.tiles
            // and not to the library's own list.
            if (!tile)
                continue;
            TileValues values;
            values.tile = tile;
            values.photoPath = tile->getImagePath();
            values.thumbnailPath = tile->getThumbnailPath();
            // The flags and paths are read here because the worker must not touch the tiles; later
            // changes to a tile do not reach this job.
            values.needsPicture = !tile->hasImage();
            values.selected = tile->isSelected();
            job.tiles.append(values);
        }
    }
    queue(std::move(job));
}

void CImageLoaderThread::queuePreview(int mode, CViewerThumbnail *viewer, const CWatermark *watermark)
{
    // A preview still waiting shows something already out of date: the new one takes its place.
    m_pending.removeIf([](const Job &job) { return job.mode == ApplyImageWatermark || job.mode == ApplyTextWatermark; });
    Job job;
    job.mode = mode;
    job.viewer = viewer;
    CLibraryItemThumbnail *tile = viewer ? viewer->getLibItemThumbnail() : nullptr;
    // With a null viewer the job still runs, on an empty path and no record, but passPicture drops
    // its result.
    job.preview = std::make_shared<CPreviewSnapshot>(viewer ? viewer->getImagePath() : QString(),
                                                     tile ? tile->getImageInfo() : nullptr, watermark);
    job.preview->setMaxSize(m_previewSize);
    queue(std::move(job));
}

void CImageLoaderThread::setImageWatermarkJob(CViewerThumbnail *viewer, CImageWatermark *watermark)
{
    queuePreview(ApplyImageWatermark, viewer, watermark);
}

void CImageLoaderThread::setTextWatermarkJob(CViewerThumbnail *viewer, CTextWatermark *watermark)
{
    queuePreview(ApplyTextWatermark, viewer, watermark);
}

void CImageLoaderThread::start(QThread::Priority priority)
{
    // Kept for the jobs that finishJob starts later without a call from outside.
    m_priority = priority;
    startNext();
}

void CImageLoaderThread::startNext()
{
    // The test is on m_running and not on the thread's own state: the thread may have ended while
    // its queued results still need m_current.
    if (m_running || m_pending.isEmpty())
        return;
    // The last run has sent its end already; let it return before its inputs are replaced.
    QThread::wait();
    m_current = m_pending.takeFirst();
    m_running = true;
    QThread::start(m_priority);
}

// ---- worker thread ----

void CImageLoaderThread::run()
{
    const Job &job = m_current;
    switch (job.mode) {
    case ImportFolder:
        loadImportFolder(job);
        break;
    case LibraryThumbnails:
        loadThumbnailsFromLibrary(job);
        break;
    case UpperStrip:
        handOutTiles(job, false);
        break;
    case SelectedItems:
        handOutTiles(job, true);
        break;
    case ApplyImageWatermark:
    case ApplyTextWatermark:
        renderPreview(job);
        break;
    default:
        break;
    }
    // Sent for cancelled jobs and unknown modes too; without it m_running would stay true and the
    // queue would stand still.
    emit workerDone(job.id);
}

void CImageLoaderThread::loadImportFolder(const Job &job)
{
    const QStringList files = CImportFolderListing::pictureFiles(job.folder);
    // The index is the file's place in the listing, from which passPicture works out the row and
    // column.
    CThumbnailReader::mapInOrder(
        int(files.size()), [&files](int i) { return CThumbnailReader::read(files.at(i)); },
        [this, &job, &files](int i, const CThumbnailReader::Result &result) {
            emit workerPicture(job.id, i, files.at(i), result.image, result.error, result.exists);
        },
        [this, &job] { return cancelled(job.id); });
}

void CImageLoaderThread::loadThumbnailsFromLibrary(const Job &job)
{
    // Returning early still leads to workerDone in run, so a job without a library reports its end
    // as well.
    if (!job.hasLibrary) {
        qCDebug(lcImageLoaderThread) << "CImageLoaderThread::loadThumbnailsFromLibrary: CLibraryThumbnail m_Library is NULL";
        return;
    }
    CThumbnailReader::mapInOrder(
        int(job.tiles.size()),
        [&job](int i) {
            const TileValues &values = job.tiles.at(i);
            // A tile that has its picture gets an empty result, which is still reported so that
            // passPicture announces the tile.
            return values.needsPicture ? CThumbnailReader::readThumbnail(values.thumbnailPath, values.photoPath)
                                       : CThumbnailReader::Result();
        },
        [this, &job](int i, const CThumbnailReader::Result &result) {
            emit workerPicture(job.id, i, QString(), result.image, result.error, result.exists);
        },
        [this, &job] { return cancelled(job.id); });
}

void CImageLoaderThread::handOutTiles(const Job &job, bool selectedOnly)
{
    if (!job.hasLibrary) {
        qCDebug(lcImageLoaderThread) << (selectedOnly ? "CImageLoaderThread::loadThumbnailOfSelectItems: CLibraryThumbnail m_Library is NULL"
                                  : "CImageLoaderThread::loadThumbnailOnUpperStrip: CLibraryThumbnail m_Library is NULL");
        return;
    }
    // The stop is checked before each tile, so it takes effect after one pause at most.
    for (int i = 0; i < job.tiles.size() && !cancelled(job.id); ++i) {
        if (selectedOnly && !job.tiles.at(i).selected)
            continue;
        emit workerTile(job.id, i);
        // The GUI thread builds one entry per tile: a short pause lets it add them gradually.
        msleep(StripPauseMs);
    }
}

void CImageLoaderThread::renderPreview(const Job &job)
{
    QString error;
    const QImage image = job.preview ? job.preview->render(&error) : QImage();
    emit workerPicture(job.id, 0, QString(), image, error, true);
}

// ---- GUI thread ----

void CImageLoaderThread::passPicture(quint64 job, int index, QString path, QImage image, QString error, bool exists)
{
    if (job != m_current.id)
        return;
    switch (m_current.mode) {
    case ImportFolder:
        if (!error.isEmpty())
            m_messages.append(error);
        // A file that went away during the listing leaves its cell empty.
        if (exists)
            emit addImage(path, image, CImportFolderListing::rowOf(index), CImportFolderListing::columnOf(index));
        return;
    case LibraryThumbnails: {
        if (index < 0 || index >= m_current.tiles.size())
            return;
        const QPointer<CLibraryItemThumbnail> tile = m_current.tiles.at(index).tile;
        // If the library is gone the limit rises to just above this job: for job 5 it becomes 6,
        // which stops 5 and leaves 6 to run. max keeps a higher limit set by stopJobs.
        if (tile.isNull() || m_current.library.isNull()) {
            // The library or the photo went while its job ran: nothing left to show, so stop reading.
            if (m_current.library.isNull())
                m_cancelledBelow.store(std::max(m_cancelledBelow.load(), job + 1));
            return;
        }
        if (m_current.tiles.at(index).needsPicture) {
            if (image.isNull()) {
                m_messages.append(error);
                image = CThumbnailReader::placeholder();
            }
            // Set before the signal, so that a receiver finds the tile with its picture or the
            // placeholder.
            tile->setImage(image);
        }
        // The zeros are no position; they select the overload with three arguments, which sets
        // these tiles apart from those of the upper strip.
        emit addThumnail(tile.data(), 0, 0);
        return;
    }
    case ApplyImageWatermark:
    case ApplyTextWatermark:
        // A preview of a photo whose entry is gone is of no use to anyone.
        if (!m_current.viewer.isNull())
            emit appliedImage(QPixmap::fromImage(image));
        return;
    default:
        return;
    }
}

void CImageLoaderThread::passTile(quint64 job, int index)
{
    if (job != m_current.id || index < 0 || index >= m_current.tiles.size())
        return;
    const QPointer<CLibraryItemThumbnail> tile = m_current.tiles.at(index).tile;
    if (tile.isNull())
        return;
    if (m_current.mode == UpperStrip)
        emit addThumnail(tile.data());
    else if (m_current.mode == SelectedItems)
        emit addThumnailForSelectedImage(tile.data());
}

void CImageLoaderThread::finishJob(quint64 job)
{
    if (job != m_current.id)
        return;
    // Cleared before the signals so that a receiver may call start() at once. That call can
    // replace m_current, which is why the mode and the messages are copied first.
    m_running = false;
    const int mode = m_current.mode;
    const QStringList messages = m_messages;
    m_messages.clear();
    // A receiver may ask for the next job from here: it queues behind those already waiting.
    switch (mode) {
    case ImportFolder:
        emit isImportFinished();
        break;
    case LibraryThumbnails:
        emit isLibraryThumbFinished();
        break;
    case UpperStrip:
        emit isUpperStripLoadingFinished();
        break;
    case SelectedItems:
        emit isViewerThumbnailLoadingFinished();
        break;
    // The previews have no finished signal; appliedImage is all they send.
    default:
        break;
    }
    if (!messages.isEmpty())
        emit photosNotLoaded(messages);
    // Does nothing if a receiver has already started the next job.
    startNext();
}
