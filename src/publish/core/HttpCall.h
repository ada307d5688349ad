#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QTimer;

// One web request in flight, made by HttpClient. It reports its end once through finished(), also when it
// failed before anything was sent; the reply's bytes are then in body(). A call is owned by the object that
// asked for it (its parent), so a window that goes away takes its requests with it and no reply reaches a
// deleted window. abort() is the user's Stop: the call ends at once as Aborted.
//
// Every call has a whole deadline, from the connection to the last byte of the reply, besides the network
// layer's idle time-out: a server that trickles a byte now and then cannot hold a request longer than the
// deadline. A call that sends a body gets the time that body needs at a slow rate on top.
class HttpCall : public QObject
{
    Q_OBJECT
public:
    // AnsweredEarly: a whole 2xx answer came while part of the request's body had not gone out yet.
    enum class Outcome { Running, Ok, HttpError, NetworkError, TimedOut, TooLarge, CutShort, Aborted, FileError,
                         AnsweredEarly };

    Outcome outcome() const { return m_outcome; }
    bool isRunning() const { return m_outcome == Outcome::Running; }
    // Finished with a 2xx status and the whole body.
    bool succeeded() const { return m_outcome == Outcome::Ok; }
    // The server did not answer within the deadline or could not be reached: a request right after would
    // fare alike, so a batch stops here.
    bool serviceUnreachable() const { return m_outcome == Outcome::TimedOut || m_outcome == Outcome::NetworkError; }
    // The whole request went out but no whole answer came back (the connection dropped or was reset, the
    // deadline passed, Stop), or the server answered it with a 3xx, which is not followed: the server may have
    // acted on it. Such an upload must not be sent again on its
    // own; the user is told the photo may have been uploaded.
    bool possiblyDelivered() const;
    // The server said yes before it could have read the whole request: what it kept (a photo under the id it
    // gave) may be cut short. Never a clean success; body() holds the answer.
    bool answeredBeforeWholeRequest() const { return m_outcome == Outcome::AnsweredEarly; }
    // Every byte of the request's body went out (false for a request without a body).
    bool wholeRequestSent() const { return m_requestSent; }
    int status() const { return m_status; }
    // What the server sent; after an HTTP error its explanation, if any.
    QByteArray body() const { return m_body; }
    // The media type the server gave its reply ("application/json"), as it gave it; empty when none.
    QString contentType() const { return m_contentType; }
    QUrl url() const { return m_url; }
    // Why the call failed, in words for the user; never shows the address's query (it may carry a token).
    QString errorString() const { return m_error; }
    // The body as a JSON object; false with *error when it is not one.
    bool jsonObject(QJsonObject *object, QString *error) const;
    // The same for a body read by another thread (a reply of megabytes is parsed off the GUI thread).
    static bool jsonObjectOf(const QByteArray &body, const QString &host, QJsonObject *object, QString *error);

    void abort();
    ~HttpCall() override;

    // A step that reads the reply before finished() is reported and before the trace log writes the reply: a
    // service whose reply carries a token parses it here and holds it (TraceRedactor::holdSecret), so the
    // reply's line never shows it, however the service spelt it. Runs once, on a reply that came whole.
    void readBeforeTrace(std::function<void(const QByteArray &body)> reader) { m_readBeforeTrace = std::move(reader); }

    // The slowest sending rate a body is given time for, in bytes per second.
    static constexpr qint64 SlowestUploadRate = 64 * 1024;

signals:
    void finished();
    void uploadProgress(qint64 sent, qint64 total);

private:
    friend class HttpClient;
    HttpCall(const QByteArray &method, const QUrl &url, qint64 maxReplyBytes, QObject *owner);
    void attach(QNetworkReply *reply);
    void onUploadProgress(qint64 sent, qint64 total);
    void onDeadline();
    void failBeforeSending(Outcome outcome, const QString &error);
    void onReplyFinished();
    void onDownloadProgress(qint64 received, qint64 total);
    void onMetaDataChanged();
    void refuseTooLarge();
    void finish(Outcome outcome, const QString &error);
    QString hostText() const;

    QByteArray m_method;
    QUrl m_url;
    qint64 m_maxReplyBytes;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_deadline = nullptr;
    qint64 m_deadlineMs = 0;
    bool m_deadlineExtended = false;
    bool m_timedOut = false;
    Outcome m_outcome = Outcome::Running;
    bool m_abortedByUser = false;
    bool m_tooLarge = false;
    bool m_hasBody = false;     // the request carries a body (its size came with uploadProgress)
    bool m_requestSent = false; // all of it went out
    int m_status = 0;
    QByteArray m_body;
    QString m_contentType;
    QString m_error;
    std::function<void(const QByteArray &)> m_readBeforeTrace;
};
