// How loading the catalogue into the model and building the library panel grows with the catalogue.
//
// A catalogue of 200 libraries x 500 photos (1x), then 4x and 16x as many libraries, each photo with a
// thumbnail file (a pool of 500 small thumbnails made once and shared by every library). Each size runs in
// a child process of its own so its peak memory is its own. Beside our figures stands the cost of the way
// a panel that decodes every thumbnail while it is built would go: measured per thumbnail, multiplied out.
//
// Run from the build folder: ./bench/bench_catalogue (--quick: 5 libraries x 20 photos, then 4x and 16x)

#include "BenchUtils.h"
#include "CatalogueGenerator.h"
#include "library/CAppModel.h"
#include "library/CCustomTreeWidget.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "library/CSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>

// Outside any namespace: the macro declares the resource's initialiser where it is used.
static void initResources()
{
    Q_INIT_RESOURCE(pelicanstone);
}

namespace {
using namespace CatalogueGenerator;

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One size, in its own process: load the model, build and show the panel.
int runChild(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initResources();
    const QString pool = QString::fromLocal8Bit(argv[2]);
    const int photosPerLibrary = QByteArray(argv[3]).toInt();
    const int eagerSample = qMin(2000, 4 * photosPerLibrary);
    const long baseline = peakKilobytes();

    QElapsedTimer clock;
    clock.start();
    CSession session;
    const qint64 loadMs = clock.elapsed();
    CCustomTreeWidget panel;
    panel.resize(270, 800);
    panel.show();
    QElapsedTimer exposure;
    exposure.start();
    while (!(panel.windowHandle() && panel.windowHandle()->isExposed())) {
        if (exposure.elapsed() > 10000)
            return 2;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The first paint, which decodes the covers on screen.
    panel.repaint();
    QCoreApplication::processEvents();
    const qint64 totalMs = clock.elapsed();
    const long peak = peakKilobytes();

    int tiles = 0;
    int decodedCovers = 0;
    CRootNodeWidget *row = CAppModel::getInstance()->getLibraryRootNodeWidget();
    for (int i = 0; row && i < row->getLibraryThumbnailCount(); ++i) {
        ++tiles;
        decodedCovers += row->getNthLibraryThumbnail(i)->getCoverLabel()->pixmap().isNull() ? 0 : 1;
    }

    // What decoding every photo's thumbnail while the panel is built costs, per thumbnail.
    QElapsedTimer eager;
    eager.start();
    for (int i = 0; i < eagerSample; ++i) {
        const QImage thumb(poolThumb(pool, i % photosPerLibrary));
        if (thumb.isNull())
            return 3;
    }
    const double eagerMsPerThumb = double(eager.nsecsElapsed()) / 1e6 / eagerSample;

    std::printf("RESULT %lld %lld %ld %ld %d %d %.6f\n", static_cast<long long>(loadMs),
                static_cast<long long>(totalMs), peak, baseline, tiles, decodedCovers, eagerMsPerThumb);
    return 0;
}

struct SizeResult
{
    int scale = 0;
    qint64 loadMs = 0;
    qint64 totalMs = 0;
    double peakMb = 0;
    double grownMb = 0;
    int tiles = 0;
    int decodedCovers = 0;
    double eagerMsPerThumb = 0;
};
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pelicanstone-bench-catalogue-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    const QString pool = work.path() + QStringLiteral("/pool");
    const int baseLibraries = BenchUtils::pick(BaseLibraries, 5);
    const int photosPerLibrary = BenchUtils::pick(PhotosPerLibrary, 20);
    makeThumbnailPool(pool, photosPerLibrary);

    QList<SizeResult> results;
    for (int scale : {1, 4, 16}) {
        const QString dataHome = work.path() + QStringLiteral("/data-%1x").arg(scale);
        makeCatalogue(dataHome, pool, baseLibraries * scale, photosPerLibrary);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--child"), pool, QString::number(photosPerLibrary)});
        child.waitForFinished(-1);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        SizeResult result;
        result.scale = scale;
        for (const QByteArray &line : lines) {
            if (!line.startsWith("RESULT "))
                continue;
            const QList<QByteArray> f = line.split(' ');
            result.loadMs = f.value(1).toLongLong();
            result.totalMs = f.value(2).toLongLong();
            result.peakMb = f.value(3).toDouble() / 1024.0;
            result.grownMb = (f.value(3).toDouble() - f.value(4).toDouble()) / 1024.0;
            result.tiles = f.value(5).toInt();
            result.decodedCovers = f.value(6).toInt();
            result.eagerMsPerThumb = f.value(7).toDouble();
        }
        if (result.tiles == 0 || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::fprintf(stderr, "the %dx run failed (exit %d)\n", scale, child.exitCode());
            return 1;
        }
        results.append(result);
        QDir(dataHome).removeRecursively();
    }

    std::printf("%-5s %9s %8s %12s %10s %10s %10s %8s %16s\n", "size", "libraries", "photos", "load+panel",
                "load only", "peak MB", "grown MB", "covers", "eager decode est");
    for (const SizeResult &r : results) {
        const long photos = long(baseLibraries) * r.scale * photosPerLibrary;
        std::printf("%-5s %9d %8ld %10lld ms %7lld ms %10.1f %10.1f %4d/%-4d %13.0f ms\n",
                    qPrintable(QStringLiteral("%1x").arg(r.scale)), r.tiles, photos,
                    static_cast<long long>(r.totalMs), static_cast<long long>(r.loadMs), r.peakMb, r.grownMb,
                    r.decodedCovers, r.tiles, r.eagerMsPerThumb * photos);
    }
    const SizeResult &one = results[0];
    const SizeResult &four = results[1];
    const SizeResult &sixteen = results[2];
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("growth 4x/1x: time %.2f, memory grown %.2f; 16x/1x: time %.2f, memory grown %.2f (linear: 4 and 16)\n",
                ratio(four.totalMs, one.totalMs), ratio(four.grownMb, one.grownMb),
                ratio(sixteen.totalMs, one.totalMs), ratio(sixteen.grownMb, one.grownMb));
    std::printf("ratio=%.2f time_ms=%lld/%lld/%lld peak_mb=%.0f/%.0f/%.0f grown_mb=%.0f/%.0f/%.0f "
                "mem_growth_16x=%.2f covers_decoded=%d/%d/%d eager_decode_est_ms=%.0f/%.0f/%.0f\n",
                ratio(sixteen.totalMs, one.totalMs), static_cast<long long>(one.totalMs),
                static_cast<long long>(four.totalMs), static_cast<long long>(sixteen.totalMs), one.peakMb,
                four.peakMb, sixteen.peakMb, one.grownMb, four.grownMb, sixteen.grownMb,
                ratio(sixteen.grownMb, one.grownMb), one.decodedCovers, four.decodedCovers,
                sixteen.decodedCovers, one.eagerMsPerThumb * baseLibraries * photosPerLibrary,
                four.eagerMsPerThumb * baseLibraries * 4 * photosPerLibrary,
                sixteen.eagerMsPerThumb * baseLibraries * 16 * photosPerLibrary);
    return 0;
}
