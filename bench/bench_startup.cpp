// How long the program takes from its process start to its main window shown, with an empty catalogue and
// with the large one of the library benchmarks (200 libraries x 500 photos with thumbnails).
//
// The real `pelicanstone` program is started as a child with a home folder of its own, on the offscreen
// platform. The main window normally waits 3000 ms behind the splash before it shows itself; the benchmark
// shortens that wait to 0 through PELICANSTONE_STARTUP_DELAY_MS, so the figures are the program's own work
// (add 3000 ms for what a user sees). "Shown" is the debug line the main window writes right after show(), in
// the logging category pelicanstone.app, which the benchmark turns on for the child.
//
// Run from the build folder: ./bench/bench_startup (--quick: a catalogue of 5 x 20 photos, one round)

#include "BenchUtils.h"
#include "CatalogueGenerator.h"
#include "storage/CDataFolder.h"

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

quint16 freeLocalPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// One start of the program on the given home folder; milliseconds to the shown line, or nothing.
std::optional<double> timeOneStart(const QString &home, int run)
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
    std::optional<double> shownMs;
    while (!shownMs && clock.elapsed() < TimeoutMs) {
        if (!program.waitForReadyRead(int(TimeoutMs - clock.elapsed())))
            break;
        output += program.readAll();
        if (output.contains(ShownLine))
            shownMs = double(clock.nsecsElapsed()) / 1e6;
    }
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    if (!shownMs)
        std::fprintf(stderr, "the program did not show its window; its output:\n%s\n", output.constData());
    return shownMs;
}
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QCoreApplication app(argc, argv);
    const int libraries = BenchUtils::pick(CatalogueGenerator::BaseLibraries, 5);
    const int photosPerLibrary = BenchUtils::pick(CatalogueGenerator::PhotosPerLibrary, 20);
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
    const QString pool = work.path() + QStringLiteral("/pool");
    std::printf("making the catalogue of %d libraries x %d photos...\n", libraries, photosPerLibrary);
    CatalogueGenerator::makeThumbnailPool(pool, photosPerLibrary);
    CatalogueGenerator::makeCatalogue(largeHome + QStringLiteral("/.local/share"), pool, libraries, photosPerLibrary);

    std::printf("process start to main window shown, real program on the offscreen platform;\n"
                "PELICANSTONE_STARTUP_DELAY_MS=%d shortens the window's 3000 ms wait behind the splash to %d ms\n"
                "(a user sees 3000 ms more in both cases). %d rounds, alternating, after %d warm-up start(s) each.\n",
                StartupDelayMs, StartupDelayMs, rounds, warmUps);

    QList<double> empty;
    QList<double> large;
    int run = 0;
    for (int round = -warmUps; round < rounds; ++round) {
        const std::optional<double> emptyMs = timeOneStart(emptyHome, run++);
        const std::optional<double> largeMs = timeOneStart(largeHome, run++);
        if (!emptyMs || !largeMs)
            return 1;
        if (round < 0)
            continue;
        empty << *emptyMs;
        large << *largeMs;
        std::printf("  round %d: empty %7.1f ms, large %7.1f ms\n", round + 1, *emptyMs, *largeMs);
    }

    const double emptyMs = BenchUtils::median(empty);
    const double largeMs = BenchUtils::median(large);
    std::printf("\n%-34s %10s %10s\n", "catalogue", "median ms", "best ms");
    std::printf("%-34s %10.1f %10.1f\n", "empty", emptyMs, *std::min_element(empty.begin(), empty.end()));
    const QByteArray largeName = QStringLiteral("%1 libraries x %2 photos").arg(libraries).arg(photosPerLibrary).toUtf8();
    std::printf("%-34s %10.1f %10.1f\n", largeName.constData(), largeMs, *std::min_element(large.begin(), large.end()));
    std::printf("the large catalogue adds %.1f ms (goal: at most 1000 ms)\n", largeMs - emptyMs);
    std::printf("ratio=%.2f empty_ms=%.1f large_ms=%.1f added_ms=%.1f startup_delay_ms=%d\n", largeMs / emptyMs,
                emptyMs, largeMs, largeMs - emptyMs, StartupDelayMs);
    return 0;
}
