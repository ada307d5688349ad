// "Drop Edits" after a day's edits: 12 photos of 6000 x 4000 in the edit page, all of them cropped, resized to
// half and turned, the crop and resize panels opened as the user opened them. The question about the edits is
// answered "Drop Edits" and the workspace puts every photo back as it came (the crop backups go back over the
// cut files, every record loses its edits) and shows the library again. A timer ticking every millisecond on
// the GUI thread records the longest time the window could not answer from the click on, and the time until
// every photo is back. Each round starts on fresh copies of the photos and a fresh workspace; medians are
// reported. The peer is ImageMagick's mogrify drawing each of the same photos once at screen size: what
// showing the photos again costs at the least, for a reading of the total time.
//
// The last line: ratio = longest gap / 0.5 s, the most the window may stand still (goal: ratio <= 1).
// --quick: 3 photos of 1200 x 800, one round.

#include "BenchEditPage.h"
#include "BenchRefusalWatch.h"
#include "BenchUtils.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"
#include "storage/CDataFolder.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImagePreviewLabel.h"
#include "workspace/core/CEditScope.h"
#include "workspace/core/CEditedPhotos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
using EditPage = BenchEditPage;

QString photoName(int i)
{
    return BenchEditPage::photoName(i);
}

// The day's edits through the workspace's own slots, as the panels send them: a crop of every photo, a resize
// to half and a turn to the right.
bool editAll(EditPage &page, const QSize &size)
{
    CCentralWidget &workspace = *page.workspace;
    workspace.onClickCropButton();
    const QRect preview(0, 0, 600, 400);
    workspace.handleCropWidgetApplySignal(preview, QRect(60, 40, 480, 320), QString(), CEditScope::AllPhotos);
    workspace.onClickResizeButton();
    const QSize cut(size.width() * 4 / 5, size.height() * 4 / 5);
    workspace.handleResizeWidgetApplySignal(cut, cut / 2, 0, CEditScope::AllPhotos, 0, true, 50, true);
    workspace.handleRotateWidgetApplySignal(2, CEditScope::AllPhotos);
    QCoreApplication::processEvents();
    for (const CImageInfo *record : page.records()) {
        if (!record->getIsImageCropped() || record->getRotateAngle() % 360 == 0)
            return false;
    }
    return CEditedPhotos::countEdited(page.records()) == int(page.tiles.size());
}

bool allBack(const EditPage &page, const QSize &size)
{
    if (CEditedPhotos::countEdited(page.records()) != 0 || page.workspace->m_pStackedWidget->currentIndex() != 0)
        return false;
    for (const auto &tile : page.tiles) {
        if (CPhotoReader::pixelSize(tile->getImagePath()) != size)
            return false;
    }
    return true;
}

struct Round {
    double gapMs = 0;
    double backMs = 0;
};

// One round: the edits, then "Drop Edits" answered and measured until every photo is back.
bool dropOnce(const QString &originals, const QString &folder, int count, const QSize &size, Round *round)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        if (!QFile::copy(QDir(originals).filePath(photoName(i)), QDir(folder).filePath(photoName(i))))
            return false;
    }
    EditPage page(folder, count, size);
    // A message about a failed edit would wait for a click: it is printed and the round fails.
    const BenchRefusalWatch refusals;
    BenchEditPage::waitForExifReadings();
    if (!editAll(page, size) || refusals.refused()) {
        std::printf("the edits did not take on every photo\n");
        return false;
    }

    BenchUtils::EventLoopGapMeter meter;
    QElapsedTimer clock;
    if (!page.dropEdits([&] {
            meter.start();
            clock.start();
        }))
        return false;
    const QDeadlineTimer deadline(600000);
    while (!allBack(page, size) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    round->backMs = clock.nsecsElapsed() / 1e6;
    // A little more of the event loop, so a step queued after the last photo is measured too.
    QDeadlineTimer settle(100);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    round->gapMs = meter.longestGapNs() / 1e6;
    if (!allBack(page, size)) {
        std::printf("not every photo was put back\n");
        return false;
    }
    // The gap meter's own span went on past the work: only what fell within it counts.
    round->gapMs = qMin(round->gapMs, clock.nsecsElapsed() / 1e6);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QApplication app(argc, argv);
    const int count = BenchUtils::pick(12, 3);
    const QSize size = BenchUtils::quickMode() ? QSize(1200, 800) : QSize(6000, 4000);
    const int rounds = BenchUtils::pick(3, 1);
    const int cores = QThread::idealThreadCount();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString originals = dir.filePath(QStringLiteral("originals"));
    QDir().mkpath(originals);
    const QImage picture = BenchUtils::syntheticPhoto(size.width(), size.height());
    for (int i = 0; i < count; ++i) {
        QImageWriter writer(QDir(originals).filePath(photoName(i)), "jpeg");
        writer.setQuality(90);
        if (!writer.write(picture)) {
            std::printf("the photos could not be written\n");
            return 1;
        }
    }
    std::printf("photos=%d size=%dx%d rounds=%d cores=%d; edits: crop, resize to half, turn right on all photos\n", count,
                size.width(), size.height(), rounds, cores);

    QList<double> gaps;
    QList<double> backs;
    QList<double> peers;
    for (int r = 1; r <= rounds; ++r) {
        Round round;
        // Crops are written only inside the data folder's Import folder, where libraries live.
        const QString folder = QDir(CDataFolder::getImportDirPath()).filePath(QStringLiteral("round%1").arg(r));
        if (!dropOnce(originals, folder, count, size, &round))
            return 1;
        const QString peerOut = dir.filePath(QStringLiteral("peer%1").arg(r));
        QDir().mkpath(peerOut);
        QStringList arguments{QStringLiteral("-path"), peerOut, QStringLiteral("-resize"), QStringLiteral("1600x1000")};
        for (int i = 0; i < count; ++i)
            arguments << QDir(originals).filePath(photoName(i));
        const BenchUtils::ChildRun peer = BenchUtils::runChild(BenchUtils::imageMagick(QStringLiteral("mogrify")), arguments);
        if (peer.exitCode != 0) {
            std::printf("mogrify failed: exit %d\n", peer.exitCode);
            return 1;
        }
        gaps << round.gapMs;
        backs << round.backMs;
        peers << peer.seconds * 1000;
        std::printf("round %d: longest gap %.0f ms, all photos back after %.0f ms; mogrify at screen size %.0f ms\n", r,
                    round.gapMs, round.backMs, peers.last());
    }
    const double gap = BenchUtils::median(gaps);
    const double back = BenchUtils::median(backs);
    const double peer = BenchUtils::median(peers);
    std::printf("\nDrop Edits on %d photos of %dx%d, median of %d:\n", count, size.width(), size.height(), rounds);
    std::printf("  longest time the window could not answer %9.0f ms (goal: at most 500 ms)\n", gap);
    std::printf("  every photo back                         %9.0f ms\n", back);
    std::printf("  mogrify drawing the photos at screen size %8.0f ms (the peer)\n", peer);
    std::printf("ratio=%.2f gap_ms=%.0f back_ms=%.0f mogrify_ms=%.0f photos=%d cores=%d\n", gap / 500.0, gap, back, peer,
                count, cores);
    return 0;
}
