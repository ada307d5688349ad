#include "workspace/previewThread.h"

previewThread::previewThread() = default;

previewThread::~previewThread()
{
    wait();
}

void previewThread::run() {}
