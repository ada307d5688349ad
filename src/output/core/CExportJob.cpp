#include "output/core/CExportJob.h"

#include "library/core/CMetadataCarrier.h"

#include "library/core/CExiv2Tool.h"
#include "model/CImageInfo.h"
#include "output/core/CExportExifWriter.h"
#include "output/core/CExportFileWriter.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportNaming.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"
#include "storage/CWorkingFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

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
    bool exifHasNoPlace = false; // EXIF data was asked for, but the format has no place for it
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

// Where the workers leave their outcomes for the calling thread, which waits for them in an event loop so
// the window stays alive meanwhile.
struct CExportJob::Mailbox
{
    QMutex mutex;
    QList<Outcome> outcomes;
    int onDisk = 0;                // workers whose photo has a file staged
    QEventLoop *waiting = nullptr; // the calling thread's loop while it waits

    // Called with the mutex held.
    void wake()
    {
        if (waiting)
            QMetaObject::invokeMethod(waiting, &QEventLoop::quit, Qt::QueuedConnection);
    }
};

namespace {

qint64 pixelCount(const QString &path)
{
    const QSize size = CPhotoReader::pixelSize(path);
    return size.isValid() ? qint64(size.width()) * size.height() : 0;
}

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// One problem of a photo: the photo, the name it was to be exported under, and what went wrong.
QString problemLine(const QString &photoName, const QString &outputName, const QString &reason)
{
    if (outputName.isEmpty())
        return QStringLiteral("%1: %2").arg(photoName, reason);
    return QStringLiteral("%1 \u2192 %2: %3").arg(photoName, outputName, reason);
}

// A writer's error begins with the file's name, which the problem line already gives.
QString withoutName(const QString &error, const QString &name)
{
    const QString prefix = name + QStringLiteral(": ");
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

// exiv2 and the metadata carrier speak of the file they worked on: the staged copy, its metadata file in a
// private folder of Working. The user knows the file only by its output name.
QString inOutputTerms(QString text, const QString &stagedPath, const QString &outputName)
{
    if (stagedPath.isEmpty())
        return text;
    text.replace(stagedPath, outputName);
    const QString working = CWorkingFiles::workingDirPath();
    if (!working.isEmpty()) {
        const QRegularExpression inWorking(QRegularExpression::escape(QDir::cleanPath(working))
                                           + QStringLiteral("/[^\\s\"':]*"));
        text.replace(inWorking, outputName);
    }
    // By name too, as in the name exiv2 gives the metadata file ("export-AbC123.exv").
    const QFileInfo staged(stagedPath);
    if (!staged.fileName().isEmpty())
        text.replace(staged.fileName(), outputName);
    if (!staged.completeBaseName().isEmpty())
        text.replace(staged.completeBaseName(), QFileInfo(outputName).completeBaseName());
    return text;
}

} // namespace

CExportJob::CExportJob(const Settings &settings)
    : m_settings(settings)
    , m_mailbox(std::make_unique<Mailbox>())
{
}

CExportJob::~CExportJob()
{
    m_pool.waitForDone();
}

void CExportJob::setOverwriteQuestion(std::function<OverwriteAnswer(const QString &)> question)
{
    m_question = std::move(question);
}

void CExportJob::setProgress(std::function<bool(int, int)> progress)
{
    m_progress = std::move(progress);
}

void CExportJob::setInWork(std::function<void(const QString &)> inWork)
{
    m_inWork = std::move(inWork);
}

void CExportJob::requestStop()
{
    m_stop = true;
    const QMutexLocker lock(&m_mailbox->mutex);
    m_mailbox->wake();
}

int CExportJob::workerCount(int wanted)
{
    return wanted > 0 ? wanted : qMax(1, QThread::idealThreadCount());
}

bool CExportJob::enterDisk()
{
    // Under the mailbox's lock: once run() has seen no photo on the disk after a stop, none gets there.
    const QMutexLocker lock(&m_mailbox->mutex);
    if (m_stop)
        return false;
    ++m_mailbox->onDisk;
    return true;
}

void CExportJob::post(const Outcome &outcome, bool leavingDisk)
{
    const QMutexLocker lock(&m_mailbox->mutex);
    m_mailbox->outcomes.append(outcome);
    if (leavingDisk)
        --m_mailbox->onDisk;
    m_mailbox->wake();
}

QList<CExportJob::Outcome> CExportJob::awaitOutcomes(bool *settled)
{
    QEventLoop loop;
    for (;;) {
        {
            const QMutexLocker lock(&m_mailbox->mutex);
            *settled = m_stop && m_mailbox->onDisk == 0;
            if (!m_mailbox->outcomes.isEmpty() || *settled) {
                m_mailbox->waiting = nullptr;
                return std::exchange(m_mailbox->outcomes, {});
            }
            m_mailbox->waiting = &loop;
        }
        // A quit posted after the check above is still queued, so exec() returns at once for it.
        loop.exec();
    }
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

void CExportJob::exportOne(const Task &task)
{
    Outcome outcome;
    outcome.index = task.index;
    const QString sourceName = QFileInfo(task.sourcePath).fileName();
    const QString outputName = QFileInfo(task.targetPath).fileName();
    const auto drop = [&] {
        outcome.dropped = true;
        post(outcome, false);
    };
    if (m_stop)
        return drop();
    QString error;
    const QImage picture = CRenderPipeline::renderFile(task.record, task.sourcePath, CRenderPipeline::FullRender, &error);
    if (picture.isNull()) {
        outcome.problems << problemLine(sourceName, outputName, error);
        return post(outcome, false);
    }
    if (m_stop)
        return drop();
    const QByteArray bytes = CExportFileWriter::encode(picture, task.encoding, sourceName, &error);
    if (bytes.isEmpty()) {
        outcome.problems << problemLine(sourceName, outputName, withoutName(error, sourceName));
        return post(outcome, false);
    }
    if (!enterDisk())
        return drop();

    QString exifProblem;
    QString exifNote; // written, with a value left out
    bool stopped = false;
    const CExportFileWriter::Finish finish = [&](const QString &stagedPath, QString *) {
        if (task.exif) {
            // A stop ends the exiv2 runs at once instead of at their time-out.
            const CExiv2Tool::StopWhen stopRuns(&m_stop);
            const CExifWriteResult written =
                CExportExifWriter::writeCarrying(stagedPath, task.sourcePath, *task.record, picture.size());
            if (!written.ok)
                exifProblem = inOutputTerms(written.message, stagedPath, outputName);
            else if (!written.message.isEmpty())
                exifNote = inOutputTerms(written.message, stagedPath, outputName);
        }
        // The last moment a stop can keep the photo out of the folder: the staged file then goes.
        stopped = m_stop;
        return !stopped;
    };
    if (!CExportFileWriter::writeChecked(bytes, task.targetPath, picture.size(), finish, &error)) {
        if (stopped) {
            outcome.dropped = true;
        } else if (exifProblem.isEmpty()) {
            outcome.problems << problemLine(sourceName, outputName, withoutName(error, outputName));
        } else {
            // A file that exiv2 left damaged (cut off by a time-out, a full disk) is never put in place.
            outcome.problems << problemLine(sourceName, outputName,
                                            QStringLiteral("not exported, because the file did not read back whole "
                                                           "after its EXIF data was written. %1")
                                                .arg(exifProblem));
        }
        return post(outcome, true);
    }
    // The picture itself came through whole: it is kept, and the user is told which photo lacks its data
    // and what exiv2 said.
    if (!exifProblem.isEmpty())
        outcome.problems << problemLine(sourceName, outputName,
                                        exifProblem + QStringLiteral(" The photo was exported without its EXIF data."));
    if (!exifNote.isEmpty())
        outcome.problems << problemLine(sourceName, outputName, exifNote);
    // Asked for, yet not there: the user hears of it rather than finding out later. A photo that held no
    // metadata (a BMP kept as a BMP) loses nothing, and nothing is said.
    if (task.exifHasNoPlace && CMetadataCarrier::holdsMetadata(task.sourcePath))
        outcome.problems << problemLine(sourceName, outputName,
                                        QStringLiteral("exported without its EXIF data: a %1 file has no place for it.")
                                            .arg(QString::fromLatin1(task.encoding.format.toUpper())));
    qCDebug(lcExport) << "exported" << sourceName;
    outcome.written = true;
    outcome.path = task.targetPath;
    post(outcome, true);
}

CExportJob::Result CExportJob::run(const QList<CExportPhoto> &photos)
{
    Result result;
    // What an earlier, stopped run left rendering ends before anything is reset under it.
    m_pool.waitForDone();
    m_mailbox->outcomes.clear();
    m_mailbox->onDisk = 0;
    m_overwriteAll = false;
    m_stop = false;

    QSet<QString> sources;
    for (const CExportPhoto &photo : photos) {
        const QString path = canonical(photo.sourcePath);
        if (!path.isEmpty())
            sources.insert(path);
    }

    const int workers = workerCount(m_settings.workers);
    m_pool.setMaxThreadCount(workers);
    m_copies.clear();
    m_copies.resize(photos.size());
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
    // The photos handed to the workers and not back yet, in the order they started.
    QList<int> inWork;
    bool allStarted = false;
    QString shownInWork;
    const auto showInWork = [&] {
        const QString name = inWork.isEmpty() || m_stop ? QString() : QFileInfo(photos[inWork.first()].sourcePath).fileName();
        if (m_inWork && name != shownInWork)
            m_inWork(name);
        shownInWork = name;
    };

    // After a stop nothing more is reported: the photos still arriving are those that were already done.
    const auto finished = [&] {
        ++done;
        if (m_progress && !m_stop && !m_progress(done, total) && done < total)
            requestStop();
    };
    // False once the export is stopped and no photo has a file on the disk any more: the photos still
    // rendering will not get there, and nothing else is waited for.
    const auto collect = [&] {
        bool settled = false;
        for (const Outcome &outcome : awaitOutcomes(&settled)) {
            --running;
            inWork.removeOne(outcome.index);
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
        // While photos are still to start, the next one is named as soon as it starts.
        if (allStarted)
            showInWork();
        return !settled;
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
            problems[i] << (notAFile.isEmpty()
                                ? problemLine(sourceName, QString(), QStringLiteral("the photo file no longer exists"))
                                : notAFile);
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
            problems[i] << problemLine(sourceName, QFileInfo(path).fileName(),
                                       QStringLiteral("files of this kind cannot be written in their own format"));
            finished();
            continue;
        }
        QString problem;
        if (!mayWrite(path, sources, &problem)) {
            if (!problem.isEmpty()) {
                problems[i] << problemLine(sourceName, QFileInfo(path).fileName(), problem);
                finished();
            }
            continue;
        }
        m_copies[i] = photo.record->clone();
        task.index = i;
        task.record = m_copies[i].get();
        task.sourcePath = photo.sourcePath;
        task.targetPath = path;
        task.encoding.quality = m_settings.quality;
        task.encoding.compression = m_settings.compression;
        task.encoding.dpiMode = photo.record->getDpiMode();
        task.exif = m_settings.preserveExif && CExportFormats::carriesExif(task.encoding.format);
        task.exifHasNoPlace = m_settings.preserveExif && !task.exif;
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
        inWork.append(task.index);
        m_pool.start([this, task] { exportOne(task); });
        showInWork();
    }
    allStarted = true;
    // The workers use only their own copies of the records, so after a stop the photos still rendering are
    // left to end on their own (the job waits for them when it goes): the caller hears of the stop at once.
    while (running > 0 && collect()) {
    }
    showInWork();

    result.writtenFiles = written.values();
    for (const QStringList &list : std::as_const(problems))
        result.problems << list;
    result.overwriteAllAnswered = m_overwriteAll;
    result.stopped = m_stop && done < total;
    return result;
}
