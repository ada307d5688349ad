#pragma once

#include <memory>

class QSemaphore;
class QThreadPool;

// Keeps a thread pool (the background pool the program's long work runs on, unless another is named) busy
// while it lives: work handed to the pool waits until it goes away (or, so a broken run cannot hang, until a
// bound of minutes has passed). A test then sees what the GUI thread does meanwhile (whether it answers,
// whether Stop acts) without timing anything.
class BusyThreadPool
{
public:
    explicit BusyThreadPool(QThreadPool *pool = nullptr);
    ~BusyThreadPool();
    BusyThreadPool(const BusyThreadPool &) = delete;
    BusyThreadPool &operator=(const BusyThreadPool &) = delete;

    // Lets the waiting work run; the pool keeps its usual size again.
    void release();

private:
    QThreadPool *m_pool;
    std::shared_ptr<QSemaphore> m_gate;
    int m_maxThreads = 0;
    bool m_released = false;
};
