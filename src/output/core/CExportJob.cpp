#include "output/core/CExportJob.h"

#include "model/CImageInfo.h"
#include "output/core/CExportExifWriter.h"
#include "output/core/CExportFileWriter.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportNaming.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcExport, "pelicanstone.export", QtWarningMsg)

struct CExportJob::Task
{
    int index = 0;
    const CImageInfo *record = nullptr; // a copy taken on the calling thread, private to this task
    QString sourcePath;
    QString targetPath;
    CExportFileWriter::Encoding encoding;
    bool exif = false;
    qint64 pixels = 0; // the photo file's pixel count: what decoding it costs
};

struct CExportJob::Outcome
{
    int index = 0;
    bool written = false;
    bool dropped = false; // stopped before it was finished
    QString path;
    QStringList problems;
};

namespace {

// Where the workers leave their outcomes for the calling thread, which waits for them in an event loop so
// the window stays alive meanwhile.
template<typename Outcome>
class Mailbox
{
public:
    void post(const Outcome &outcome)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_outcomes.append(outcome);
        }
        QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    // The outcomes that arrived, waiting in the event loop until there is at least one.
    QList<Outcome> collect()
    {
        for (;;) {
            {
                QMutexLocker lock(&m_mutex);
                if (!m_outcomes.isEmpty())
                    return std::exchange(m_outcomes, {});
            }
            // A quit posted after the check above is still queued, so exec() returns at once for it.
            m_loop.exec();
        }
    }

private:
    QMutex m_mutex;
    QList<Outcome> m_outcomes;
    QEventLoop m_loop;
};

qint64 pixelCount(const QString &path)
{
    const QSize size = CPhotoReader::pixelSize(path);
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

CExportJob::CExportJob(const Settings &settings)
    : m_settings(settings)
{
}

void CExportJob::setOverwriteQuestion(std::function<OverwriteAnswer(const QString &)> question)
{
    m_question = std::move(question);
}

void CExportJob::setProgress(std::function<bool(int, int)> progress)
{
    m_progress = std::move(progress);
}

void CExportJob::requestStop()
{
    m_stop = true;
}

int CExportJob::workerCount(int wanted)
{
    return wanted > 0 ? wanted : qMax(1, QThread::idealThreadCount());
}

bool CExportJob::mayWrite(const QString &path, const QSet<QString> &sources, QString *problem)
{
    const QFileInfo target(path);
    if (!target.exists() && !target.isSymLink())
        return true;
    if (target.isDir()) {
        *problem = QStringLiteral("a folder of that name is in the way");
        return false;
    }
    // Exporting into the photos' own folder can name an output exactly like a photo (the same extension,
    // or the photo's own format): that photo is never replaced, whatever the overwrite choices say.
    if (sources.contains(canonical(path))) {
        *problem = QStringLiteral("not exported, because \"%1\" is a photo being exported and is never replaced")
                       .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (m_settings.overwriteExisting || m_overwriteAll)
        return true;
    const OverwriteAnswer answer = m_question ? m_question(path) : Skip;
    if (answer == OverwriteAll)
        m_overwriteAll = true;
    return answer != Skip;
}

CExportJob::Outcome CExportJob::exportOne(const Task &task, const std::atomic_bool &stop)
{
    Outcome outcome;
    outcome.index = task.index;
    const QString sourceName = QFileInfo(task.sourcePath).fileName();
    if (stop) {
        outcome.dropped = true;
        return outcome;
    }
    QString error;
    const QImage picture = CRenderPipeline::renderFile(task.record, task.sourcePath, CRenderPipeline::FullRender, &error);
    if (picture.isNull()) {
        outcome.problems << QStringLiteral("%1: %2").arg(sourceName, error);
        return outcome;
    }
    if (stop) {
        outcome.dropped = true;
        return outcome;
    }
    const QByteArray bytes = CExportFileWriter::encode(picture, task.encoding, sourceName, &error);
    if (bytes.isEmpty()) {
        outcome.problems << error;
        return outcome;
    }
    CExportFileWriter::Finish addExif;
    QString exifProblem;
    if (task.exif) {
        addExif = [&](const QString &stagedPath, QString *) {
            const CExifWriteResult written =
                CExportExifWriter::writeCarrying(stagedPath, task.sourcePath, *task.record, picture.size());
            if (!written.ok)
                exifProblem = written.message;
            return true;
        };
    }
    if (!CExportFileWriter::writeChecked(bytes, task.targetPath, picture.size(), addExif, &error)) {
        // A file that exiv2 left damaged (cut off by a time-out, a full disk) is never put in place.
        outcome.problems << (exifProblem.isEmpty()
                                 ? QStringLiteral("%1: %2").arg(sourceName, error)
                                 : QStringLiteral("%1: not exported, because the file did not read back whole after "
                                                  "its EXIF data was written. %2")
                                       .arg(sourceName, exifProblem));
        return outcome;
    }
    // The picture itself came through whole: it is kept, and the user is told which photo lacks its data
    // and what exiv2 said.
    if (!exifProblem.isEmpty())
        outcome.problems << exifProblem + QStringLiteral(" The photo was exported without its EXIF data.");
    qCDebug(lcExport) << "exported" << sourceName;
    outcome.written = true;
    outcome.path = task.targetPath;
    return outcome;
}

CExportJob::Result CExportJob::run(const QList<CExportPhoto> &photos)
{
    Result result;
    m_overwriteAll = false;
    m_stop = false;

    QSet<QString> sources;
    for (const CExportPhoto &photo : photos) {
        const QString path = canonical(photo.sourcePath);
        if (!path.isEmpty())
            sources.insert(path);
    }

    const int workers = workerCount(m_settings.workers);
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    Mailbox<Outcome> mailbox;
    std::vector<std::unique_ptr<CImageInfo>> copies(photos.size());
    QMap<int, QString> written;
    QMap<int, QStringList> problems;
    const int total = int(photos.size());
    // Two photos of the same name (from two libraries, or "A.JPG" and "a.jpg") both arrive instead of the
    // second replacing the first. A name is taken as soon as it is given, whether the photo is then written
    // or skipped, so each photo's name depends only on the photos before it.
    CExportNaming::TakenNames takenNames;
    takenNames.reserve(total);
    int done = 0;
    int running = 0;

    // After a stop nothing more is reported: the photos still arriving are those that were already done.
    const auto finished = [&] {
        ++done;
        if (m_progress && !m_stop && !m_progress(done, total) && done < total)
            requestStop();
    };
    const auto collect = [&] {
        for (const Outcome &outcome : mailbox.collect()) {
            --running;
            if (!outcome.problems.isEmpty())
                problems[outcome.index] << outcome.problems;
            if (outcome.dropped)
                continue;
            if (outcome.written) {
                written[outcome.index] = outcome.path;
                photos[outcome.index].record->setProcessedFilePath(outcome.path);
            }
            finished();
        }
    };

    // Every photo is named and its overwrite question answered in photo order first; the photos then start
    // largest first, so the largest is not left to run alone at the end while the other workers idle.
    QList<Task> tasks;
    tasks.reserve(total);
    for (int i = 0; i < total && !m_stop; ++i) {
        const CExportPhoto &photo = photos[i];
        if (!photo.record)
            continue;
        const QString sourceName = QFileInfo(photo.sourcePath).fileName();
        if (!QFileInfo(photo.sourcePath).isFile()) {
            // A path that is there but is no regular file (a folder, a pipe) is named for what it is.
            const QString notAFile = CPhotoReader::notAFileReason(photo.sourcePath);
            problems[i] << (notAFile.isEmpty() ? QStringLiteral("%1: the photo file no longer exists").arg(sourceName) : notAFile);
            finished();
            continue;
        }
        const QString extension = m_settings.format == CExportFormats::KeepOriginal
            ? (QFileInfo(photo.sourcePath).suffix().isEmpty() ? QString() : u'.' + QFileInfo(photo.sourcePath).suffix())
            : CExportFormats::extension(m_settings.format);
        const QString path = QDir(m_settings.folder).filePath(CExportNaming::distinctFileName(
            CExportNaming::outputFileName(*photo.record, photo.sourcePath, extension), &takenNames));
        Task task;
        task.encoding.format = CExportFormats::writerFormat(m_settings.format, path);
        if (task.encoding.format.isEmpty()) {
            problems[i] << QStringLiteral("%1: files of this kind cannot be written in their own format").arg(sourceName);
            finished();
            continue;
        }
        QString problem;
        if (!mayWrite(path, sources, &problem)) {
            if (!problem.isEmpty()) {
                problems[i] << QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), problem);
                finished();
            }
            continue;
        }
        copies[i] = photo.record->clone();
        task.index = i;
        task.record = copies[i].get();
        task.sourcePath = photo.sourcePath;
        task.targetPath = path;
        task.encoding.quality = m_settings.quality;
        task.encoding.compression = m_settings.compression;
        task.encoding.dpiMode = photo.record->getDpiMode();
        task.exif = m_settings.preserveExif && CExportFormats::carriesExif(task.encoding.format);
        task.pixels = pixelCount(photo.sourcePath);
        tasks.append(task);
    }
    std::stable_sort(tasks.begin(), tasks.end(), [](const Task &a, const Task &b) { return a.pixels > b.pixels; });

    // After a stop (Cancel, or a question on screen when the user stopped) no further photo starts.
    for (const Task &task : std::as_const(tasks)) {
        while (running >= workers && !m_stop)
            collect();
        if (m_stop)
            break;
        ++running;
        pool.start([this, task, &mailbox] { mailbox.post(exportOne(task, m_stop)); });
    }
    // Every worker hands its photo back before the job ends: nothing outlives the caller's records.
    while (running > 0)
        collect();
    pool.waitForDone();

    result.writtenFiles = written.values();
    for (const QStringList &list : std::as_const(problems))
        result.problems << list;
    result.overwriteAllAnswered = m_overwriteAll;
    result.stopped = m_stop && done < total;
    return result;
}
