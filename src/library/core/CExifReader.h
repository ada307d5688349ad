#pragma once

#include "library/core/CExifReadResult.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QQueue>
#include <QString>
#include <QStringList>

// Reads the EXIF summary of photos by running exiv2 on them, on the event loop of the thread that owns the
// reader (no call blocks). At most maxRunning() exiv2 programs run at once, and one run reads up to
// maxBatch() queued photos, so selecting thousands of photos starts a few dozen short runs, not thousands.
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

    // How long one exiv2 run may take before it is stopped; its photos are then read one by one.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // The most photos one run reads (1: one run per photo).
    void setMaxBatch(int photos) { m_maxBatch = qMax(1, photos); }

    int maxRunning() const { return m_maxRunning; }
    int maxBatch() const { return m_maxBatch; }
    int runningCount() const { return m_running.size(); }
    int queuedCount() const { return m_queue.size(); }
    // Results read but not yet handed out: they go out from the event loop after their run has ended.
    int undeliveredCount() const { return int(m_outbox.size()); }

signals:
    void exifRead(quint64 id, const CExifReadResult &result);

private:
    struct Request
    {
        RequestId id = 0;
        QString photoPath;
        // Read in a run of its own: a name that would break the per-file output of a shared run, or a retry
        // after a shared run went wrong.
        bool alone = false;
    };
    // A run reads its photos twice: exiv2's summary first, then the tags the summary does not show.
    struct Run
    {
        QList<Request> requests;
        QStringList paths; // the absolute paths passed to exiv2, each once
        bool timedOut = false;
        bool readingTags = false;
        // What the summary pass gave.
        QByteArray summary;
        QByteArray errors;
        int exitCode = 0;
        QProcess::ExitStatus exitStatus = QProcess::NormalExit;
    };

    void scheduleStart();
    void startQueued();
    QList<Request> takeBatch();
    void start(const QList<Request> &batch);
    void launch(const Run &run, const QStringList &arguments);
    void onFinished(QProcess *process, int exitCode, QProcess::ExitStatus exitStatus);
    void onFailedToStart(QProcess *process);
    // Delivers the results of a run from its summary and its tag listing (empty when it could not be made).
    void finish(const Run &run, const QByteArray &tags);
    void finishSingle(const Run &run, const QByteArray &tags);
    void finishShared(const Run &run, const QByteArray &tags);
    void endRun(QProcess *process);
    void post(const Request &request, const CExifReadResult &result);
    // Emits the waiting results; stops when a receiver deletes the reader.
    void deliverOutbox();

    int m_maxRunning;
    int m_maxBatch = 32;
    int m_timeoutMs = 30000;
    bool m_startScheduled = false;
    QQueue<Request> m_queue;
    QHash<QProcess *, Run> m_running;
    QQueue<QPair<RequestId, CExifReadResult>> m_outbox;
};
