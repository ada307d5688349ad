// How long the program takes from its process start to its main window shown, and its peak memory by then,
// with an empty catalogue, with the large one of the library benchmarks (200 libraries x 500 photos with
// thumbnails) and with the largest catalogue the program reads (100,000 libraries, the bound of the catalogue
// reader, with 20 photos each: 2,000,000 photos, the bound of the photos read at start). The largest must
// show its window within 10 s: the last line's ratio is its median start over those 10 s.
//
// The real `pelicanstone` program is started as a child with a home folder of its own, on the offscreen
// platform. The main window normally waits 3000 ms behind the splash before it shows itself; the benchmark
// shortens that wait to 0 through PELICANSTONE_STARTUP_DELAY_MS, so the figures are the program's own work
// (add 3000 ms for what a user sees). "Shown" is the debug line the main window writes right after show(), in
// the logging category pelicanstone.app, which the benchmark turns on for the child.
//
// Run from the build folder: ./bench/bench_startup (--quick: catalogues of 5 x 20 and 300 x 2 photos, one round)

#include "BenchUtils.h"
#include "CatalogueGenerator.h"
#include "storage/CDataFolder.h"
#include "storage/CXmlLimits.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
const QByteArray ShownLine("the main window is shown");
constexpr int StartupDelayMs = 0;
constexpr int TimeoutMs = 120000;
constexpr double LargestGoalMs = 10000;

struct Start
{
    double ms = 0;
    double peakMb = 0;
};

// The peak resident memory of a running process so far, from the kernel's own count.
double peakMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

quint16 freeLocalPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// One start of the program on the given home folder: milliseconds to the shown line and the peak memory
// then, or nothing.
std::optional<Start> timeOneStart(const QString &home, int run)
{
    // A runtime folder of its own each time, so the single-instance lock of an earlier run never counts.
    const QString runtime = home + QStringLiteral("/runtime-%1").arg(run);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Only the main window's debug lines, among them the one that marks the window shown.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;pelicanstone.app.debug=true"));
    environment.insert(QStringLiteral("PELICANSTONE_STARTUP_DELAY_MS"), QString::number(StartupDelayMs));
    environment.insert(QStringLiteral("PELICANSTONE_DEVICE_PORT"), QString::number(freeLocalPort()));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray output;
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(PELICANSTONE_BINARY), QStringList());
    std::optional<Start> shown;
    while (!shown && clock.elapsed() < TimeoutMs) {
        if (!program.waitForReadyRead(int(TimeoutMs - clock.elapsed())))
            break;
        output += program.readAll();
        if (output.contains(ShownLine))
            shown = Start{double(clock.nsecsElapsed()) / 1e6, peakMegabytes(program.processId())};
    }
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    if (!shown)
        std::fprintf(stderr, "the program did not show its window; its output:\n%s\n", output.right(4000).constData());
    return shown;
}
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QCoreApplication app(argc, argv);
    const int libraries = BenchUtils::pick(CatalogueGenerator::BaseLibraries, 5);
    const int photosPerLibrary = BenchUtils::pick(CatalogueGenerator::PhotosPerLibrary, 20);
    const int largestLibraries = BenchUtils::pick(CXmlLimits::MaxLibraries, 300);
    const int largestPhotosPerLibrary = BenchUtils::pick(CXmlLimits::MaxPhotosInCatalogue / CXmlLimits::MaxLibraries, 2);
    const int rounds = BenchUtils::pick(7, 1);
    const int warmUps = BenchUtils::pick(1, 0);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pelicanstone-bench-startup-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The empty case has the data folder and its new catalogue already, like every start after the first.
    const QString emptyHome = work.path() + QStringLiteral("/empty");
    qputenv("XDG_DATA_HOME", QFile::encodeName(emptyHome + QStringLiteral("/.local/share")));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();

    const QString largeHome = work.path() + QStringLiteral("/large");
    const QString largestHome = work.path() + QStringLiteral("/largest");
    const QString pool = work.path() + QStringLiteral("/pool");
    std::printf("making the catalogues of %d libraries x %d photos and %d libraries x %d photos...\n", libraries,
                photosPerLibrary, largestLibraries, largestPhotosPerLibrary);
    CatalogueGenerator::makeThumbnailPool(pool, qMax(photosPerLibrary, largestPhotosPerLibrary));
    CatalogueGenerator::makeCatalogue(largeHome + QStringLiteral("/.local/share"), pool, libraries, photosPerLibrary);
    CatalogueGenerator::makeCatalogue(largestHome + QStringLiteral("/.local/share"), pool, largestLibraries,
                                      largestPhotosPerLibrary);

    std::printf("process start to main window shown, real program on the offscreen platform;\n"
                "PELICANSTONE_STARTUP_DELAY_MS=%d shortens the window's 3000 ms wait behind the splash to %d ms\n"
                "(a user sees 3000 ms more in every case). %d rounds, interleaved, after %d warm-up start(s) each.\n",
                StartupDelayMs, StartupDelayMs, rounds, warmUps);

    struct Case
    {
        QString name;
        QString home;
        QList<double> ms;
        QList<double> peakMb;
    };
    QList<Case> cases = {
        {QStringLiteral("empty"), emptyHome, {}, {}},
        {QStringLiteral("%1 libraries x %2 photos").arg(libraries).arg(photosPerLibrary), largeHome, {}, {}},
        {QStringLiteral("%1 libraries x %2 photos").arg(largestLibraries).arg(largestPhotosPerLibrary), largestHome, {}, {}},
    };
    int run = 0;
    for (int round = -warmUps; round < rounds; ++round) {
        QStringList figures;
        for (Case &c : cases) {
            const std::optional<Start> start = timeOneStart(c.home, run++);
            if (!start)
                return 1;
            if (round < 0)
                continue;
            c.ms << start->ms;
            c.peakMb << start->peakMb;
            figures << QStringLiteral("%1 ms %2 MB").arg(start->ms, 0, 'f', 1).arg(start->peakMb, 0, 'f', 0);
        }
        if (round >= 0)
            std::printf("  round %d: %s\n", round + 1, qPrintable(figures.join(QStringLiteral(", "))));
    }

    std::printf("\n%-34s %10s %10s %10s\n", "catalogue", "median ms", "best ms", "peak MB");
    for (const Case &c : std::as_const(cases)) {
        std::printf("%-34s %10.1f %10.1f %10.0f\n", qPrintable(c.name), BenchUtils::median(c.ms),
                    *std::min_element(c.ms.begin(), c.ms.end()), BenchUtils::median(c.peakMb));
    }
    const double emptyMs = BenchUtils::median(cases[0].ms);
    const double largeMs = BenchUtils::median(cases[1].ms);
    const double largestMs = BenchUtils::median(cases[2].ms);
    std::printf("the large catalogue adds %.1f ms (goal: at most 1000 ms); the largest shows its window after %.1f ms "
                "(goal: at most %.0f ms)\n",
                largeMs - emptyMs, largestMs, LargestGoalMs);
    std::printf("ratio=%.2f largest_ms=%.1f empty_ms=%.1f large_ms=%.1f added_ms=%.1f largest_peak_mb=%.0f "
                "empty_peak_mb=%.0f large_peak_mb=%.0f largest_libraries=%d largest_photos=%d startup_delay_ms=%d\n",
                largestMs / LargestGoalMs, largestMs, emptyMs, largeMs, largeMs - emptyMs,
                BenchUtils::median(cases[2].peakMb), BenchUtils::median(cases[0].peakMb),
                BenchUtils::median(cases[1].peakMb), largestLibraries, largestLibraries * largestPhotosPerLibrary,
                StartupDelayMs);
    return 0;
}
