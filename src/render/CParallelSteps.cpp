#include "render/CParallelSteps.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace {
// One forEach call. Helpers hold it by a shared pointer: a helper that starts after the caller has
// returned finds no step left and touches nothing else.
struct Run
{
    const std::function<void(int)> *step = nullptr;
    int count = 0;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    QMutex mutex;
    QWaitCondition allDone;
};

void takeSteps(Run &run)
{
    for (;;) {
        const int index = run.next.fetch_add(1);
        if (index >= run.count)
            return;
        (*run.step)(index);
        if (run.done.fetch_add(1) + 1 == run.count) {
            const QMutexLocker locker(&run.mutex);
            run.allDone.wakeAll();
        }
    }
}
} // namespace

QThreadPool *CParallelSteps::pool()
{
    static QThreadPool *const instance = [] {
        auto *made = new QThreadPool; // lives as long as the program: helpers may still be leaving at exit
        made->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        return made;
    }();
    return instance;
}

void CParallelSteps::forEach(int count, const std::function<void(int)> &step)
{
    if (count <= 0)
        return;
    if (count == 1) {
        step(0);
        return;
    }
    auto run = std::make_shared<Run>();
    run->step = &step;
    run->count = count;
    // Helpers start only on threads that are free now; none is queued, so no helper is left behind to
    // start long after its run is over, and a busy pool simply means the caller takes more steps itself.
    QThreadPool *helpers = pool();
    for (int started = 0; started < count - 1; ++started) {
        if (!helpers->tryStart([run] { takeSteps(*run); }))
            break;
    }
    takeSteps(*run);
    QMutexLocker locker(&run->mutex);
    while (run->done.load() < count)
        run->allDone.wait(&run->mutex);
}
