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

QString firstLine(const QByteArray &text)
{
    const QString trimmed = QString::fromUtf8(text).trimmed();
    return trimmed.section(QLatin1Char('\n'), 0, 0).trimmed();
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
    m_queue.enqueue(Request{id, photoPath});
    scheduleStart();
}

void CExifReader::cancel(RequestId id)
{
    m_queue.removeIf([id](const Request &request) { return request.id == id; });
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->request.id != id || it->cancelled)
            continue;
        // The run keeps its place in the bound until the process has really ended.
        it->cancelled = true;
        it.key()->kill();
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
    QPointer<CExifReader> alive(this);
    while (alive && m_running.size() < m_maxRunning && !m_queue.isEmpty())
        start(m_queue.dequeue());
}

void CExifReader::start(const Request &request)
{
    const QFileInfo photo(request.photoPath);
    if (request.photoPath.isEmpty() || !photo.isFile()) {
        deliver(request.id, CExifReadResult::fileMissing(request.photoPath));
        return;
    }
    const QString program = CExiv2Tool::program();
    if (program.isEmpty()) {
        deliver(request.id, CExifReadResult::toolMissing(request.photoPath));
        return;
    }

    auto *process = new QProcess(this);
    m_running.insert(process, Run{request});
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
    // An argument list, never a command line: no name is split or interpreted. "--" and the absolute path
    // keep a file named like an option ("-pa.jpg") from being read as one.
    process->setArguments({QStringLiteral("--"), photo.absoluteFilePath()});
    process->start(QIODevice::ReadOnly);
}

void CExifReader::onFinished(QProcess *process, int exitCode, QProcess::ExitStatus exitStatus)
{
    const auto it = m_running.constFind(process);
    if (it == m_running.cend())
        return;
    const Run run = *it;
    endRun(process, run, resultOf(process, run, exitCode, exitStatus));
}

void CExifReader::onFailedToStart(QProcess *process)
{
    const auto it = m_running.constFind(process);
    if (it == m_running.cend())
        return;
    const Run run = *it;
    // The program vanished between the search and the start, or is not executable.
    const CExifReadResult result = QFileInfo(process->program()).exists()
        ? CExifReadResult::failed(run.request.photoPath, process->errorString())
        : CExifReadResult::toolMissing(run.request.photoPath);
    endRun(process, run, result);
}

CExifReadResult CExifReader::resultOf(QProcess *process, const Run &run, int exitCode,
                                      QProcess::ExitStatus exitStatus) const
{
    const QString &path = run.request.photoPath;
    if (run.timedOut)
        return CExifReadResult::failed(path, tr("exiv2 did not finish within %1 seconds.").arg(m_timeoutMs / 1000.0));
    if (exitStatus != QProcess::NormalExit)
        return CExifReadResult::failed(path, tr("exiv2 stopped unexpectedly."));
    if (exitCode == 0)
        return CExifReadResult::read(path, CExifSummary(QString::fromUtf8(process->readAllStandardOutput())));
    if (exitCode == NoExifExitCode)
        return CExifReadResult::noExif(path);
    if (exitCode == OpenFailedExitCode && !QFileInfo(path).isFile())
        return CExifReadResult::fileMissing(path);
    const QString reason = firstLine(process->readAllStandardError());
    return CExifReadResult::failed(path, reason.isEmpty() ? tr("exiv2 ended with code %1.").arg(exitCode) : reason);
}

void CExifReader::endRun(QProcess *process, const Run &run, const CExifReadResult &result)
{
    m_running.remove(process);
    process->disconnect(this);
    process->deleteLater();
    if (!run.cancelled && !deliver(run.request.id, result))
        return;
    startQueued();
}

bool CExifReader::deliver(RequestId id, const CExifReadResult &result)
{
    QPointer<CExifReader> alive(this);
    emit exifRead(id, result);
    return !alive.isNull();
}
