#include "BusyThreadPool.h"

#include "storage/CBackgroundPool.h"

#include <QSemaphore>
#include <QThreadPool>

namespace {
constexpr int kBoundMs = 5 * 60 * 1000;
}

BusyThreadPool::BusyThreadPool(QThreadPool *pool)
    : m_pool(pool ? pool : CBackgroundPool::pool())
    , m_gate(std::make_shared<QSemaphore>())
{
    pool = m_pool;
    m_maxThreads = pool->maxThreadCount();
    // One thread, held by a task that waits at the gate: everything started after it queues behind it.
    pool->setMaxThreadCount(1);
    auto started = std::make_shared<QSemaphore>();
    pool->start([gate = m_gate, started] {
        started->release();
        gate->tryAcquire(1, kBoundMs);
    });
    started->acquire();
}

BusyThreadPool::~BusyThreadPool()
{
    release();
}

void BusyThreadPool::release()
{
    if (m_released)
        return;
    m_released = true;
    m_gate->release();
    m_pool->setMaxThreadCount(m_maxThreads);
}
