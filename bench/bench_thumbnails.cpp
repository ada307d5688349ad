// A library of 300 twelve-megapixel JPEGs without stored thumbnails, loaded as library thumbnails by the
// loader's job (every core, each photo decoded straight at thumbnail size), each thumbnail shown in a grid tile
// as the workspace does; against ImageMagick's "convert -thumbnail 200x200" run over the same files one after
// another. Our side runs as a child process so its own time and peak memory are measured alone; while it
// loads, a 1 ms timer on its GUI thread records the longest gap between event-loop ticks.
// Usage: bench_thumbnails [photos]   (300 when not given; --quick: 6 photos of 1600 x 1200)

#include "BenchUtils.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "workspace/CImageLoaderThread.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTextStream>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <numeric>
#include <vector>

namespace {
QSize photoSize()
{
    return BenchUtils::quickMode() ? QSize(1600, 1200) : QSize(4000, 3000);
}

// The child: loads every JPEG of the folder as one library's thumbnails and writes
// "<seconds> <longest gap ms> <thumbnails>" to the result file.
int loadLibrary(const QString &folder, const QString &resultPath)
{
    auto library = std::make_unique<CLibraryThumbnail>();
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        auto *tile = new CLibraryItemThumbnail();
        tile->setImagePath(QDir(folder).filePath(name));
        library->addLibraryItemThumbnail(tile);
    }

    CImageLoaderThread loader;
    int shown = 0;
    QObject::connect(&loader, qOverload<CLibraryItemThumbnail *, int, int>(&CImageLoaderThread::addThumnail),
                     [&shown](CLibraryItemThumbnail *tile, int, int) {
                         tile->setThumbnailImage(tile->getImage());
                         shown += tile->getImage().isNull() ? 0 : 1;
                     });
    BenchUtils::EventLoopGapMeter gaps;
    QElapsedTimer clock;
    QObject::connect(&loader, &CImageLoaderThread::isLibraryThumbFinished, qApp, &QCoreApplication::quit);
    QTimer::singleShot(0, [&] {
        gaps.start();
        clock.start();
        loader.setLibrary(library.get(), CImageLoaderThread::LibraryThumbnails);
        loader.start(QThread::InheritPriority);
    });
    QCoreApplication::exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const qint64 longestGapNs = gaps.longestGapNs();

    QFile result(resultPath);
    if (!result.open(QIODevice::WriteOnly))
        return 1;
    QTextStream(&result) << seconds << " " << longestGapNs / 1e6 << " " << shown << "\n";
    return shown == names.size() ? 0 : 2;
}

// The photos, written on every core: one synthetic picture, each copy marked with its own block so no two
// files are the same.
void writePhotos(const QString &folder, int count)
{
    const QImage base = BenchUtils::syntheticPhoto(photoSize().width(), photoSize().height());
    std::vector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    QtConcurrent::blockingMap(indexes, [&](int i) {
        QImage photo = base.copy();
        QPainter(&photo).fillRect(40 * (i % 90), 40 * (i / 90), 200, 200, QColor::fromHsv((i * 37) % 360, 200, 200));
        QImageWriter writer(QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), "jpeg");
        writer.setQuality(90);
        writer.write(photo);
    });
}
} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    if (argc == 4 && QByteArray(argv[1]) == "--load") {
        QApplication app(argc, argv);
        return loadLibrary(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    int photos = BenchUtils::pick(300, 6);
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        if (argument != QLatin1String("--quick"))
            photos = qMax(1, argument.toInt());
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("photos"));
    const QString peerFolder = dir.filePath(QStringLiteral("peer"));
    QDir().mkpath(folder);
    QDir().mkpath(peerFolder);
    QElapsedTimer clock;
    clock.start();
    writePhotos(folder, photos);
    qint64 bytes = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
        bytes += file.size();
    out << "input: " << photos << " JPEGs of " << photoSize().width() << "x" << photoSize().height() << ", "
        << bytes / (1024 * 1024) << " MiB, written in " << clock.elapsed() / 1000.0 << " s; cores "
        << QThread::idealThreadCount() << "\n";
    out.flush();

    const QString resultPath = dir.filePath(QStringLiteral("ours.txt"));
    const BenchUtils::ChildRun ours = BenchUtils::runChild(QCoreApplication::applicationFilePath(),
                                                           {QStringLiteral("--load"), folder, resultPath});
    double oursSeconds = 0;
    double longestGapMs = 0;
    int shown = 0;
    {
        QFile result(resultPath);
        if (ours.exitCode != 0 || !result.open(QIODevice::ReadOnly)) {
            out << "our load failed: exit " << ours.exitCode << "\n";
            return 1;
        }
        QTextStream(&result) >> oursSeconds >> longestGapMs >> shown;
    }

    const QString convert = BenchUtils::imageMagick(QStringLiteral("convert"));
    double peerSeconds = 0;
    long peerPeakKiB = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const BenchUtils::ChildRun run = BenchUtils::runChild(
            convert, {QDir(folder).filePath(name), QStringLiteral("-thumbnail"), QStringLiteral("200x200"),
                      QDir(peerFolder).filePath(name)});
        if (run.exitCode != 0) {
            out << "convert failed on " << name << ": exit " << run.exitCode << "\n";
            return 1;
        }
        peerSeconds += run.seconds;
        peerPeakKiB = qMax(peerPeakKiB, run.peakKiB);
    }

    const double ratio = oursSeconds / peerSeconds;
    out << "ours (loader job, library thumbnails): " << oursSeconds << " s for " << shown << " thumbnails, peak "
        << ours.peakKiB / 1024 << " MiB, longest GUI event-loop gap " << longestGapMs << " ms\n";
    out << "peer (convert -thumbnail 200x200, one file after another): " << peerSeconds << " s, peak per run "
        << peerPeakKiB / 1024 << " MiB\n";
    out << "speed-up: " << peerSeconds / oursSeconds << "x (goal at least 4x); GUI gap goal at most 50 ms\n";
    out << "ratio=" << ratio << " ours_s=" << oursSeconds << " peer_s=" << peerSeconds
        << " ours_peak_mib=" << ours.peakKiB / 1024 << " longest_gui_gap_ms=" << longestGapMs << " photos=" << photos
        << "\n";
    return 0;
}
