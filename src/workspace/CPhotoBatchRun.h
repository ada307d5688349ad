#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QThreadPool;
class QWidget;

// Work on full-size photos (a crop decoded, cut and written, a backup checked against its proof) done photo
// by photo on a thread pool of its own, while the window keeps painting. Each photo's step is made on the
// window's thread from what it holds (a copy of the record, the path), its work runs on the pool on those
// copies alone, and its finish hands the result back on the window's thread, in the photos' order.
//
// run() returns only when the steps are over, so its caller goes on as after any loop over photos; meanwhile
// the event loop runs and a window-modal progress window ("Photo n of N" and Cancel) shows once the work has
// lasted half a second, keeping the user's clicks off the workspace and its panels. Until it shows, the roads
// that would change the photos under the work (another Apply or Restore, leaving the edited photos, a close)
// ask isAnyRunning and wait.
//
// Cancel stops before the next photo: work that has begun ends and is finished, work that has not begun
// never runs. So every photo is either done or untouched.
class CPhotoBatchRun : public QObject
{
    Q_OBJECT
public:
    struct Step {
        // Runs on the pool on copies only; empty when the photo needs nothing heavy.
        std::function<void()> work;
        // Runs on the window's thread once the work has ended or was left out; cancelled says the run was
        // stopped (the work may still have run in full, when it had begun).
        std::function<void(bool cancelled)> finish;
    };
    using StepAt = std::function<Step(int index)>;

    // sideBySide: how many photos' work may run at once. More than one suits work that changes nothing
    // (reading, checking) and leaves the change to its finish, which skips it once the run is cancelled:
    // work that writes files one photo after another keeps to one.
    explicit CPhotoBatchRun(QWidget *progressParent, int sideBySide = 1);
    ~CPhotoBatchRun() override;

    // Runs the steps of count photos. Returns false when the run was cancelled.
    bool run(int count, const StepAt &stepAt);
    bool wasCancelled() const { return m_stop->load(); }
    void cancel();

    // Some run is under way: the photos it works on must not be changed or left meanwhile.
    static bool isAnyRunning();
    // Stops every run before its next photo, and calls then on context's thread once none runs any more.
    static void cancelAllThen(QObject *context, const std::function<void()> &then);
    // The pool the work runs on: one of its own, apart from Qt's global pool, which Qt's painting itself
    // draws on, so the window paints whatever the photos keep busy. Tests fill it on purpose.
    static QThreadPool *pool();
    // The progress window's text while photo n of count is worked on.
    static QString progressText(int n, int count);

private:
    void waitFor(const class QFutureWatcherBase &watcher);
    void showProgress(int finished, int count);
    static void runEnded();

    QPointer<QWidget> m_progressParent;
    int m_sideBySide = 1;
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
    std::unique_ptr<QProgressDialog> m_progress;
};
