#pragma once

#include "storage/CBackgroundPool.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <type_traits>
#include <utility>

// Work too heavy for the GUI thread (a photo encoded afresh, a reply of megabytes parsed): it runs on the
// background pool (CBackgroundPool) while the window stays responsive, and its result is handed to `done` on the owner's
// thread through the event loop. The work gets copies only, never the owner. Nothing ever waits for it:
// cancel() (or the owner going away) drops the result, and the work itself ends on the pool unseen.
class BackgroundWork
{
public:
    template <typename Work, typename Done>
    static BackgroundWork start(QObject *owner, Work &&work, Done &&done)
    {
        using Result = std::invoke_result_t<std::decay_t<Work>>;
        BackgroundWork handle;
        auto *watcher = new QFutureWatcher<Result>(owner);
        handle.m_state->watcher = watcher;
        QObject::connect(watcher, &QFutureWatcherBase::finished, owner,
                         [watcher, state = handle.m_state, done = std::forward<Done>(done)]() mutable {
                             Result result = watcher->result();
                             state->watcher.clear(); // handed over: no longer running, whatever done() starts
                             watcher->deleteLater();
                             done(std::move(result));
                         });
        watcher->setFuture(QtConcurrent::run(CBackgroundPool::pool(), std::forward<Work>(work)));
        return handle;
    }

    // The result has not been handed over yet.
    bool isRunning() const { return !m_state->watcher.isNull(); }
    // Drops the result; the work may still run on the pool, but no one hears of it.
    void cancel()
    {
        delete m_state->watcher.data();
        m_state->watcher.clear();
    }

private:
    struct State
    {
        QPointer<QObject> watcher;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
