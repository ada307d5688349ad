#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;

// One web request in flight, made by HttpClient. It reports its end once through finished(), also when it
// failed before anything was sent; the reply's bytes are then in body(). A call is owned by the object that
// asked for it (its parent), so a window that goes away takes its requests with it and no reply reaches a
// deleted window. abort() is the user's Stop: the call ends at once as Aborted.
class HttpCall : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { Running, Ok, HttpError, NetworkError, TimedOut, TooLarge, CutShort, Aborted, FileError };

    Outcome outcome() const { return m_outcome; }
    bool isRunning() const { return m_outcome == Outcome::Running; }
    // Finished with a 2xx status and the whole body.
    bool succeeded() const { return m_outcome == Outcome::Ok; }
    int status() const { return m_status; }
    // What the server sent; after an HTTP error its explanation, if any.
    QByteArray body() const { return m_body; }
    QUrl url() const { return m_url; }
    // Why the call failed, in words for the user; never shows the address's query (it may carry a token).
    QString errorString() const { return m_error; }
    // The body as a JSON object; false with *error when it is not one.
    bool jsonObject(QJsonObject *object, QString *error) const;

    void abort();
    ~HttpCall() override;

signals:
    void finished();
    void uploadProgress(qint64 sent, qint64 total);

private:
    friend class HttpClient;
    HttpCall(const QByteArray &method, const QUrl &url, qint64 maxReplyBytes, QObject *owner);
    void attach(QNetworkReply *reply);
    void failBeforeSending(Outcome outcome, const QString &error);
    void onReplyFinished();
    void onDownloadProgress(qint64 received, qint64 total);
    void finish(Outcome outcome, const QString &error);
    QString hostText() const;

    QByteArray m_method;
    QUrl m_url;
    qint64 m_maxReplyBytes;
    QPointer<QNetworkReply> m_reply;
    Outcome m_outcome = Outcome::Running;
    bool m_abortedByUser = false;
    bool m_tooLarge = false;
    int m_status = 0;
    QByteArray m_body;
    QString m_error;
};
