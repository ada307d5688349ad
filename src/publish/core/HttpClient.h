#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class HttpCall;
class QNetworkAccessManager;
class QNetworkReply;
class QSslCertificate;
class QUrl;

// The program's one web client: every request of the photo services goes through it, each exactly once over
// a connection of the client's own (StreamedUploadReply): nothing sends a POST again after a dropped
// connection, since the service may have acted on it already, and one reader bounds every reply's head. A
// redirect is never followed: a service never needs to send us elsewhere, and the caller gets it as an error.
// Requests are asynchronous: each returns an HttpCall owned by the asking object that reports finished().
// Every request has the time-out of ServiceAddresses both as its whole deadline (see HttpCall) and as the
// longest it may wait without a byte moving, and a limit on the size of its reply; only the method, host,
// path and status of a request are logged. The shared
// client also writes each request and reply to the trace log, without their secrets.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Fields = QList<QPair<QString, QString>>;
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Replies of the services' programming interfaces are small; photos may be large.
    static constexpr qint64 ReplyLimit = 16 * 1024 * 1024;
    static constexpr qint64 PhotoLimit = 100 * 1024 * 1024;

    static HttpClient *getInstance();
    // A client with a network manager of its own, for a service whose settings (a proxy) must not reach
    // the others; the manager holds the proxy its requests go through.
    explicit HttpClient(QObject *parent);
    QNetworkAccessManager *getNetworkManager() const { return m_pManager; }

    HttpCall *get(const QUrl &url, QObject *owner, qint64 maxReplyBytes = ReplyLimit);
    HttpCall *deleteResource(const QUrl &url, QObject *owner);
    // Any method with the given raw headers (an "Authorization" value, a "Content-Type") and body.
    HttpCall *sendWithHeaders(const QByteArray &method, const QUrl &url, const Headers &headers,
                              const QByteArray &body, QObject *owner, qint64 maxReplyBytes = ReplyLimit);
    // A form POST, application/x-www-form-urlencoded.
    HttpCall *postForm(const QUrl &url, const Fields &fields, QObject *owner);
    // A multipart/form-data POST of the text fields and one file, streamed from the disk as it is sent over
    // a connection of its own (StreamedUploadReply), not through the network manager's thread. A file that
    // cannot be read ends the call as FileError without sending anything.
    HttpCall *postFile(const QUrl &url, const Fields &fields, const QString &fileField, const QString &filePath,
                       const QByteArray &contentType, QObject *owner);

    // The fields in ascending order of their names, as a form sends them; fields of one name keep their order.
    static Fields inKeyOrder(Fields fields);
    // "name=value&" for each field in key order, each name and value percent-encoded as RFC 3986 says (only
    // unreserved characters stay, so an "&" or "=" inside a value cannot split it).
    static QByteArray encodePostArguments(const Fields &fields);
    // A Content-Disposition value for a form field, with a file name when given. Names keep their UTF-8
    // bytes; the quote, carriage return and line feed are percent-encoded (RFC 7578).
    static QByteArray contentDisposition(const QString &name, const QString &fileName = QString());
    // True when the chain verifies for host against the authorities of the default TLS configuration.
    static bool isTrustedChain(const QList<QSslCertificate> &chain, const QString &host);
    // The media type for a photo file, from its content when known, else from its extension.
    static QByteArray imageContentType(const QString &filePath);

private:
    // Writes the request to the trace log and the reply once it is in, for the shared client only.
    HttpCall *traced(HttpCall *call, const QByteArray &method, const QUrl &url, const Fields *form = nullptr);
    HttpCall *send(const QByteArray &method, const QUrl &url, QObject *owner, qint64 maxReplyBytes);
    // The reply of a request whose body is head, the file's bytes and tail, sent once.
    QNetworkReply *sendOnce(const QByteArray &method, const QUrl &url, const Headers &headers,
                            const QByteArray &contentType, const QByteArray &head, const QString &filePath = QString(),
                            const QByteArray &tail = QByteArray()) const;

    QNetworkAccessManager *m_pManager = nullptr;
    bool m_traced = false; // the shared client's requests go to the trace log
};
