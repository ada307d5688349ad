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

// exiv2 names the file on one line and gives the reason on the next ("Exiv2 exception in print action for
// file ...:" then "Failed to read input data"): the whole message is kept, its lines joined, so the reason
// is never cut off. A runaway output is bounded.
QString wholeMessage(const QByteArray &text)
{
    constexpr int MaxMessageChars = 2000;
    QStringList lines;
    for (const QString &line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    QString message = lines.join(QLatin1Char(' '));
    if (message.size() > MaxMessageChars)
        message = message.left(MaxMessageChars) + QStringLiteral("...");
    return message;
}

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
    // An argument list, never a command line: no name is split or interpreted. "--" and the absolute paths
    // keep a file named like an option ("-pa.jpg") from being read as one.
    process->setArguments(QStringList{QStringLiteral("--")} + run.paths);
    process->start(QIODevice::ReadOnly);
}

void CExifReader::onFinished(QProcess *process, int exitCode, QProcess::ExitStatus exitStatus)
{
    const auto it = m_running.constFind(process);
    if (it == m_running.cend())
        return;
    const Run run = *it;
    if (run.paths.size() == 1)
        finishSingle(process, run, exitCode, exitStatus);
    else
        finishShared(process, run, exitStatus);
    endRun(process);
}

void CExifReader::onFailedToStart(QProcess *process)
{
    const auto it = m_running.constFind(process);
    if (it == m_running.cend())
        return;
    // The program vanished between the search and the start, or is not executable.
    const bool programThere = QFileInfo(process->program()).exists();
    for (const Request &request : std::as_const(it->requests)) {
        post(request, programThere ? CExifReadResult::failed(request.photoPath, process->errorString())
                                   : CExifReadResult::toolMissing(request.photoPath));
    }
    endRun(process);
}

void CExifReader::finishSingle(QProcess *process, const Run &run, int exitCode, QProcess::ExitStatus exitStatus)
{
    const QString stdOut = QString::fromUtf8(process->readAllStandardOutput());
    const QString reason = wholeMessage(process->readAllStandardError());
    for (const Request &request : run.requests) {
        const QString &path = request.photoPath;
        if (run.timedOut)
            post(request, CExifReadResult::failed(path, tr("exiv2 did not finish within %1 seconds.")
                                                            .arg(m_timeoutMs / 1000.0)));
        else if (exitStatus != QProcess::NormalExit)
            post(request, CExifReadResult::failed(path, tr("exiv2 stopped unexpectedly.")));
        else if (exitCode == 0)
            post(request, CExifReadResult::read(path, CExifSummary(stdOut)));
        else if (exitCode == NoExifExitCode)
            post(request, CExifReadResult::noExif(path));
        else if (exitCode == OpenFailedExitCode && !QFileInfo(path).isFile())
            post(request, CExifReadResult::fileMissing(path));
        else
            post(request, CExifReadResult::failed(path, reason.isEmpty() ? tr("exiv2 ended with code %1.").arg(exitCode)
                                                                         : reason));
    }
}

void CExifReader::finishShared(QProcess *process, const Run &run, QProcess::ExitStatus exitStatus)
{
    // After a hang or a crash no photo of the run can be trusted; a photo that printed nothing failed in some
    // way. Either is read again alone, where exiv2's exit code tells exactly what happened to it.
    QList<Request> retry;
    if (run.timedOut || exitStatus != QProcess::NormalExit) {
        retry = run.requests;
    } else {
        const QHash<QString, CExifSummary> summaries =
            CExifSummary::perFile(process->readAllStandardOutput(), run.paths);
        for (const Request &request : run.requests) {
            const auto summary = summaries.constFind(absolutePath(request.photoPath));
            if (summary == summaries.cend())
                retry.append(request);
            else if (summary->hasExif())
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
