#pragma once

#include "library/core/CExifReadResult.h"

#include <QHash>
#include <QObject>
#include <QProcess>
#include <QQueue>
#include <QString>

// Reads the EXIF summary of photos by running exiv2 on them, a bounded number of runs at a time, on the event
// loop of the thread that owns the reader (no call blocks). Selecting thousands of photos queues thousands of
// requests but never starts more than maxRunning() programs at once.
//
// Each request carries an id chosen by the caller; exifRead() hands it back with the result, exactly once per
// request that was not cancelled. A caller that goes away (a view entry being deleted) cancels its id, and
// nothing is delivered for it afterwards.
class CExifReader : public QObject
{
    Q_OBJECT
public:
    using RequestId = quint64;

    // maxRunning 0 or less means one run per processor core.
    explicit CExifReader(int maxRunning = 0, QObject *parent = nullptr);
    ~CExifReader() override;

    // The reader the whole program shares, so the bound holds across every view entry.
    static CExifReader *shared();

    // Queues a reading of the photo. The result comes later through exifRead(), never from inside this call.
    void read(RequestId id, const QString &photoPath);
    // Drops every queued or running request with this id; no result is delivered for them.
    void cancel(RequestId id);

    // How long one exiv2 run may take before it is stopped and reported as failed.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    int maxRunning() const { return m_maxRunning; }
    int runningCount() const { return m_running.size(); }
    int queuedCount() const { return m_queue.size(); }

signals:
    void exifRead(quint64 id, const CExifReadResult &result);

private:
    struct Request
    {
        RequestId id = 0;
        QString photoPath;
    };
    struct Run
    {
        Request request;
        bool cancelled = false;
        bool timedOut = false;
    };

    void scheduleStart();
    void startQueued();
    void start(const Request &request);
    void onFinished(QProcess *process, int exitCode, QProcess::ExitStatus exitStatus);
    void onFailedToStart(QProcess *process);
    CExifReadResult resultOf(QProcess *process, const Run &run, int exitCode,
                             QProcess::ExitStatus exitStatus) const;
    void endRun(QProcess *process, const Run &run, const CExifReadResult &result);
    // Delivers a result and reports whether the reader still exists (a receiver may delete it).
    bool deliver(RequestId id, const CExifReadResult &result);

    int m_maxRunning;
    int m_timeoutMs = 30000;
    bool m_startScheduled = false;
    QQueue<Request> m_queue;
    QHash<QProcess *, Run> m_running;
};
