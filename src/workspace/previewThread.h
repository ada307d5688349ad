#pragma once

#include "render/CPreviewSnapshot.h"

#include <QImage>
#include <QPointer>
#include <QThread>

#include <memory>
#include <optional>

class CViewerThumbnail;

// The preview label's worker: renders the selected photo with its whole edit pipeline and hands the result
// back through previewPix. The photo's path, record and watermarks are copied when the render is asked for;
// a request made while a render runs waits, and a newer request takes the waiting one's place. A result is
// passed on only while its photo's entry still exists.
class previewThread : public QThread
{
    Q_OBJECT
public:
    previewThread();
    ~previewThread() override;

    void setViewer(CViewerThumbnail *viewer);
    // Starts the waiting render unless one runs; a waiting one follows on its own. (Hides QThread::start.)
    void start(QThread::Priority priority = QThread::InheritPriority);

signals:
    void previewPix(QImage);
    // From the worker to this object on the GUI thread; not for other receivers.
    void workerRendered(QImage image);

protected:
    void run() override;

private slots:
    void passResult(QImage image);

private:
    struct Request {
        QPointer<CViewerThumbnail> viewer;
        std::shared_ptr<CPreviewSnapshot> snapshot;
    };
    void startNext();

    std::optional<Request> m_pending;
    // Written on the GUI thread only while no render is under way; read by the render.
    Request m_current;
    bool m_running = false;
    QThread::Priority m_priority = QThread::InheritPriority;
};
