// Resize (50 percent) and a quarter turn applied to every photo of a library's edit set, then every photo's
// grid thumbnail rendered again with its new edits, for 300 and for 1,200 photos of 640 x 480. Each size runs
// in a child process of its own, so its time and peak memory are measured alone; a timer ticking every 5 ms
// on the GUI thread records the longest gap between ticks, the time the window could not answer. The peer
// is ImageMagick's mogrify making the same half-size turned thumbnails of the same files.
//
// The last line: ratio = (time for 1,200 / time for 300) / 4, 1.0 being exactly linear growth.
// --quick: 10 and 40 photos.

#include "BenchUtils.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "render/CRenderPipeline.h"
#include "workspace/CEditApplication.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
// The generated files and the records in applyOnce both take their size from here, so the two
// cannot disagree.
const QSize kPhotoSize(640, 480);
// Bounds our thumbnails and mogrify's alike; changing it changes both jobs together.
const int kThumbSide = 200;

// Pads to four digits, so 7 gives photo0007.jpg. The parent writes the files and the child opens
// them through this one function.
QString photoName(int i)
{
    return QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
}

// The child: applies the edits to the first count photos of the folder and writes "seconds longestGapMs" to
// the result file.
int applyOnce(int argc, char *argv[], const QString &folder, int count, const QString &resultPath)
{
    QApplication app(argc, argv);
    // Views are built on raw tile pointers. Declared second, they are destroyed first, while their
    // tiles still exist.
    std::vector<std::unique_ptr<CLibraryItemThumbnail>> tiles;
    std::vector<std::unique_ptr<CViewerThumbnail>> views;
    CAppModel *model = CAppModel::getInstance();
    for (int i = 0; i < count; ++i) {
        auto tile = std::make_unique<CLibraryItemThumbnail>();
        tile->setImagePath(QDir(folder).filePath(photoName(i)));
        tile->getImageInfo()->setImageWidth(kPhotoSize.width());
        tile->getImageInfo()->setImageHeight(kPhotoSize.height());
        auto view = std::make_unique<CViewerThumbnail>(tile.get());
        model->addSelectedImage(view.get());
        tiles.push_back(std::move(tile));
        views.push_back(std::move(view));
    }
    // Each entry starts reading its photo's EXIF data; that belongs to making the entries, not to the edits.
    CExifReader *exif = CExifReader::shared();
    // Both counts must reach zero: an empty queue can still have a reading in progress, which
    // would then fall into the measured time.
    while (exif->runningCount() != 0 || exif->queuedCount() != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QWidget rotatePanel;

    // Tick times are milliseconds on this clock, and lastTick starts at 0, so the first gap runs
    // from the start of the edits. With ticks at 5 and 10 and the next only at 130, the longest
    // gap becomes 120. An idle loop still shows about 5.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&]() {
        const qint64 now = clock.elapsed();
        longestGap = qMax(longestGap, now - lastTick);
        lastTick = now;
    });

    // Sums the sizes of what both edits return, so a photo listed by both counts twice; the parent
    // only asks whether it is zero.
    int failures = 0;
    int next = 0;
    // Runs the edits from inside app.exec(), since the ticker needs a running event loop. The
    // locals captured by reference outlive that call.
    QTimer::singleShot(0, [&]() {
        clock.start();
        ticker.start();
        CEditApplication edit;
        // Needs at least one photo because of front(). The other views were added to the model's
        // selection above.
        failures += int(edit.applyResize(views.front().get(), QSize(), QSize(), 9, 2, 0, true, 50).size());
        // Lets a tick that is due fire between the two edits; otherwise their blocking times would
        // be recorded as one gap.
        QCoreApplication::processEvents();
        failures += int(edit.applyRotation(views.front().get(), 2, 2, {}, &rotatePanel, nullptr).size());
        // The grid thumbnails, one photo per turn of the event loop.
        auto *refresh = new QTimer(&app);
        refresh->setInterval(0);
        // refresh is captured by value because it is a local of the outer lambda, which has
        // returned by the time this runs.
        QObject::connect(refresh, &QTimer::timeout, [&, refresh]() {
            // The finish takes a turn of its own: 10 photos need 11 timeouts. The return below
            // keeps tiles.at(next) from being reached with next equal to count.
            if (next == count) {
                refresh->stop();
                const qint64 now = clock.elapsed();
                // The stretch since the last tick has not been recorded yet, so it is added by
                // hand before the result is written.
                longestGap = qMax(longestGap, now - lastTick);
                const double seconds = now / 1000.0;
                // Three fields separated by single spaces, such as "1.234 48 0"; runOurs ignores
                // any other number of fields.
                QFile result(resultPath);
                if (result.open(QIODevice::WriteOnly))
                    result.write(QStringLiteral("%1 %2 %3\n").arg(seconds).arg(longestGap).arg(failures).toLatin1());
                QCoreApplication::quit();
                return;
            }
            CLibraryItemThumbnail *tile = tiles.at(next).get();
            QImage thumb = CRenderPipeline::renderFile(tile->getImageInfo(), tile->getImagePath(), CRenderPipeline::FullRender);
            tile->setThumbnailImage(thumb.scaled(kThumbSide, kThumbSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            ++next;
        });
        refresh->start();
    });
    const int code = app.exec();
    // The model outlives this function and was given raw view pointers, so they are cleared before
    // the vectors destroy the views.
    model->clearSelectedImages();
    return code;
}

// The zeros remain when no result could be read, and main takes zero seconds as a failed run.
struct Figures {
    BenchUtils::ChildRun run;
    double seconds = 0;
    qint64 gapMs = 0;
    int failures = 0;
};

// Starts this same program again with four arguments, which main recognises by argc == 5. Peak
// memory comes from runChild, the other figures from the result file.
Figures runOurs(const QString &folder, int count, const QString &resultPath)
{
    Figures figures;
    figures.run = BenchUtils::runChild(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--apply"), folder, QString::number(count), resultPath});
    QFile result(resultPath);
    if (result.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> parts = result.readAll().trimmed().split(' ');
        if (parts.size() == 3) {
            figures.seconds = parts.at(0).toDouble();
            figures.gapMs = parts.at(1).toLongLong();
            figures.failures = parts.at(2).toInt();
        }
    }
    return figures;
}

BenchUtils::ChildRun runPeer(const QString &folder, int count, const QString &outFolder)
{
    // With -path, mogrify writes here and leaves the source photos unchanged for the next size;
    // the folder has to exist first.
    QDir().mkpath(outFolder);
    // The operations apply in the order given: 640 x 480 is halved to 320 x 240, turned to 240 x
    // 320, then fitted into 200 x 200 as 150 x 200.
    QStringList arguments{QStringLiteral("-path"), outFolder, QStringLiteral("-resize"), QStringLiteral("50%"),
                          QStringLiteral("-rotate"), QStringLiteral("90"), QStringLiteral("-thumbnail"),
                          QStringLiteral("%1x%1").arg(kThumbSide)};
    for (int i = 0; i < count; ++i)
        arguments << QDir(folder).filePath(photoName(i));
    return BenchUtils::runChild(BenchUtils::imageMagick(QStringLiteral("mogrify")), arguments);
}
} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    // Handled before the parent's QApplication is made, because applyOnce creates its own and a
    // process may hold only one.
    if (argc == 5 && QByteArray(argv[1]) == "--apply") {
        return applyOnce(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                         QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    QTextStream out(stdout);

    // The second count must stay four times the first in both modes, as the ratio below divides by
    // a fixed 4.
    const QList<int> counts{BenchUtils::pick(300, 10), BenchUtils::pick(1200, 40)};
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    // Every file gets the same picture, so the work per photo is equal and growth reflects the
    // count alone.
    const QImage picture = BenchUtils::syntheticPhoto(kPhotoSize.width(), kPhotoSize.height());
    for (int i = 0; i < counts.last(); ++i) {
        QImageWriter writer(QDir(photos).filePath(photoName(i)), "jpeg");
        writer.setQuality(90);
        writer.write(picture);
    }
    out << "photos: " << kPhotoSize.width() << "x" << kPhotoSize.height()
        << " JPEG; job: resize 50 percent and turn right on all photos, then every thumbnail rendered again\n";
    out << QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(QStringLiteral("photos"), -7)
               .arg(QStringLiteral("ours (s)"), 9)
               .arg(QStringLiteral("peak (MiB)"), 11)
               .arg(QStringLiteral("longest gap (ms)"), 17)
               .arg(QStringLiteral("mogrify (s)"), 12);

    QList<Figures> ours;
    for (int count : counts) {
        const Figures figures = runOurs(photos, count, dir.filePath(QStringLiteral("result%1.txt").arg(count)));
        const BenchUtils::ChildRun peer = runPeer(photos, count, dir.filePath(QStringLiteral("peer%1").arg(count)));
        // A child can exit with 0 and still leave no readable result; the test on seconds catches
        // that and also keeps the later division from meeting zero.
        if (figures.run.exitCode != 0 || figures.seconds <= 0 || figures.failures != 0) {
            out << "our run for " << count << " photos failed: exit " << figures.run.exitCode << ", "
                << figures.failures << " photos not changed\n";
            return 1;
        }
        if (peer.exitCode != 0) {
            out << "mogrify failed for " << count << " photos: exit " << peer.exitCode << "\n";
            return 1;
        }
        out << QStringLiteral("%1 %2 %3 %4 %5\n")
                   .arg(count, -7)
                   .arg(figures.seconds, 9, 'f', 3)
                   .arg(figures.run.peakKiB / 1024.0, 11, 'f', 1)
                   .arg(figures.gapMs, 17)
                   .arg(peer.seconds, 12, 'f', 3);
        ours << figures;
    }
    // The early returns above guarantee two entries here. For example, 2 s and 8.8 s give a growth
    // of 4.4 and a ratio of 1.1.
    const double growth = ours.at(1).seconds / ours.at(0).seconds;
    // Unlike the time, this is not divided by 4, so 4.00 would mean memory growing in step with
    // the photos.
    const double memoryGrowth = double(ours.at(1).run.peakKiB) / ours.at(0).run.peakKiB;
    const QString small = QString::number(counts.at(0));
    const QString large = QString::number(counts.at(1));
    out << "ratio=" << QString::number(growth / 4.0, 'f', 3) << " t" << small << "=" << QString::number(ours.at(0).seconds, 'f', 3)
        << "s t" << large << "=" << QString::number(ours.at(1).seconds, 'f', 3) << "s peak" << small << "="
        << QString::number(ours.at(0).run.peakKiB / 1024.0, 'f', 1) << "MiB peak" << large << "="
        << QString::number(ours.at(1).run.peakKiB / 1024.0, 'f', 1) << "MiB peak_growth="
        << QString::number(memoryGrowth, 'f', 2) << " longest_gap=" << qMax(ours.at(0).gapMs, ours.at(1).gapMs)
        << "ms (ratio = time growth " << large << "/" << small << " divided by 4; goal: ratio <= 1.2, longest gap <= 100 ms)\n";
    // The goals are only printed: a ratio or gap beyond them still exits with 0.
    return 0;
}
