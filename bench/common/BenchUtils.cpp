/*
 * Gives the benchmarks a private environment, inputs that can be made on the spot, and ways to
 * measure child processes, pictures, memory and event loop stalls. Quick mode is one flag for the
 * whole process, so it has to be set before sizes and run counts are picked. The temporary home is
 * announced through an environment variable, which is how a benchmark started by another one knows
 * to keep the home it was given.
 */
#include "BenchUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace BenchUtils {

namespace {
bool g_quickMode = false;
// Set while a benchmark's temporary home is in use, so its child processes keep it.
const char *const kHomeVariable = "PELICANSTONE_BENCH_HOME";
} // namespace

void setQuickMode(int argc, char **argv)
{
    // Starts at 1 to skip the program's name. Other arguments are left for the benchmark itself.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--quick") == 0)
            g_quickMode = true;
    }
}

bool quickMode()
{
    return g_quickMode;
}

HeadlessEnvironment::HeadlessEnvironment()
{
    // Offscreen is chosen only when no display and no platform is named, so a choice made by the
    // user stands.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A child process finds the variable set and leaves its folders as they are; m_home stays
    // null, which also tells the destructor not to clear the variable.
    if (!qEnvironmentVariableIsEmpty(kHomeVariable))
        return;
    m_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelicanstone-bench-home-XXXXXX"));
    if (!m_home->isValid()) {
        std::fprintf(stderr, "cannot make a temporary home folder\n");
        std::exit(1);
    }
    const QString home = m_home->path();
    const struct {
        const char *variable;
        const char *folder;
    } folders[] = {{"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_RUNTIME_DIR", "/runtime"}};
    qputenv(kHomeVariable, QFile::encodeName(home));
    qputenv("HOME", QFile::encodeName(home));
    for (const auto &entry : folders) {
        QDir().mkpath(home + QLatin1String(entry.folder));
        qputenv(entry.variable, QFile::encodeName(home + QLatin1String(entry.folder)));
    }
    // Qt refuses a runtime folder that others may read.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

HeadlessEnvironment::~HeadlessEnvironment()
{
    if (m_home)
        qunsetenv(kHomeVariable);
}

ChildRun runChild(const QString &program, const QStringList &arguments)
{
    // storage owns the bytes that argv points into, so it has to live until execv. Everything is
    // built before the fork, leaving the child nothing to do but start the program.
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString &argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    ChildRun run;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit ends the copy without running the parent's exit
        // handlers or writing its buffered output a second time; 127 is the shell's code for a
        // command that can't be run.
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    // wait4 reports the usage of this one child, so its peak memory isn't mixed with that of
    // earlier children.
    wait4(pid, &status, 0, &usage);
    run.seconds = timer.nsecsElapsed() / 1e9;
    run.peakKiB = usage.ru_maxrss;
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A child ended by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

ChildRun bestOf(int runs, const QString &program, const QStringList &arguments)
{
    ChildRun best;
    for (int i = 0; i < runs; ++i) {
        const ChildRun run = runChild(program, arguments);
        // The first run is taken as it is, since the empty result's 0 seconds would beat each real
        // time.
        if (i == 0 || run.seconds < best.seconds)
            best = run;
    }
    return best;
}

QString imageMagick(const QString &tool)
{
    const QString path = QStringLiteral("/usr/bin/") + tool;
    return QFileInfo::exists(path) ? path : tool;
}

// Averages the squared channel differences and sets them against the largest value, 255. If each
// channel is off by 1, the mean is 1 and the result 10 * log10(65025), about 48.1 dB. Null
// pictures or different sizes give 0, and alpha is not compared.
double psnr(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

QImage syntheticPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // From -12 to 11, the same for all three channels of a pixel. The fixed seed repeats
            // the picture for the same size.
            const int noise = int(random.bounded(24)) - 12;
            const int r = qBound(0, 255 * x / width + noise, 255);
            const int g = qBound(0, 255 * y / height + noise, 255);
            const int b = qBound(0, 128 + int(100 * std::sin((x + y) / 180.0)) + noise, 255);
            line[x] = qRgb(r, g, b);
        }
    }
    return image;
}

EventLoopGapMeter::EventLoopGapMeter()
{
    m_ticker.setInterval(1);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] {
        m_longestNs = qMax(m_longestNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.restart();
    });
}

// The clock starts together with the ticker, so a stall before the first tick is counted as well.
void EventLoopGapMeter::start()
{
    m_longestNs = 0;
    m_sinceTick.start();
    m_ticker.start();
}

// The time since the last tick is included, because a stall that has just ended may not have had
// its tick yet: with a longest gap of 4 ms and the last tick 30 ms ago, the answer is 30 ms.
qint64 EventLoopGapMeter::longestGapNs()
{
    return qMax(m_longestNs, m_sinceTick.nsecsElapsed());
}

QStringList writeRandomFiles(const QString &folder, int count, qint64 bytes, const QString &pattern)
{
    // One random block serves all files and only its first byte changes, so the generator runs
    // once. On a failure the files already written stay in the folder.
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(pattern.arg(i + 1, 2, 10, QLatin1Char('0')));
        data[0] = char(i);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return {};
        paths << path;
    }
    return paths;
}

QMap<QByteArray, double> runPythonPeer(const QString &scriptPath, const QStringList &arguments)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("/usr/bin/python3"), QStringList{scriptPath} + arguments);
    QMap<QByteArray, double> fields;
    if (!peer.waitForFinished(600000) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0)
        return fields;
    // "ratio=1.5" becomes the key ratio with 1.5. A word without a name before an equals sign is
    // skipped, and a value that isn't a number is stored as 0. Errors go straight to the terminal
    // and don't mix with the fields.
    for (const QByteArray &field : peer.readAll().trimmed().split(' ')) {
        const int equals = field.indexOf('=');
        if (equals > 0)
            fields.insert(field.left(equals), field.mid(equals + 1).toDouble());
    }
    return fields;
}

double ownPeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, hence the single division.
    return usage.ru_maxrss / 1024.0;
}

double ownCurrentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace BenchUtils
