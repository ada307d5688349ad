#pragma once

#include "storage/CBackgroundPool.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

// Work its caller needs before it can go on, done on the background pool while the window goes on painting.
// The caller waits in an event loop that takes no user input, so nothing the user does can change what the
// work reads meanwhile, and the caller's steps after it keep their order. For work of up to about a second
// or work that must end before the caller's next step (the close); longer work the user may stop shows
// progress and Cancel instead (CPhotoBatchRun). Never called from the pool itself.
class CBackgroundWait
{
public:
    // Runs work on the pool and returns what it returns.
    template <typename Work>
    static std::invoke_result_t<std::decay_t<Work>> run(Work &&work)
    {
        using Result = std::invoke_result_t<std::decay_t<Work>>;
        QFutureWatcher<Result> watcher;
        QEventLoop loop;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run(CBackgroundPool::pool(), std::forward<Work>(work)));
        if (!watcher.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // An exit asked of every event loop (the program's end) leaves the loop early: the work still ends first.
        watcher.waitForFinished();
        if constexpr (!std::is_void_v<Result>)
            return watcher.result();
    }
};
