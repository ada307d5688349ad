#pragma once

#include <memory>

class QSemaphore;

// Keeps Qt's global thread pool busy while it lives: work handed to the pool waits until it goes away (or,
// so a broken run cannot hang, until a bound of minutes has passed). A test then sees what the GUI thread
// does meanwhile (whether it answers, whether Stop acts) without timing anything.
class BusyThreadPool
{
public:
    BusyThreadPool();
    ~BusyThreadPool();
    BusyThreadPool(const BusyThreadPool &) = delete;
    BusyThreadPool &operator=(const BusyThreadPool &) = delete;

    // Lets the waiting work run; the pool keeps its usual size again.
    void release();

private:
    std::shared_ptr<QSemaphore> m_gate;
    int m_maxThreads = 0;
    bool m_released = false;
};
