#include "workspace/CLibraryDeletion.h"

#include "library/CLibraryCatalogue.h"
#include "library/CLibraryThumbnail.h"
#include "storage/CBackgroundPool.h"
#include "storage/CCatalogueFile.h"
#include "storage/CStyleSheets.h"
#include "storage/LibraryType.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <utility>

namespace {
// A deletion that takes longer than this shows its busy window with Cancel.
constexpr int BusyWindowDelayMs = 500;

bool s_running = false;

struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> then;
};
QList<Waiting> &waitingForTheEnd()
{
    static QList<Waiting> waiting;
    return waiting;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("CLibraryDeletion", text);
}

// What the worker and the window share: the worker counts, the window stops.
struct DeletionControl
{
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
};
std::weak_ptr<DeletionControl> s_control;
} // namespace

bool CLibraryDeletion::isRunning()
{
    return s_running;
}

void CLibraryDeletion::stopThen(QObject *context, const std::function<void()> &then)
{
    if (!s_running) {
        QMetaObject::invokeMethod(context, then, Qt::QueuedConnection);
        return;
    }
    waitingForTheEnd().append({context, then});
    if (const std::shared_ptr<DeletionControl> control = s_control.lock())
        control->stop = true;
}

QList<CLibraryThumbnail *> CLibraryDeletion::run(QWidget *parent, const QList<CLibraryThumbnail *> &libraries, int kind)
{
    QList<QPointer<CLibraryThumbnail>> tiles;
    QList<CLibraryEntry> entries;
    for (CLibraryThumbnail *tile : libraries) {
        if (!tile || tile->getLibraryType() != kind)
            continue;
        CLibraryEntry entry;
        entry.id = tile->getLibraryId();
        entry.libDirPath = tile->getLibDirPath();
        entries.append(entry);
        tiles.append(tile);
    }
    if (entries.isEmpty() || s_running)
        return {};
    s_running = true;

    auto control = std::make_shared<DeletionControl>();
    s_control = control;
    QFutureWatcher<QList<CFileChangeResult>> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(CBackgroundPool::pool(), [entries, kind, control] {
        return CCatalogueFile::removeLibrariesFromCatalogue(entries, kind, [control](int done) {
            control->done = done;
            return !control->stop.load();
        });
    }));

    // The first half second passes without the user's input (the window still paints): a short deletion
    // shows no window and nothing reaches the libraries meanwhile.
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    patience.start(BusyWindowDelayMs);
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    patience.stop();

    if (!watcher.isFinished()) {
        // From here a modal busy window holds the input; its Cancel stops before the next library.
        const int count = int(entries.size());
        const bool album = kind == LibraryTypeAlbum;
        QProgressDialog busy(QString(), tr("Cancel"), 0, count, parent);
        busy.setObjectName(QStringLiteral("progress"));
        busy.setStyleSheet(CStyleSheets::progressDialogStyleSheet());
        busy.setWindowModality(Qt::WindowModal);
        busy.setAutoClose(false);
        busy.setAutoReset(false);
        busy.setMinimumDuration(0);
        const auto showCount = [&] {
            const int done = qMin(control->done.load(), count - 1);
            if (count == 1)
                busy.setLabelText(album ? tr("Deleting the album...") : tr("Deleting the library..."));
            else
                busy.setLabelText((album ? tr("Deleting album %1 of %2...") : tr("Deleting library %1 of %2..."))
                                      .arg(done + 1)
                                      .arg(count));
            busy.setValue(done);
        };
        showCount();
        QObject::connect(&busy, &QProgressDialog::canceled, &loop, [&] {
            control->stop = true;
            // The dialog hides itself on Cancel; it comes back without its button (taken away once the
            // press is over) and holds the input until the library being deleted is done.
            QTimer::singleShot(0, &busy, [&busy, kind] {
                busy.setCancelButton(nullptr);
                busy.setLabelText(kind == LibraryTypeAlbum ? tr("Stopping after the album being deleted...")
                                                           : tr("Stopping after the library being deleted..."));
                busy.show();
            });
        });
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            if (!control->stop)
                showCount();
        });
        ticker.start(100);
        if (!watcher.isFinished())
            loop.exec();
        ticker.stop();
        busy.close();
    }
    const QList<CFileChangeResult> results = watcher.result();
    s_running = false;
    for (const Waiting &entry : std::exchange(waitingForTheEnd(), {})) {
        if (entry.context)
            QMetaObject::invokeMethod(entry.context, entry.then, Qt::QueuedConnection);
    }

    QList<CLibraryThumbnail *> removed;
    for (int i = 0; i < results.size(); ++i) {
        const CFileChangeResult &result = results.at(i);
        // A library the catalogue still lists keeps its tile, so panel and catalogue agree; one whose entry
        // went goes from the panel too, even when its folder could not be deleted (the user is told).
        const bool listed = !CLibraryCatalogue::report(result) && !result.changed;
        if (!listed && tiles.at(i))
            removed.append(tiles.at(i));
    }
    return removed;
}
