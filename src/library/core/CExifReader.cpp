#include "library/core/CExifReader.h"

#include "library/core/CExiv2Tool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {
// exiv2's exit codes for a file it opened but found no EXIF in, and for a file it could not open.
constexpr int NoExifExitCode = 253;
constexpr int OpenFailedExitCode = 255;

QString absolutePath(const QString &photoPath)
{
    return QFileInfo(photoPath).absoluteFilePath();
}
} // namespace

CExifReader::CExifReader(int maxRunning, QObject *parent)
    : QObject(parent)
    , m_maxRunning(maxRunning > 0 ? maxRunning : qMax(1, QThread::idealThreadCount()))
{
    qRegisterMetaType<CExifReadResult>();
}

CExifReader::~CExifReader()
{
    // The processes are children and die with the reader; none of their signals may reach a half-destroyed one.
    for (auto it = m_running.cbegin(); it != m_running.cend(); ++it) {
        it.key()->disconnect(this);
        it.key()->kill();
    }
}

CExifReader *CExifReader::shared()
{
    static QPointer<CExifReader> reader;
    if (!reader)
        reader = new CExifReader(0, QCoreApplication::instance());
    return reader;
}

void CExifReader::read(RequestId id, const QString &photoPath)
{
    const bool breaksLines = photoPath.contains(QLatin1Char('\n')) || photoPath.contains(QLatin1Char('\r'));
    m_queue.enqueue(Request{id, photoPath, breaksLines});
    scheduleStart();
}

void CExifReader::cancel(RequestId id)
{
    auto hasId = [id](const Request &request) { return request.id == id; };
    m_queue.removeIf(hasId);
    m_outbox.removeIf([id](const QPair<RequestId, CExifReadResult> &result) { return result.first == id; });
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->requests.removeIf(hasId) > 0 && it->requests.isEmpty()) {
            // Nobody waits for this run any more. It keeps its place in the bound until the process has ended.
            it.key()->kill();
        }
    }
}

void CExifReader::scheduleStart()
{
    if (m_startScheduled)
        return;
    m_startScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_startScheduled = false;
        startQueued();
    });
}

void CExifReader::startQueued()
{
    while (m_running.size() < m_maxRunning && !m_queue.isEmpty())
        start(takeBatch());
    deliverOutbox();
}

QList<CExifReader::Request> CExifReader::takeBatch()
{
    // Share the queue evenly among the free runs, so a few photos still run side by side.
    const int freeRuns = m_maxRunning - m_running.size();
    const int size = qBound(1, (m_queue.size() + freeRuns - 1) / freeRuns, m_maxBatch);
    QList<Request> batch{m_queue.dequeue()};
    if (batch.first().alone)
        return batch;
    while (batch.size() < size && !m_queue.isEmpty() && !m_queue.head().alone)
        batch.append(m_queue.dequeue());
    return batch;
}

void CExifReader::start(const QList<Request> &batch)
{
    Run run;
    for (const Request &request : batch) {
        if (request.photoPath.isEmpty() || !QFileInfo(request.photoPath).isFile()) {
            post(request, QFileInfo(request.photoPath).isDir() && !request.photoPath.isEmpty()
                              ? CExifReadResult::failed(request.photoPath, tr("it is a folder, not a photo."))
                              : CExifReadResult::fileMissing(request.photoPath));
            continue;
        }
        run.requests.append(request);
        const QString path = absolutePath(request.photoPath);
        if (!run.paths.contains(path))
            run.paths.append(path);
    }
    if (run.requests.isEmpty())
        return;
    const QString program = CExiv2Tool::program();
    if (program.isEmpty()) {
        for (const Request &request : std::as_const(run.requests))
            post(request, CExifReadResult::toolMissing(request.photoPath));
        return;
    }

    // An argument list, never a command line: no name is split or interpreted. "--" and the absolute paths
    // keep a file named like an option ("-pa.jpg") from being read as one.
    launch(run, QStringList{QStringLiteral("--")} + run.paths);
}

void CExifReader::launch(const Run &run, const QStringList &arguments)
{
    const QString program = CExiv2Tool::program();
    auto *process = new QProcess(this);
    m_running.insert(process, run);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus exitStatus) {
        onFinished(process, exitCode, exitStatus);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFailedToStart(process);
    });
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, process] {
        auto it = m_running.find(process);
        if (it == m_running.end())
            return;
        it->timedOut = true;
        process->kill();
    });
    timer->start(m_timeoutMs);

    process->setProcessEnvironment(CExiv2Tool::environment());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments(arguments);
    process->start(QIODevice::ReadOnly);
}

void CExifReader::onFinished(QProcess *process, int exitCode, QProcess::ExitStatus exitStatus)
{
    const auto it = m_running.constFind(process);
    if (it == m_running.cend())
        return;
    Run run = *it;
    if (run.readingTags) {
        // Tags that could not be listed only leave their fields empty; the summary still counts.
        const bool listed = !run.timedOut && exitStatus == QProcess::NormalExit;
        const QByteArray tags = listed ? process->readAllStandardOutput() : QByteArray();
        // The summary pass ended well, or there would be no tag pass.
        run.timedOut = false;
        finish(run, tags);
        endRun(process);
        return;
    }
    run.summary = process->readAllStandardOutput();
    run.errors = process->readAllStandardError();
    run.exitCode = exitCode;
    run.exitStatus = exitStatus;
    endRun(process);
    if (run.requests.isEmpty())
        return;
    const bool summaryRead = !run.timedOut && exitStatus == QProcess::NormalExit
        && (run.paths.size() > 1 || exitCode == 0);
    if (!summaryRead) {
        finish(run, QByteArray());
        return;
    }
    // exiv2 0.27's summary leaves out the pixel size, artist, lens, rating, label and serial number: a second
    // pass lists exactly those tags, for the same photos.
    run.readingTags = true;
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-Pkt")};
    for (const QString &key : CExifSummary::tagKeys())
        arguments << QStringLiteral("-K") << key;
    launch(run, arguments + QStringList{QStringLiteral("--")} + run.paths);
}

void CExifReader::onFailedToStart(QProcess *process)
{
    const auto it = m_running.constFind(process);
    if (it == m_running.cend())
        return;
    if (it->readingTags) {
        // The summary was read; only the tags it leaves out stay empty.
        const Run run = *it;
        finish(run, QByteArray());
        endRun(process);
        return;
    }
    // The program vanished between the search and the start, or is not executable.
    const bool programThere = QFileInfo(process->program()).exists();
    for (const Request &request : std::as_const(it->requests)) {
        post(request, programThere ? CExifReadResult::failed(request.photoPath, process->errorString())
                                   : CExifReadResult::toolMissing(request.photoPath));
    }
    endRun(process);
}

void CExifReader::finish(const Run &run, const QByteArray &tags)
{
    if (run.paths.size() == 1)
        finishSingle(run, tags);
    else
        finishShared(run, tags);
}

void CExifReader::finishSingle(const Run &run, const QByteArray &tags)
{
    const QString reason = CExiv2Tool::wholeReport(run.errors);
    for (const Request &request : run.requests) {
        const QString &path = request.photoPath;
        if (run.timedOut)
            post(request, CExifReadResult::failed(path, tr("exiv2 did not finish within %1 seconds.")
                                                            .arg(m_timeoutMs / 1000.0)));
        else if (run.exitStatus != QProcess::NormalExit)
            post(request, CExifReadResult::failed(path, tr("exiv2 stopped unexpectedly.")));
        else if (run.exitCode == 0) {
            CExifSummary summary(QString::fromUtf8(run.summary));
            summary.addTags(QString::fromUtf8(tags));
            post(request, CExifReadResult::read(path, summary));
        } else if (run.exitCode == NoExifExitCode)
            post(request, CExifReadResult::noExif(path));
        else if (run.exitCode == OpenFailedExitCode && !QFileInfo(path).isFile())
            post(request, CExifReadResult::fileMissing(path));
        else
            post(request, CExifReadResult::failed(path, reason.isEmpty() ? tr("exiv2 ended with code %1.").arg(run.exitCode)
                                                                         : reason));
    }
}

void CExifReader::finishShared(const Run &run, const QByteArray &tags)
{
    // After a hang or a crash no photo of the run can be trusted; a photo that printed nothing failed in some
    // way. Either is read again alone, where exiv2's exit code tells exactly what happened to it.
    QList<Request> retry;
    if (run.timedOut || run.exitStatus != QProcess::NormalExit) {
        retry = run.requests;
    } else {
        QHash<QString, CExifSummary> summaries = CExifSummary::perFile(run.summary, run.paths);
        const QHash<QString, QByteArray> listings = CExifSummary::textPerFile(tags, run.paths);
        for (const Request &request : run.requests) {
            const QString path = absolutePath(request.photoPath);
            const auto summary = summaries.find(path);
            if (summary == summaries.end()) {
                retry.append(request);
                continue;
            }
            summary->addTags(QString::fromUtf8(listings.value(path)));
            if (summary->hasExif())
                post(request, CExifReadResult::read(request.photoPath, *summary));
            else
                post(request, CExifReadResult::noExif(request.photoPath));
        }
    }
    for (auto it = retry.crbegin(); it != retry.crend(); ++it) {
        Request alone = *it;
        alone.alone = true;
        m_queue.prepend(alone);
    }
}

void CExifReader::endRun(QProcess *process)
{
    m_running.remove(process);
    process->disconnect(this);
    process->deleteLater();
    // Results go out and the next runs start from the event loop, not from inside this process's signal: a
    // receiver may even delete the reader.
    scheduleStart();
}

void CExifReader::post(const Request &request, const CExifReadResult &result)
{
    m_outbox.enqueue({request.id, result});
}

void CExifReader::deliverOutbox()
{
    QPointer<CExifReader> alive(this);
    while (alive && !m_outbox.isEmpty()) {
        const QPair<RequestId, CExifReadResult> result = m_outbox.dequeue();
        emit exifRead(result.first, result.second);
    }
}
