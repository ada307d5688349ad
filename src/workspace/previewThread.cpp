/*
 * Renders previews one at a time on a worker thread; a request set during a render replaces the
 * one waiting, so only the latest follows.
 */
#include "workspace/previewThread.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"

previewThread::previewThread()
{
    // Queued, so passResult runs on this object's thread, not in run().
    connect(this, &previewThread::workerRendered, this, &previewThread::passResult, Qt::QueuedConnection);
}

previewThread::~previewThread()
{
    m_pending.reset();
    wait();
}

void previewThread::setViewer(CViewerThumbnail *viewer)
{
    CLibraryItemThumbnail *tile = viewer ? viewer->getLibItemThumbnail() : nullptr;
    m_pending = Request{viewer, std::make_shared<CPreviewSnapshot>(viewer ? viewer->getImagePath() : QString(),
                                                                  tile ? tile->getImageInfo() : nullptr)};
}

void previewThread::start(QThread::Priority priority)
{
    m_priority = priority;
    startNext();
}

void previewThread::startNext()
{
    if (m_running || !m_pending)
        return;
    // run() emits its result before it returns, so the thread may still be finishing, and
    // QThread::start() does nothing on a running thread.
    QThread::wait();
    m_current = *m_pending;
    m_pending.reset();
    m_running = true;
    QThread::start(m_priority);
}

void previewThread::run()
{
    emit workerRendered(m_current.snapshot ? m_current.snapshot->render() : QImage());
}

void previewThread::passResult(QImage image)
{
    m_running = false;
    // Without a viewer the picture is dropped, yet the waiting request still starts.
    if (!m_current.viewer.isNull())
        emit previewPix(image);
    startNext();
}
