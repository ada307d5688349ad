/*
 * Works through a number of steps with a limited count under way at once: run() makes the steps,
 * queues their work on the pool, waits for the oldest in a nested event loop and then calls its
 * finish. Cancelling only sets a shared atomic flag, which run(), the progress display and the
 * queued work read. A file-wide list and count of runs let cancelAllThen() stop them together, and
 * runEnded() passes on the waiting callbacks. The list, the count and the callbacks have no lock,
 * so they must be used from one thread.
 */
#include "workspace/CPhotoBatchRun.h"

#include "storage/CBackgroundPool.h"

#include "app/core/CWindowTitleRoom.h"
#include "storage/CStyleSheets.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QProgressDialog>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>

Q_LOGGING_CATEGORY(lcPhotoBatchRun, "pelicanstone.workspace.batch", QtWarningMsg)

namespace {
// A progress window for work that ends sooner would only flash.
constexpr int ProgressDelayMs = 500;

QList<QPointer<CPhotoBatchRun>> &runningRuns()
{
    static QList<QPointer<CPhotoBatchRun>> runs;
    return runs;
}

// A count and not a flag, since the nested event loop can start a second run while the first is
// still inside run().
int &runningCount()
{
    static int count = 0;
    return count;
}

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> then;
};

QList<Waiting> &waitingForIdle()
{
    static QList<Waiting> waiting;
    return waiting;
}
} // namespace

CPhotoBatchRun::CPhotoBatchRun(QWidget *progressParent, int sideBySide)
    : m_progressParent(progressParent)
    , m_sideBySide(qMax(1, sideBySide))
{
}

CPhotoBatchRun::~CPhotoBatchRun() = default;

QThreadPool *CPhotoBatchRun::pool()
{
    return CBackgroundPool::pool();
}

QString CPhotoBatchRun::progressText(int n, int count)
{
    return tr("Photo %1 of %2").arg(n).arg(count);
}

bool CPhotoBatchRun::isAnyRunning()
{
    return runningCount() > 0;
}

void CPhotoBatchRun::cancel()
{
    m_stop->store(true);
}

// With no run under way the callback is still queued, so it is not called from inside this
// function. Otherwise it is stored and waits for the count of runs to reach 0.
void CPhotoBatchRun::cancelAllThen(QObject *context, const std::function<void()> &then)
{
    if (!isAnyRunning()) {
        QMetaObject::invokeMethod(context, then, Qt::QueuedConnection);
        return;
    }
    waitingForIdle().append({context, then});
    for (const QPointer<CPhotoBatchRun> &run : std::as_const(runningRuns())) {
        if (run)
            run->cancel();
    }
}

// With two runs nested, the first call takes the count from 2 to 1 and returns; the second reaches
// 0 and queues the callbacks. The list is emptied beforehand, and an entry whose context was
// deleted is dropped.
void CPhotoBatchRun::runEnded()
{
    if (--runningCount() > 0)
        return;
    const QList<Waiting> waiting = std::exchange(waitingForIdle(), {});
    for (const Waiting &entry : waiting) {
        if (entry.context)
            QMetaObject::invokeMethod(entry.context, entry.then, Qt::QueuedConnection);
    }
}

void CPhotoBatchRun::showProgress(int finished, int count)
{
    if (!m_progress) {
        m_progress = std::make_unique<QProgressDialog>(progressText(1, count), tr("Cancel"), 0, count, m_progressParent);
        m_progress->setObjectName(QStringLiteral("progress"));
        m_progress->setStyleSheet(CStyleSheets::progressDialogStyleSheet());
        m_progress->setWindowModality(Qt::WindowModal);
        m_progress->setWindowTitle(tr("Working on the photos"));
        // The window would be as narrow as its short text, and the window manager would cut its title.
        m_progress->setMinimumWidth(CWindowTitleRoom::widthFor(m_progress->windowTitle()));
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        m_progress->setMinimumDuration(ProgressDelayMs);
        connect(m_progress.get(), &QProgressDialog::canceled, this, &CPhotoBatchRun::cancel);
        // The first value starts the window's delay; it shows by itself once the delay is over.
        m_progress->setValue(0);
    }
    if (wasCancelled())
        return;
    // The text names the photo after the finished ones: 2 finished of 5 gives "Photo 3 of 5", and
    // qMin keeps 5 finished at "Photo 5 of 5".
    m_progress->setLabelText(progressText(qMin(finished + 1, count), count));
    // On a modal dialog setValue also processes events, so Cancel can arrive during this call.
    if (finished > 0)
        m_progress->setValue(finished);
}

void CPhotoBatchRun::waitFor(const QFutureWatcherBase &watcher)
{
    if (watcher.isFinished())
        return;
    // The window goes on painting and answering meanwhile; what would change the photos under the work
    // (another Apply or Restore, leaving the edited photos, a close) checks isAnyRunning first.
    QEventLoop loop;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec();
}

// Finishes come in index order even when later work ends earlier. With 3 photos and two side by
// side, steps 0 and 1 are queued, 0 is waited for and finished, then 2 is queued before 1 is
// finished. A cancelled run makes no new steps but still finishes those it started. The stop flag
// is not set back, so a cancelled object makes no steps in a later run.
bool CPhotoBatchRun::run(int count, const StepAt &stepAt)
{
    runningRuns().append(this);
    ++runningCount();
    struct Started {
        std::unique_ptr<QFutureWatcher<void>> watcher;
        std::function<void(bool)> finish;
    };
    std::deque<Started> started;
    int next = 0;
    int finished = 0;
    while (true) {
        while (!wasCancelled() && next < count && int(started.size()) < m_sideBySide) {
            Step step = stepAt(next++);
            Started entry;
            entry.finish = std::move(step.finish);
            // A step without work still takes its place in the queue, which keeps its finish in
            // order, but it does not bring up the progress window.
            if (step.work) {
                showProgress(finished, count);
                entry.watcher = std::make_unique<QFutureWatcher<void>>();
                // Work not yet begun when the run is cancelled never runs: its photo stays untouched.
                entry.watcher->setFuture(QtConcurrent::run(pool(), [stop = m_stop, work = std::move(step.work)] {
                    if (!stop->load())
                        work();
                }));
            }
            started.push_back(std::move(entry));
        }
        if (started.empty())
            break;
        Started front = std::move(started.front());
        started.pop_front();
        if (front.watcher)
            waitFor(*front.watcher);
        if (front.finish)
            front.finish(wasCancelled());
        ++finished;
        if (m_progress)
            showProgress(finished, count);
    }
    if (m_progress) {
        m_progress->hide();
        m_progress.reset();
    }
    qCDebug(lcPhotoBatchRun) << "worked on" << finished << "of" << count << "photos" << (wasCancelled() ? "(cancelled)" : "");
    runningRuns().removeAll(this);
    runningRuns().removeAll(nullptr);
    runEnded();
    return !wasCancelled();
}
