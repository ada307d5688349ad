// Dragging the text size and the opacity of a text watermark on a 24-megapixel photo while the live preview
// follows: the editor writes each step, the loader thread renders the preview and the workspace's side
// turns it into a picture for the screen. Measured: the longest time the event loop stood still during
// 100 drag steps (against one 16 ms frame) and the time from a step to its preview, with the editor window
// on screen. Beside them, the peer: ImageMagick's convert drawing the same text onto the same photo once.
// --quick: a 1200 x 800 photo, 20 steps, one peer round.

#include "BenchUtils.h"
#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CTextWatermark.h"
#include "panels/CTextWatermarkWidget.h"
#include "workspace/CImageLoaderThread.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPixmap>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
constexpr int FrameMs = 16;
// The largest the preview label can be on a common screen, which the workspace renders previews at.
const QSize PreviewSize(1920, 1080);
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    BenchUtils::HeadlessEnvironment environment;
    QApplication app(argc, argv);
    const int dragSteps = BenchUtils::pick(100, 20);
    const QSize photoSize(BenchUtils::pick(6000, 1200), BenchUtils::pick(4000, 800));
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    BenchUtils::syntheticPhoto(photoSize.width(), photoSize.height()).save(photo, "JPEG", 90);
    std::printf("cores=%d photo=%dx%d (%lld bytes)\n", QThread::idealThreadCount(), photoSize.width(),
                photoSize.height(), static_cast<long long>(QFileInfo(photo).size()));

    auto tile = std::make_unique<CLibraryItemThumbnail>();
    tile->setImagePath(photo);
    auto viewer = std::make_unique<CViewerThumbnail>(tile.get());
    CAppModel::getInstance()->addSelectedImage(viewer.get());

    CTextWatermarkWidget editor;
    CImageLoaderThread loader;
    loader.setPreviewSize(PreviewSize);
    QElapsedTimer sinceRequest;
    QList<double> previewMs;
    int previews = 0;
    bool waiting = false;
    QObject::connect(&editor, &CTextWatermarkWidget::updateTextWatermark, &loader, [&](CTextWatermark *watermark) {
        loader.setTextWatermarkJob(viewer.get(), watermark);
        if (!waiting)
            sinceRequest.start();
        waiting = true;
        loader.start();
    });
    double longestShowMs = 0;
    double longestStepMs = 0;
    QObject::connect(&loader, &CImageLoaderThread::appliedImage, &loader, [&](const QPixmap &pixmap) {
        QElapsedTimer showing;
        showing.start();
        // What the preview label does with it: scaled to the label.
        const QPixmap shown = pixmap.scaled(PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Q_UNUSED(shown);
        previewMs.append(sinceRequest.nsecsElapsed() / 1e6);
        longestShowMs = std::max(longestShowMs, showing.nsecsElapsed() / 1e6);
        waiting = false;
        ++previews;
    });
    editor.setSelectedImage(viewer.get());
    editor.createTextWatermark();
    // The window on screen, so every step also paints what the user sees.
    editor.show();
    app.processEvents();
    if (!editor.isVisible() || !editor.windowHandle()) {
        std::fprintf(stderr, "the editor window could not be shown: nothing to measure\n");
        return 1;
    }
    // Let the first preview arrive before the drag begins.
    while (loader.isLoading())
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    previewMs.clear();

    // The same meter over an idle event loop: what the machine alone costs (other programs, the scheduler).
    double idleGapMs = 0;
    {
        BenchUtils::EventLoopGapMeter idle;
        idle.start();
        QEventLoop wait;
        QTimer::singleShot(dragSteps * FrameMs, &wait, &QEventLoop::quit);
        wait.exec();
        idleGapMs = idle.longestGapNs() / 1e6;
    }
    auto *size = editor.findChild<QComboBox *>(QStringLiteral("cmbSize"));
    auto *opacity = editor.findChild<QSpinBox *>(QStringLiteral("spinOpacity"));
    BenchUtils::EventLoopGapMeter meter;
    meter.start();
    int step = 0;
    QTimer drag;
    drag.setInterval(FrameMs);
    QEventLoop dragging;
    QObject::connect(&drag, &QTimer::timeout, &dragging, [&] {
        QElapsedTimer stepping;
        stepping.start();
        // The first half drags the size, the second the opacity, as a hand on the controls would.
        if (step < dragSteps / 2)
            size->setCurrentText(QString::number(12 + step * 2));
        else
            opacity->setValue((step % 10) + 1);
        longestStepMs = std::max(longestStepMs, stepping.nsecsElapsed() / 1e6);
        if (++step == dragSteps) {
            drag.stop();
            dragging.quit();
        }
    });
    drag.start();
    dragging.exec();
    while (loader.isLoading())
        app.processEvents(QEventLoop::AllEvents, 5);
    const double gapMs = meter.longestGapNs() / 1e6;

    // The peer: one full-size render of the same text by ImageMagick.
    double peerMs = -1;
    const QString convert = BenchUtils::imageMagick(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert was not found: no peer to compare with\n");
        return 1;
    }
    {
        const BenchUtils::ChildRun run = BenchUtils::bestOf(
            BenchUtils::pick(3, 1), convert,
            {photo, QStringLiteral("-pointsize"), QStringLiteral("110"), QStringLiteral("-fill"), QStringLiteral("black"),
             QStringLiteral("-annotate"), QStringLiteral("+100+200"), QStringLiteral("Type your desired text here!"),
             dir.filePath(QStringLiteral("peer.jpg"))});
        peerMs = run.exitCode == 0 ? run.seconds * 1000 : -1;
    }
    if (previews == 0 || previewMs.isEmpty()) {
        std::fprintf(stderr, "no preview arrived during the drag: nothing was measured\n");
        return 1;
    }
    const double median = BenchUtils::median(previewMs);
    std::printf("drag steps=%d previews shown=%d longest event-loop gap=%.1f ms (longest step %.1f ms, longest "
                "preview hand-over %.1f ms)\n",
                dragSteps, previews, gapMs, longestStepMs, longestShowMs);
    std::printf("ours: median preview %.1f ms (step to preview on screen)  peer: convert one full-size render %.1f ms\n",
                median, peerMs);
    std::printf("idle event loop on this machine: longest gap %.1f ms (load average and other programs)\n", idleGapMs);
    std::printf("ratio=%.2f median_preview_ms=%.1f longest_gap_ms=%.1f idle_gap_ms=%.1f peer_convert_ms=%.1f "
                "previews=%d\n",
                gapMs / FrameMs, median, gapMs, idleGapMs, peerMs, previews);
    CAppModel::getInstance()->clearSelectedImages();
    return 0;
}
