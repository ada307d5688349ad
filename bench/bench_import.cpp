// 300 photo-like 12-megapixel JPEGs imported from a folder into a new library (copies, 200-pixel thumbnails,
// photo list and catalogue entry) off the GUI thread, as the import window runs it, while a timer on the GUI
// thread records the longest gap of the event loop; against `cp` of the same files plus ImageMagick's
// `mogrify -thumbnail 200x200` writing the thumbnails, in the same run. --quick: 6 photos of 1600 x 1200.

#include "BenchUtils.h"

#include "library/core/CPhotoImport.h"
#include "storage/CDataFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>


int main(int argc, char *argv[])
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QSize photoSize = BenchUtils::quickMode() ? QSize(1600, 1200) : QSize(4000, 3000);
    const int photoCount = BenchUtils::pick(300, 6);
    const int distinct = qMin(8, photoCount);
    QTextStream out(stdout);
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();

    QTemporaryDir dir;
    const QString sourceDir = dir.filePath(QStringLiteral("source"));
    QDir().mkpath(sourceDir);
    // A few distinct photos, repeated under their own names: each file is read, copied and decoded whole.
    QList<int> seeds;
    for (int i = 0; i < distinct; ++i)
        seeds.append(i);
    QtConcurrent::blockingMap(seeds, [&](int i) {
        QImage photo = BenchUtils::syntheticPhoto(photoSize.width(), photoSize.height());
        photo.setPixel(i, i, qRgb(255, 0, 0));
        QImageWriter writer(sourceDir + QStringLiteral("/base%1.jpg").arg(i), "jpeg");
        writer.setQuality(92);
        writer.write(photo);
    });
    QStringList sources;
    for (int i = 0; i < photoCount; ++i) {
        const QString path = sourceDir + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(sourceDir + QStringLiteral("/base%1.jpg").arg(i % distinct), path);
        sources.append(path);
    }
    for (int i = 0; i < distinct; ++i)
        QFile::remove(sourceDir + QStringLiteral("/base%1.jpg").arg(i));
    qint64 bytes = 0;
    for (const QString &source : sources)
        bytes += QFileInfo(source).size();
    out << "input: " << photoCount << " JPEGs " << photoSize.width() << "x" << photoSize.height() << ", "
        << bytes / (1024 * 1024) << " MiB; job: copy, 200-pixel thumbnails, photo list and catalogue\n";
    out.flush();

    // Ours: the import core on a worker, the GUI thread's loop watched by a 1 ms timer.
    CImportRequest request;
    request.sources = sources;
    request.libraryName = QStringLiteral("Bench");
    QElapsedTimer clock;
    BenchUtils::EventLoopGapMeter gaps;
    QFutureWatcher<CImportOutcome> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<CImportOutcome>::finished, &loop, &QEventLoop::quit);
    clock.start();
    gaps.start();
    watcher.setFuture(QtConcurrent::run([request] { return CPhotoImport::run(request); }));
    loop.exec();
    const qint64 longestGap = gaps.longestGapNs() / 1000000;
    const double oursSeconds = clock.nsecsElapsed() / 1e9;
    const CImportOutcome outcome = watcher.result();
    if (!outcome.created || outcome.library.photos.size() != photoCount) {
        out << "the import failed: " << outcome.error << " (" << outcome.library.photos.size() << " photos)\n";
        return 1;
    }

    // Peer: cp of the same files, then mogrify writing the thumbnails beside the copies.
    const QString peerDir = dir.filePath(QStringLiteral("peer"));
    QDir().mkpath(peerDir + QStringLiteral("/thumb"));
    QStringList cpArguments = sources;
    cpArguments.append(peerDir);
    const BenchUtils::ChildRun cpRun = BenchUtils::runChild(QStringLiteral("/bin/cp"), cpArguments);
    QStringList copies;
    for (const QString &source : sources)
        copies.append(peerDir + QLatin1Char('/') + QFileInfo(source).fileName());
    QStringList mogrifyArguments = {QStringLiteral("-path"), peerDir + QStringLiteral("/thumb"),
                                    QStringLiteral("-thumbnail"), QStringLiteral("200x200")};
    mogrifyArguments.append(copies);
    const BenchUtils::ChildRun mogrifyRun = BenchUtils::runChild(BenchUtils::imageMagick(QStringLiteral("mogrify")),
                                                                 mogrifyArguments);
    if (cpRun.exitCode != 0 || mogrifyRun.exitCode != 0) {
        out << "a peer run failed: cp exit " << cpRun.exitCode << ", mogrify exit " << mogrifyRun.exitCode << "\n";
        return 1;
    }
    const double peerSeconds = cpRun.seconds + mogrifyRun.seconds;

    out << QStringLiteral("ours (import core, off the GUI thread): %1 s, longest event-loop gap %2 ms\n")
               .arg(oursSeconds, 0, 'f', 2)
               .arg(longestGap);
    out << QStringLiteral("peer (cp %1 s + mogrify -thumbnail 200x200 %2 s): %3 s\n")
               .arg(cpRun.seconds, 0, 'f', 2)
               .arg(mogrifyRun.seconds, 0, 'f', 2)
               .arg(peerSeconds, 0, 'f', 2);
    out << QStringLiteral("ratio=%1 ours_s=%2 peer_s=%3 max_gui_gap_ms=%4 photos=%5\n")
               .arg(oursSeconds / peerSeconds, 0, 'f', 3)
               .arg(oursSeconds, 0, 'f', 2)
               .arg(peerSeconds, 0, 'f', 2)
               .arg(longestGap)
               .arg(photoCount);
    return 0;
}
