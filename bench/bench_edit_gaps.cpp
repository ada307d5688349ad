// How long the window stands still while the edits work on full-size photos, driven through the real
// workspace as the user drives it: Crop "All Images" over 12 photos of 6000 x 4000; Grayscale applied to one
// such photo in the Effects panel opened on it; "Drop Edits" over 40 cropped photos; one library deleted among
// 100,000; the Facebook login window opened (against the local web-service server). A timer ticking every
// millisecond on the GUI thread (BenchUtils::EventLoopGapMeter) records each case's longest gap; the clock
// runs until the case's work is over. Beside each, the same work done in one thread without the window: the
// crops cut one after another, the backups put back one after another, the photo read and filtered once, the
// library taken out of the catalogue directly (the login window has no such part: its own time is given).
// The deletion runs nine times, each beside a library taken out directly; its figures are the medians.
//
// The last line: ratio = the worst gap / 0.5 s (goal: at most 1), then each case's gap, its whole time and
// its one-thread time in seconds. --quick: photos of 1200 x 800 (3 to crop, 4 to put back) and 1,000 libraries.
// --case crop|effect|drop|login|delete (repeatable): only the cases named.

#include "BenchEditPage.h"
#include "BenchRefusalWatch.h"
#include "BenchUtils.h"
#include "CatalogueGenerator.h"
#include "HttpTestServer.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "library/CSession.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "panels/CEffectsLabel.h"
#include "panels/CEffectsWidget.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookWebView.h"
#include "render/CCropWriter.h"
#include "render/CEffects.h"
#include "render/CPhotoReader.h"
#include "storage/CCatalogueFile.h"
#include "storage/CDataFolder.h"
#include "workspace/CCentralWidget.h"
#include "workspace/core/CCropEdit.h"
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
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebEngineView>
#include <QtConcurrent/QtConcurrentMap>

#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {
constexpr double kLimitSeconds = 0.5;
// The band drawn on a preview of 600 x 400: four fifths of the photo, as in the drop-edits benchmark.
const QRect kPreview(0, 0, 600, 400);
const QRect kBand(60, 40, 480, 320);

struct Figures {
    double gapS = 0;
    double wholeS = 0;
    double oneThreadS = 0;
};

// Runs the event loop until done() holds, or gives up after a bound that only keeps a broken run from hanging.
bool waitUntil(const std::function<bool()> &done, int boundMs = 600000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

// The gap meter and the clock of one case, from the user's action until the work is over, plus a little more
// of the event loop so a step queued after the work is measured too.
class CaseClock
{
public:
    void start()
    {
        m_meter.start();
        m_clock.start();
    }
    void workOver() { m_wholeS = m_clock.nsecsElapsed() / 1e9; }
    Figures figures()
    {
        const QDeadlineTimer settle(100);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        Figures figures;
        // The meter's own span went on past the work: only what fell within the case counts.
        figures.gapS = qMin(m_meter.longestGapNs() / 1e9, m_clock.nsecsElapsed() / 1e9);
        figures.wholeS = m_wholeS;
        return figures;
    }

private:
    BenchUtils::EventLoopGapMeter m_meter;
    QElapsedTimer m_clock;
    double m_wholeS = 0;
};

bool copyPhotos(const QString &originals, int originalCount, const QString &folder, int count)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        if (!QFile::copy(QDir(originals).filePath(BenchEditPage::photoName(i % originalCount)),
                         QDir(folder).filePath(BenchEditPage::photoName(i))))
            return false;
    }
    return true;
}

QString importFolder(const QString &name)
{
    // Crops are written only inside the data folder's Import folder, where libraries live.
    return QDir(CDataFolder::getImportDirPath()).filePath(name);
}

bool cutOne(CImageInfo *record, const QString &path)
{
    record->setFilePath(path);
    QString error;
    const bool cut = CCropEdit::cropPhoto(record, path, CCropRequest{kPreview, kBand, CEditScope::AllPhotos, QRect()}, &error)
                         .isValid();
    if (!cut)
        std::printf("crop of %s: %s\n", qPrintable(path), qPrintable(error));
    return cut;
}

// Crop "All Images" pressed in the crop panel.
std::optional<Figures> cropAll(const QString &originals, int originalCount, int count, const QSize &size)
{
    const QString folder = importFolder(QStringLiteral("crop"));
    if (!copyPhotos(originals, originalCount, folder, count))
        return std::nullopt;
    Figures figures;
    {
        BenchEditPage page(folder, count, size);
        BenchEditPage::waitForExifReadings();
        BenchRefusalWatch refusals;
        page.workspace->onClickCropButton();
        CaseClock clock;
        clock.start();
        page.workspace->handleCropWidgetApplySignal(kPreview, kBand, QString(), CEditScope::AllPhotos);
        const bool allCut = waitUntil([&] {
            for (const CImageInfo *record : page.records()) {
                if (!record->getIsImageCropped())
                    return false;
            }
            return true;
        });
        clock.workOver();
        figures = clock.figures();
        if (!allCut || refusals.refused()) {
            std::printf("the crop did not take on every photo\n");
            return std::nullopt;
        }
        QStringList failures;
        CCropWriter::restoreLeftBackups(&failures);
    }
    // The same crops in one thread.
    if (!copyPhotos(originals, originalCount, folder, count))
        return std::nullopt;
    QElapsedTimer alone;
    alone.start();
    for (int i = 0; i < count; ++i) {
        CImageInfo record;
        if (!cutOne(&record, QDir(folder).filePath(BenchEditPage::photoName(i))))
            return std::nullopt;
    }
    figures.oneThreadS = alone.nsecsElapsed() / 1e9;
    CCropWriter::restoreLeftBackups();
    return figures;
}

// Cuts every photo of the folder as a crop through the panel would, several at once (this is only the set-up).
bool cutAll(const QString &folder, int count, const std::function<CImageInfo *(int)> &recordOf)
{
    QList<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes << i;
    std::atomic_int cut{0};
    QtConcurrent::blockingMap(indexes, [&](int i) {
        if (cutOne(recordOf(i), QDir(folder).filePath(BenchEditPage::photoName(i))))
            ++cut;
    });
    return cut.load() == count;
}

// "Drop Edits" answered to Done, the photos all cropped.
std::optional<Figures> dropEdits(const QString &originals, int originalCount, int count, const QSize &size)
{
    const QString folder = importFolder(QStringLiteral("drop"));
    if (!copyPhotos(originals, originalCount, folder, count))
        return std::nullopt;
    Figures figures;
    {
        BenchEditPage page(folder, count, size);
        BenchEditPage::waitForExifReadings();
        BenchRefusalWatch refusals;
        page.workspace->onClickCropButton();
        if (!cutAll(folder, count, [&](int i) { return page.tiles.at(size_t(i))->getImageInfo(); })) {
            std::printf("the photos could not be cropped\n");
            return std::nullopt;
        }
        CaseClock clock;
        if (!page.dropEdits([&] { clock.start(); }))
            return std::nullopt;
        const bool back = waitUntil([&] {
            if (CEditedPhotos::countEdited(page.records()) != 0 || page.workspace->m_pStackedWidget->currentIndex() != 0)
                return false;
            for (const auto &tile : page.tiles) {
                if (CPhotoReader::pixelSize(tile->getImagePath()) != size)
                    return false;
            }
            return true;
        });
        clock.workOver();
        figures = clock.figures();
        if (!back || refusals.refused()) {
            std::printf("not every photo was put back\n");
            return std::nullopt;
        }
    }
    // The same restores in one thread.
    if (!copyPhotos(originals, originalCount, folder, count))
        return std::nullopt;
    std::vector<std::unique_ptr<CImageInfo>> records;
    for (int i = 0; i < count; ++i)
        records.push_back(std::make_unique<CImageInfo>());
    if (!cutAll(folder, count, [&](int i) { return records.at(size_t(i)).get(); }))
        return std::nullopt;
    QElapsedTimer alone;
    alone.start();
    for (int i = 0; i < count; ++i) {
        if (CCropWriter::restoreBackup(QDir(folder).filePath(BenchEditPage::photoName(i))) != CCropWriter::Restored) {
            std::printf("a backup was not put back\n");
            return std::nullopt;
        }
    }
    figures.oneThreadS = alone.nsecsElapsed() / 1e9;
    return figures;
}

// The Effects panel opened on one photo, Grayscale pressed and applied.
std::optional<Figures> grayscale(const QString &originals, const QSize &size)
{
    const QString folder = importFolder(QStringLiteral("effect"));
    if (!copyPhotos(originals, 1, folder, 1))
        return std::nullopt;
    Figures figures;
    {
        BenchEditPage page(folder, 1, size);
        BenchEditPage::waitForExifReadings();
        CCentralWidget &workspace = *page.workspace;
        CaseClock clock;
        clock.start();
        workspace.onClickEffectsButton();
        CEffectsWidget *panel = workspace.m_pEffectsWidget;
        CEffectsLabel *tile = nullptr;
        waitUntil([&] {
            panel = workspace.m_pEffectsWidget;
            if (!panel)
                return false;
            for (CEffectsLabel *label : panel->effectLabels()) {
                if (label->getEffectIndex() == CEffects::Grayscale)
                    tile = label;
            }
            return tile != nullptr;
        });
        if (!tile) {
            std::printf("the effects panel shows no Grayscale\n");
            return std::nullopt;
        }
        panel->selectedEffect(tile);
        auto *apply = panel->findChild<QPushButton *>(QStringLiteral("applyBtn"));
        if (!apply) {
            std::printf("the effects panel has no Apply\n");
            return std::nullopt;
        }
        waitUntil([&] { return apply->isEnabled(); });
        apply->click();
        // The work is over once the panel's tiles are drawn and the photo's preview is rendered beside the window.
        const bool applied = waitUntil([&] {
            return panel->appliedEffect() == CEffects::Grayscale
                && page.tiles.front()->getImageInfo()->getEffectType() == CEffects::Grayscale
                && !panel->loadingTiles() && !panel->isRendering();
        });
        clock.workOver();
        figures = clock.figures();
        if (!applied) {
            std::printf("Grayscale was not applied\n");
            return std::nullopt;
        }
    }
    // The photo read and filtered once in one thread.
    QElapsedTimer alone;
    alone.start();
    const QImage photo = CPhotoReader::read(QDir(folder).filePath(BenchEditPage::photoName(0)));
    const QImage filtered = CEffects::effectImage(CEffects::Grayscale, photo);
    figures.oneThreadS = alone.nsecsElapsed() / 1e9;
    if (filtered.isNull())
        return std::nullopt;
    return figures;
}

// The selected library deleted (after the Yes the main window asks for) with the catalogue holding many,
// rounds times, each round followed by another library taken out of the catalogue directly in one thread:
// the worst gap, and the median whole and one-thread times (the disk's syncing varies from write to write).
std::optional<Figures> deleteLibrary(const QString &scratch, int libraries, int rounds)
{
    const QString pool = QDir(scratch).filePath(QStringLiteral("pool"));
    const QString dataHome = QDir(scratch).filePath(QStringLiteral("data"));
    CatalogueGenerator::makeThumbnailPool(pool, 1);
    CatalogueGenerator::makeCatalogue(dataHome, pool, libraries, 1);
    Figures figures;
    QList<double> wholeS;
    QList<double> oneThreadS;
    CSession session;
    CCentralWidget workspace;
    workspace.resize(1600, 1000);
    workspace.show();
    CRootNodeWidget *row = CAppModel::getInstance()->getLibraryRootNodeWidget();
    if (!row || !workspace.currentLibrary() || row->getLibraryThumbnailCount() != libraries) {
        std::printf("the catalogue of %d libraries was not read\n", libraries);
        return std::nullopt;
    }
    // The libraries taken out directly come from the end of the row; their tiles stay, never touched.
    QList<QPair<QString, QString>> others;
    for (int round = 0; round < rounds; ++round) {
        CLibraryThumbnail *other = row->getNthLibraryThumbnail(libraries - 1 - round);
        others.append({other->getLibraryId(), other->getLibDirPath()});
    }
    for (int round = 0; round < rounds; ++round) {
        waitUntil([&] { return !workspace.m_loaderThread.isRunning(); });
        QCoreApplication::processEvents();
        const int before = row->getLibraryThumbnailCount();
        const QString folder = workspace.currentLibrary()->getLibDirPath();
        CaseClock clock;
        clock.start();
        workspace.deleteLibrary(workspace.currentLibrary(), DeleteSelected);
        const bool gone = waitUntil([&] { return row->getLibraryThumbnailCount() == before - 1 && !QFileInfo::exists(folder); });
        clock.workOver();
        const Figures thisRound = clock.figures();
        if (!gone) {
            std::printf("the library was not deleted\n");
            return std::nullopt;
        }
        figures.gapS = qMax(figures.gapS, thisRound.gapS);
        wholeS.append(thisRound.wholeS);

        // The library made current after the deletion has been read, as before each deletion.
        waitUntil([&] { return !workspace.m_loaderThread.isRunning(); });
        QCoreApplication::processEvents();
        QElapsedTimer alone;
        alone.start();
        const CFileChangeResult removed = CCatalogueFile::removeLibraryFromCatalogue(others.at(round).first, others.at(round).second, 0);
        oneThreadS.append(alone.nsecsElapsed() / 1e9);
        if (!removed.ok || !removed.changed) {
            std::printf("the catalogue could not be changed: %s\n", qPrintable(removed.error));
            return std::nullopt;
        }
    }
    figures.wholeS = BenchUtils::median(wholeS);
    figures.oneThreadS = BenchUtils::median(oneThreadS);
    return figures;
}

// The Facebook login window opened, until its page has loaded.
std::optional<Figures> facebookLogin()
{
    HttpTestServer::Options options;
    options.keepFiles = false;
    HttpTestServer server(options);
    if (!server.start()) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return std::nullopt;
    }
    server.useForServices();
    QWidget receiver;
    receiver.resize(800, 600);
    receiver.show();
    CaseClock clock;
    clock.start();
    QPointer<CFacebookWebView> dialog = CFacebook::showLoginDialog(&receiver);
    bool loaded = false;
    QObject::connect(dialog->webView(), &QWebEngineView::loadFinished, [&loaded] { loaded = true; });
    const bool shown = waitUntil([&] { return loaded || !dialog; });
    clock.workOver();
    Figures figures = clock.figures();
    figures.oneThreadS = figures.wholeS;
    if (dialog)
        delete dialog.data();
    if (!shown || !loaded) {
        std::printf("the login page did not load\n");
        return std::nullopt;
    }
    return figures;
}

void print(const char *name, const Figures &figures)
{
    std::printf("%-44s longest gap %7.3f s, whole %7.2f s, in one thread %7.2f s (%.2fx)\n", name, figures.gapS,
                figures.wholeS, figures.oneThreadS, figures.oneThreadS > 0 ? figures.wholeS / figures.oneThreadS : 0.0);
}
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    // The login window's web view shares the GL contexts; as root its sandbox cannot start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    const QSize size = BenchUtils::quickMode() ? QSize(1200, 800) : QSize(6000, 4000);
    const int toCrop = BenchUtils::pick(12, 3);
    const int toPutBack = BenchUtils::pick(40, 4);
    const int libraries = BenchUtils::pick(100000, 1000);
    const int cores = QThread::idealThreadCount();
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString originals = dir.filePath(QStringLiteral("originals"));
    QDir().mkpath(originals);
    // A dozen different photos at the most; the 40 to put back repeat them.
    const int originalCount = qMin(toCrop, 12);
    for (int i = 0; i < originalCount; ++i) {
        QImage picture = BenchUtils::syntheticPhoto(size.width(), size.height());
        picture.setPixel(i, 0, qRgb(i * 20, 0, 0));
        QImageWriter writer(QDir(originals).filePath(BenchEditPage::photoName(i)), "jpeg");
        writer.setQuality(90);
        if (!writer.write(picture)) {
            std::printf("the photos could not be written\n");
            return 1;
        }
    }
    std::printf("edit gaps: photos of %dx%d, %d cropped, %d put back, %d libraries; %d cores; limit %.1f s\n",
                size.width(), size.height(), toCrop, toPutBack, libraries, cores, kLimitSeconds);

    // "--case crop" (repeatable) runs only the cases named, to look at one closely; the others count as 0.
    QStringList only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--case") == 0)
            only << QString::fromLocal8Bit(argv[i + 1]);
    }
    bool failed = false;
    const auto run = [&](const char *key, const char *name, const std::function<std::optional<Figures>()> &work) {
        if (failed || (!only.isEmpty() && !only.contains(QLatin1String(key))))
            return std::optional<Figures>(Figures());
        const std::optional<Figures> figures = work();
        if (figures)
            print(name, *figures);
        failed = !figures;
        return figures;
    };
    const auto crop = run("crop", "Crop \"All Images\"", [&] { return cropAll(originals, originalCount, toCrop, size); });
    const auto effect = run("effect", "Grayscale applied in the Effects panel", [&] { return grayscale(originals, size); });
    const auto drop = run("drop", "Drop Edits", [&] { return dropEdits(originals, originalCount, toPutBack, size); });
    const auto login = run("login", "Facebook login window", [&] { return facebookLogin(); });
    // Last: it moves the data folder to the large catalogue.
    const auto deletion = run("delete", "one library deleted",
                              [&] { return deleteLibrary(dir.filePath(QStringLiteral("catalogue")), libraries, BenchUtils::pick(9, 1)); });
    if (failed)
        return 1;

    const double worst = qMax(qMax(qMax(crop->gapS, effect->gapS), qMax(drop->gapS, login->gapS)), deletion->gapS);
    std::printf("ratio=%.2f crop_gap_s=%.3f crop_s=%.2f crop_one_thread_s=%.2f effect_gap_s=%.3f effect_s=%.2f "
                "effect_one_thread_s=%.2f drop_gap_s=%.3f drop_s=%.2f drop_one_thread_s=%.2f delete_gap_s=%.3f "
                "delete_s=%.2f delete_one_thread_s=%.2f login_gap_s=%.3f login_s=%.2f cores=%d\n",
                worst / kLimitSeconds, crop->gapS, crop->wholeS, crop->oneThreadS, effect->gapS, effect->wholeS,
                effect->oneThreadS, drop->gapS, drop->wholeS, drop->oneThreadS, deletion->gapS, deletion->wholeS,
                deletion->oneThreadS, login->gapS, login->wholeS, cores);
    return 0;
}
