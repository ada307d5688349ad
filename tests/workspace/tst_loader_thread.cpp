// The loader and preview workers: thumbnails read small on every core, each job's results arriving in order on
// the GUI thread, jobs chained from a finished signal running in turn, watermark previews replacing each other,
// renders made from the copies taken when the job was given, unreadable photos shown as placeholders, and a
// library deleted while its thumbnails load.
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CSession.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"
#include "render/CPreviewSnapshot.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImageLoaderThread.h"
#include "workspace/CImagePreviewLabel.h"
#include "workspace/core/CThumbnailReader.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int Patience = 30000;

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Everything the loader tells its receivers, in the order it arrives, each entry checked to arrive on the
// GUI thread.
class LoaderLog : public QObject
{
public:
    explicit LoaderLog(CImageLoaderThread *loader)
    {
        auto note = [this](const QString &entry) {
            if (QThread::currentThread() != qApp->thread())
                offThread = true;
            entries << entry;
        };
        connect(loader, &CImageLoaderThread::addImage, this,
                [note](const QString &path, const QImage &image, int row, int column) {
                    note(QStringLiteral("image %1 %2,%3 %4").arg(QFileInfo(path).fileName()).arg(row).arg(column)
                             .arg(image.isNull() ? QStringLiteral("null") : QStringLiteral("%1x%2").arg(image.width()).arg(image.height())));
                });
        connect(loader, qOverload<CLibraryItemThumbnail *, int, int>(&CImageLoaderThread::addThumnail), this,
                [note](CLibraryItemThumbnail *tile, int, int) {
                    note(QStringLiteral("thumb ") + QFileInfo(tile->getImagePath()).fileName());
                });
        connect(loader, qOverload<CLibraryItemThumbnail *>(&CImageLoaderThread::addThumnail), this,
                [note](CLibraryItemThumbnail *tile) { note(QStringLiteral("strip ") + QFileInfo(tile->getImagePath()).fileName()); });
        connect(loader, &CImageLoaderThread::addThumnailForSelectedImage, this, [note](CLibraryItemThumbnail *tile) {
            note(QStringLiteral("selected ") + QFileInfo(tile->getImagePath()).fileName());
        });
        connect(loader, &CImageLoaderThread::isImportFinished, this, [note] { note(QStringLiteral("import done")); });
        connect(loader, &CImageLoaderThread::isLibraryThumbFinished, this, [note] { note(QStringLiteral("library done")); });
        connect(loader, &CImageLoaderThread::isUpperStripLoadingFinished, this, [note] { note(QStringLiteral("strip done")); });
        connect(loader, &CImageLoaderThread::isViewerThumbnailLoadingFinished, this,
                [note] { note(QStringLiteral("selected done")); });
        connect(loader, &CImageLoaderThread::appliedImage, this, [this, note](const QPixmap &picture) {
            previews << picture.toImage();
            note(QStringLiteral("preview"));
        });
        connect(loader, &CImageLoaderThread::photosNotLoaded, this, [note](const QStringList &messages) {
            note(QStringLiteral("not loaded %1").arg(messages.size()));
        });
    }

    QStringList entries;
    QList<QImage> previews;
    bool offThread = false;
};

// A library tile holding one photo tile per path, in order.
std::unique_ptr<CLibraryThumbnail> libraryOf(const QStringList &photoPaths)
{
    auto library = std::make_unique<CLibraryThumbnail>();
    for (const QString &path : photoPaths) {
        auto *tile = new CLibraryItemThumbnail();
        tile->setImagePath(path);
        library->addLibraryItemThumbnail(tile);
    }
    return library;
}

QImage rgb32(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}
} // namespace

class TestLoaderThread : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailsAreReadSmall_data()
    {
        QTest::addColumn<QSize>("photo");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("landscape") << QSize(4000, 3000) << QSize(200, 150);
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(150, 200);
        QTest::newRow("square") << QSize(500, 500) << QSize(200, 200);
        QTest::newRow("truncated toward zero") << QSize(1000, 333) << QSize(200, 66);
    }

    void thumbnailsAreReadSmall()
    {
        QFETCH(QSize, photo);
        QFETCH(QSize, thumbnail);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        TestFixtures::writeImage(TestFixtures::flatImage(photo.width(), photo.height(), Qt::darkCyan), path);
        QCOMPARE(CThumbnailReader::scaledSize(photo), thumbnail);
        const CThumbnailReader::Result result = CThumbnailReader::read(path);
        QCOMPARE(result.image.size(), thumbnail);
        QVERIFY(result.error.isEmpty());
    }

    void importFolderListsPicturesInRowsOfThree()
    {
        QTemporaryDir dir;
        for (int i : {20, 3, 11, 1, 9, 2, 10})
            TestFixtures::writeImage(TestFixtures::flatImage(40, 30, Qt::red), dir.filePath(QStringLiteral("p%1.jpg").arg(i)));
        TestFixtures::writeImage(TestFixtures::flatImage(30, 40, Qt::red), dir.filePath(QStringLiteral("UPPER.PNG")));
        writeBytes(dir.filePath(QStringLiteral("broken.jpg")), QByteArray("not a picture at all"));
        TestFixtures::writeImage(TestFixtures::flatImage(40, 30, Qt::red), dir.filePath(QStringLiteral("other.jpeg")));
        TestFixtures::writeImage(TestFixtures::flatImage(40, 30, Qt::red), dir.filePath(QStringLiteral("scan.tif")));
        // None listed: other endings, and a folder whose name looks like a picture.
        writeBytes(dir.filePath(QStringLiteral("anim.gif")), QByteArray("GIF89a"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));

        CImageLoaderThread loader;
        LoaderLog log(&loader);
        loader.setImportFolder(dir.path());
        loader.start(QThread::InheritPriority);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.contains(QStringLiteral("not loaded 1")), Patience);

        QCOMPARE(log.entries.size(), 13);
        QCOMPARE(log.entries.at(11), QStringLiteral("import done"));
        QStringList names;
        QStringList cells;
        for (const QString &entry : log.entries.mid(0, 11)) {
            const QStringList parts = entry.split(QLatin1Char(' '));
            names << parts.at(1);
            cells << parts.at(2);
            const QString expectedSize = parts.at(1) == QLatin1String("broken.jpg") ? QStringLiteral("null")
                : parts.at(1) == QLatin1String("UPPER.PNG")                        ? QStringLiteral("150x200")
                                                                                   : QStringLiteral("200x150");
            QCOMPARE(parts.at(3), expectedSize);
        }
        // By name, numbers by their value, letter case aside.
        QCOMPARE(names, QStringList({"broken.jpg", "other.jpeg", "p1.jpg", "p2.jpg", "p3.jpg", "p9.jpg", "p10.jpg",
                                     "p11.jpg", "p20.jpg", "scan.tif", "UPPER.PNG"}));
        QCOMPARE(cells, QStringList({"0,0", "0,1", "0,2", "1,0", "1,1", "1,2", "2,0", "2,1", "2,2", "3,0", "3,1"}));
        QVERIFY(!log.offThread);

        // A missing folder: nothing but the end.
        log.entries.clear();
        loader.setImportFolder(dir.filePath(QStringLiteral("gone")));
        loader.start(QThread::InheritPriority);
        QTRY_COMPARE_WITH_TIMEOUT(log.entries, QStringList{QStringLiteral("import done")}, Patience);
    }

    // The workspace's road through a library: the grid, then the upper strip, then the selected photos, each
    // asked for from the slot that receives the end of the one before.
    void libraryJobsArriveInOrderAndChainedJobsAreNeverLost()
    {
        QTemporaryDir dir;
        const QString stored = dir.filePath(QStringLiteral("stored.jpg"));
        const QString storedThumb = dir.filePath(QStringLiteral("stored-thumb.png"));
        TestFixtures::writeImage(TestFixtures::flatImage(800, 600, Qt::blue), stored);
        TestFixtures::writeImage(TestFixtures::flatImage(120, 90, Qt::green), storedThumb);
        const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
        TestFixtures::writeImage(TestFixtures::flatImage(800, 600, Qt::red), plain);
        const QString corrupt = dir.filePath(QStringLiteral("corrupt.jpg"));
        QByteArray cut = TestFixtures::fileBytes(plain);
        cut.truncate(cut.size() / 2);
        writeBytes(corrupt, cut);
        const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
        const QString folder = dir.filePath(QStringLiteral("folder.jpg"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));

        std::unique_ptr<CLibraryThumbnail> library = libraryOf({stored, plain, corrupt, missing, folder});
        library->getNthLibraryItemThumbnail(0)->setThumbnailPath(storedThumb);
        library->getNthLibraryItemThumbnail(1)->setSelected(true);
        library->getNthLibraryItemThumbnail(3)->setSelected(true);

        CImageLoaderThread loader;
        LoaderLog log(&loader);
        connect(&loader, &CImageLoaderThread::isLibraryThumbFinished, this, [&] {
            loader.setLibrary(library.get(), CImageLoaderThread::UpperStrip);
            loader.start(QThread::InheritPriority);
        });
        connect(&loader, &CImageLoaderThread::isUpperStripLoadingFinished, this, [&] {
            loader.setLibrary(library.get(), CImageLoaderThread::SelectedItems);
            loader.start(QThread::InheritPriority);
            // The selection as it was when the job was given counts.
            library->getNthLibraryItemThumbnail(0)->setSelected(true);
        });
        loader.setLibrary(library.get(), CImageLoaderThread::LibraryThumbnails);
        loader.start(QThread::InheritPriority);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.contains(QStringLiteral("selected done")), Patience);

        const QStringList names = {"stored.jpg", "plain.jpg", "corrupt.jpg", "missing.jpg", "folder.jpg"};
        QStringList expected;
        for (const QString &name : names)
            expected << QStringLiteral("thumb ") + name;
        expected << QStringLiteral("library done") << QStringLiteral("not loaded 3");
        for (const QString &name : names)
            expected << QStringLiteral("strip ") + name;
        expected << QStringLiteral("strip done") << QStringLiteral("selected plain.jpg") << QStringLiteral("selected missing.jpg")
                 << QStringLiteral("selected done");
        QCOMPARE(log.entries, expected);
        QVERIFY(!log.offThread);
        QVERIFY(!loader.isLoading());

        // The stored thumbnail is used as it is; a photo without one is read small; the unreadable ones
        // get the placeholder.
        QCOMPARE(library->getNthLibraryItemThumbnail(0)->getImage().size(), QSize(120, 90));
        QCOMPARE(library->getNthLibraryItemThumbnail(1)->getImage().size(), QSize(200, 150));
        for (int i = 2; i < 5; ++i)
            QCOMPARE(rgb32(library->getNthLibraryItemThumbnail(i)->getImage()), rgb32(CThumbnailReader::placeholder()));
    }

    void deletingALibraryWhileItsThumbnailsLoad()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (int i = 0; i < 40; ++i) {
            paths << dir.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            TestFixtures::writeImage(TestFixtures::flatImage(1600, 1200, LibraryFixtures::photoColour(i)), paths.last());
        }
        auto *library = libraryOf(paths).release();
        QPointer<CLibraryThumbnail> guard(library);

        CImageLoaderThread loader;
        LoaderLog log(&loader);
        int sizesSeen = 0;
        connect(&loader, qOverload<CLibraryItemThumbnail *, int, int>(&CImageLoaderThread::addThumnail), this,
                [&](CLibraryItemThumbnail *tile, int, int) {
                    // A tile handed out must be alive: reading it would trip the address sanitizer otherwise.
                    sizesSeen += tile->getImage().width() > 0 ? 1 : 0;
                    delete guard.data();
                });
        loader.setLibrary(library, CImageLoaderThread::LibraryThumbnails);
        loader.start(QThread::InheritPriority);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.contains(QStringLiteral("library done")), Patience);
        QVERIFY(guard.isNull());
        QCOMPARE(log.entries, QStringList({QStringLiteral("thumb p00.jpg"), QStringLiteral("library done")}));
        QCOMPARE(sizesSeen, 1);

        // The loader goes on with the next job as usual.
        loader.setLibrary(nullptr, CImageLoaderThread::UpperStrip);
        loader.start(QThread::InheritPriority);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.contains(QStringLiteral("strip done")), Patience);
    }

    // Jobs given while the loader is busy wait their turn; of the watermark previews only the newest waits.
    void previewsReplaceEachOtherAndRenderTheCopiesTakenAtHandOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        TestFixtures::writeImage(TestFixtures::flatImage(240, 160, QColor(30, 60, 90)), path);
        CLibraryItemThumbnail tile;
        tile.setImagePath(path);
        CViewerThumbnail viewer(&tile);
        auto listed = QSharedPointer<CTextWatermark>::create();
        listed->setTextWatermark(true);
        listed->setText(QStringLiteral("WWWW"));
        listed->setMode(CWatermark::TileMode);
        listed->setOpacity(5);
        tile.getImageInfo()->addWatermark(listed);
        // Drawn once: as the plain render of the record shows it.
        const QImage once = CPreviewSnapshot(path, tile.getImageInfo()).render();
        QVERIFY(!once.isNull());

        std::unique_ptr<CLibraryThumbnail> library = libraryOf({path});
        CImageLoaderThread loader;
        LoaderLog log(&loader);
        for (int i = 0; i < 3; ++i)
            loader.setLibrary(library.get(), CImageLoaderThread::UpperStrip);
        loader.setTextWatermarkJob(&viewer, nullptr);
        auto other = QSharedPointer<CTextWatermark>::create();
        other->setTextWatermark(true);
        other->setText(QStringLiteral("OTHER"));
        loader.setTextWatermarkJob(&viewer, other.data());
        // The editor keeps changing the watermark after it was handed over; the preview shows it as handed.
        loader.setTextWatermarkJob(&viewer, listed.data());
        listed->setText(QStringLiteral("changed"));
        listed->setOpacity(10);
        QVERIFY(loader.isLoading());
        loader.start(QThread::InheritPriority);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.contains(QStringLiteral("preview")), Patience);

        QCOMPARE(log.entries, QStringList({"strip photo.png", "strip done", "strip photo.png", "strip done",
                                           "strip photo.png", "strip done", "preview"}));
        QCOMPARE(rgb32(log.previews.first()), rgb32(once));
        QVERIFY(!log.offThread);

        // The image-watermark job with no watermark shows the photo with its list only: the list now holds
        // the changed watermark.
        loader.setImageWatermarkJob(&viewer, nullptr);
        loader.start(QThread::InheritPriority);
        QTRY_COMPARE_WITH_TIMEOUT(log.previews.size(), 2, Patience);
        QCOMPARE(rgb32(log.previews.last()), rgb32(CPreviewSnapshot(path, tile.getImageInfo()).render()));
        QVERIFY(rgb32(log.previews.last()) != rgb32(once));
    }

    void previewLabelShowsTheRenderedPhotoScaledToFit()
    {
        QTemporaryDir dir;
        QList<std::shared_ptr<CLibraryItemThumbnail>> tiles;
        QList<std::shared_ptr<CViewerThumbnail>> views;
        const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < colours.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
            TestFixtures::writeImage(TestFixtures::flatImage(400, 300, colours.at(i)), path);
            auto tile = std::make_shared<CLibraryItemThumbnail>();
            tile->setImagePath(path);
            tile->getImageInfo()->setRotateAngle(90);
            tiles << tile;
            views << std::make_shared<CViewerThumbnail>(tile.get());
        }

        CImagePreviewLabel label;
        label.resize(200, 200);
        label.show(); // a hidden label gets its resize events only when shown
        QSignalSpy sizes(&label, &CImagePreviewLabel::imagePreviewLabelSizeChanged);
        // Three selections in quick succession: the last one is shown last, in its own colour.
        for (const auto &view : views)
            label.setImage(view.get());
        QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull()
                                     && label.pixmap().toImage().pixelColor(10, 10) == QColor(Qt::blue),
                                 Patience);
        // Turned a quarter: 300 x 400, fitted into 200 x 200.
        QCOMPARE(label.pixmap().size(), QSize(150, 200));

        label.resize(400, 100);
        QCOMPARE(label.pixmap().size(), QSize(75, 100));
        label.resize(500, 100); // the same displayed size: the signal still comes
        QCOMPARE(label.pixmap().size(), QSize(75, 100));
        QCOMPARE(sizes.size(), 2);
        QCOMPARE(sizes.last().at(0).toSize(), QSize(500, 100));

        label.resize(800, 800);
        label.showPixmap(QPixmap::fromImage(TestFixtures::flatImage(4000, 3000, Qt::gray)));
        QCOMPARE(label.pixmap().size(), QSize(800, 600));
    }

    // The workspace's Edit runs the strip and selected-photo jobs one after the other; the busy dialog closes
    // at the end of the chain.
    void workspaceEditChainEndsWithTheBusyDialogClosed()
    {
        LibraryFixtures::resetDataFolder();
        LibraryFixtures::addLibrary(QStringLiteral("Trip"), {QSize(64, 48), QSize(48, 64), QSize(50, 50)});
        CSession session;
        CCentralWidget workspace;
        // Closing the dialog lets it go; the next busy spell makes a new one.
        auto busyClosed = [&workspace] { return !workspace.m_progressBar || workspace.m_progressBar->isHidden(); };
        QVERIFY(!busyClosed());
        QTRY_COMPARE_WITH_TIMEOUT(workspace.m_listLibraryItems.size(), 3, Patience);
        QTRY_VERIFY_WITH_TIMEOUT(busyClosed(), Patience);

        workspace.onClickEditButton();
        QVERIFY(!busyClosed());
        QTRY_VERIFY_WITH_TIMEOUT(busyClosed(), Patience);
        QCOMPARE(workspace.m_listStripThumbnails.size(), 3);
        QCOMPARE(workspace.m_pSelectedViewsLayout->count(), 3);

        // The live watermark preview: a watermark for portraits only leaves the landscape photo's preview
        // alone; no watermark renders the photo with its list.
        QSignalSpy previews(&workspace.m_loaderThread, &CImageLoaderThread::appliedImage);
        auto portraitOnly = QSharedPointer<CTextWatermark>::create();
        portraitOnly->setTextWatermark(true);
        portraitOnly->setText(QStringLiteral("P"));
        portraitOnly->setWatermarkApplyMode(CWatermark::PortraitOnly);
        workspace.updateTextWatermark(portraitOnly.data());
        QVERIFY(!workspace.m_loaderThread.isLoading());
        workspace.updateImageWatermark(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(previews.size(), 1, Patience);
        QCOMPARE(previews.first().at(0).value<QPixmap>().size(), QSize(64, 48));
    }
};

QTEST_MAIN(TestLoaderThread)
#include "tst_loader_thread.moc"
