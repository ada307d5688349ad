// Loading a watermark project of 1,000 watermarks (text and picture watermarks in turn) onto the current photo
// of the edit page: the window's whole load (the file read, the watermarks put on the photo, the editors left
// on the last ones, a row per watermark in the list and the preview drawn again) next to the core reader alone
// reading the same file onto a photo record. Both sides run interleaved, each round on a fresh workspace and a
// fresh photo, and the medians are reported. A load that grew with the square of the watermarks, or that went
// through an editor round per watermark, shows as a ratio in the hundreds.
//
// The last line: ratio = window's load / core reader's read, for 1,000 watermarks.
// --quick: 100 watermarks, one round.

#include "BenchUtils.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "storage/CWatermarkProjectFiles.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImagePreviewLabel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {
// A project of count watermarks: even positions text watermarks with tokens, odd ones the picture.
bool writeProject(const QString &path, const QString &picture, int count)
{
    CImageInfo donor;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            auto text = QSharedPointer<CTextWatermark>::create();
            text->setTextWatermark(true);
            text->setText(QStringLiteral("\u00A9 Studio %1\n#F1\n#D5").arg(i));
            text->setAlign(1 + i % 9);
            donor.addWatermark(text);
        } else {
            auto image = QSharedPointer<CImageWatermark>::create();
            image->setImageWatermark(true);
            image->setWatermarkSrcFile(picture);
            image->setAlign(1 + i % 9);
            donor.addWatermark(image);
        }
    }
    return CWatermarkProjectFiles::saveWatermarkProjectFile(path, &donor).ok();
}

// The photo the workspace edits: its tile, its entry in the edit set, and the workspace on its edit page.
struct EditPage {
    explicit EditPage(const QString &photo)
    {
        tile->setImagePath(photo);
        tile->getImageInfo()->setFilePath(photo);
        tile->getImageInfo()->setImageWidth(1200);
        tile->getImageInfo()->setImageHeight(800);
        CAppModel::getInstance()->addSelectedImage(view.get());
        workspace->m_pMiddleLayout->addWidget(new CImagePreviewLabel(workspace.get()));
        workspace->m_pStackedWidget->setCurrentIndex(1);
        workspace->m_pSelectedViewerThumb = view.get();
        workspace->m_listSelectedViewerThumbs = {view.get()};
    }
    ~EditPage()
    {
        workspace.reset();
        CAppModel::getInstance()->removeSelectedImage(view.get());
    }

    std::unique_ptr<CLibraryItemThumbnail> tile = std::make_unique<CLibraryItemThumbnail>();
    std::unique_ptr<CViewerThumbnail> view = std::make_unique<CViewerThumbnail>(tile.get());
    std::unique_ptr<CCentralWidget> workspace = std::make_unique<CCentralWidget>();
};
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QApplication app(argc, argv);
    const int count = BenchUtils::pick(1000, 100);
    const int rounds = BenchUtils::pick(5, 1);
    const int cores = qBound(2, QThread::idealThreadCount(), 8);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    const QString picture = dir.filePath(QStringLiteral("logo.png"));
    const QString project = dir.filePath(QStringLiteral("many.wlt"));
    if (!BenchUtils::syntheticPhoto(1200, 800).save(photo, "JPEG", 90)
        || !BenchUtils::syntheticPhoto(120, 40).save(picture, "PNG") || !writeProject(project, picture, count)) {
        std::printf("the photo, the picture or the project could not be written\n");
        return 1;
    }
    std::printf("cores=%d watermarks=%d rounds=%d\n", cores, count, rounds);

    QList<double> windowMs;
    QList<double> readerMs;
    for (int round = 1; round <= rounds; ++round) {
        // The core reader: the file read onto a photo record, the watermarks made.
        {
            CImageInfo record;
            QList<CWatermarkPtr> loaded;
            QElapsedTimer clock;
            clock.start();
            const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(project, &record, loaded);
            readerMs << clock.nsecsElapsed() / 1e6;
            if (!result.ok() || loaded.size() != count) {
                std::printf("the core reader failed: %s\n", qPrintable(result.message()));
                return 1;
            }
        }
        // The window: the same file loaded from the edit page.
        {
            EditPage page(photo);
            QCoreApplication::processEvents();
            QElapsedTimer clock;
            clock.start();
            const bool loaded = page.workspace->loadWatermarkProjectFrom(project);
            QCoreApplication::processEvents();
            windowMs << clock.nsecsElapsed() / 1e6;
            const int held = int(page.tile->getImageInfo()->getWatermarks().size());
            const int rows = int(page.workspace->m_listWatermarkRows.size());
            if (!loaded || held != count || rows != count) {
                std::printf("the window's load failed: %d watermarks on the photo, %d rows\n", held, rows);
                return 1;
            }
        }
        std::printf("round %d: window %.1f ms, core reader %.1f ms\n", round, windowMs.last(), readerMs.last());
    }
    const double window = BenchUtils::median(windowMs);
    const double reader = BenchUtils::median(readerMs);
    std::printf("\nloading a project of %d watermarks, median of %d:\n", count, rounds);
    std::printf("  window (load, rows, editors, preview) %9.1f ms\n", window);
    std::printf("  core reader (the peer)                %9.1f ms\n", reader);
    std::printf("ratio=%.2f window_ms=%.1f reader_ms=%.1f watermarks=%d cores=%d\n", window / qMax(0.001, reader),
                window, reader, count, cores);
    return 0;
}
