#pragma once

#include <QList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <type_traits>

// Runs one step over many independent items (one per library, up to 100,000 at start) on a few workers of a
// pool of its own, and hands back the results in the items' order. The calling thread only waits: it is
// never one of the pool's workers, so a step run from a worker of another pool cannot wait on itself.
class CBoundedParallel
{
public:
    // At most this many workers: the steps are disk work, and more threads only queue at the disk.
    static int workerCount();

    template <typename Item, typename Step>
    static auto map(const QList<Item> &items, Step step) -> QList<std::decay_t<std::invoke_result_t<Step, const Item &>>>
    {
        using Result = std::decay_t<std::invoke_result_t<Step, const Item &>>;
        if (items.size() < 2) {
            QList<Result> results;
            for (const Item &item : items)
                results.append(step(item));
            return results;
        }
        QThreadPool pool;
        pool.setMaxThreadCount(workerCount());
        return QtConcurrent::blockingMapped<QList<Result>>(&pool, items, step);
    }
};
