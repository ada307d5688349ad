/*
 * Clamps Qt's ideal thread count: 1 gives 2, 16 gives 8.
 */
#include "storage/CBoundedParallel.h"

#include <QThread>

#include <algorithm>

int CBoundedParallel::workerCount()
{
    constexpr int MaxWorkers = 8;
    return std::clamp(QThread::idealThreadCount(), 2, MaxWorkers);
}
