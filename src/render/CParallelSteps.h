#pragma once

#include <functional>

class QThreadPool;

// Runs independent steps side by side on a pool of the program's own, kept apart from the global pool that
// outer tasks (renders, thumbnails, imports) run on. The calling thread takes steps too, and it only ever
// waits for steps another thread has already begun: a step that is merely queued is never waited for.
// So a parallel step started inside a pool thread, however full the pools are, cannot wait on work queued
// behind itself; at worst the caller does every step alone.
class CParallelSteps
{
public:
    // Calls step(i) for every i in 0..count-1, several at once; returns when all are done. The steps must
    // not wait on one another.
    static void forEach(int count, const std::function<void(int index)> &step);

    // The pool the helpers run on; for tests that fill it on purpose.
    static QThreadPool *pool();
};
