#include "storage/CBackgroundPool.h"

#include <QThread>
#include <QThreadPool>

QThreadPool *CBackgroundPool::pool()
{
    static QThreadPool *const instance = [] {
        auto *made = new QThreadPool; // lives as long as the program: work may still be ending at exit
        made->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        return made;
    }();
    return instance;
}
