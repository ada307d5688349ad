#include "publish/core/HttpCall.h"

#include "publish/core/ServiceAddresses.h"
#include "publish/core/StreamedUploadReply.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QTimer>

#include <limits>
#include <utility>

Q_LOGGING_CATEGORY(lcHttpCall, "pelicanstone.http", QtWarningMsg)

HttpCall::HttpCall(const QByteArray &method, const QUrl &url, qint64 maxReplyBytes, QObject *owner)
    : QObject(owner)
    , m_method(method)
    , m_url(url)
    , m_maxReplyBytes(maxReplyBytes)
{
}

HttpCall::~HttpCall()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QString HttpCall::hostText() const
{
    return m_url.host();
}

void HttpCall::attach(QNetworkReply *reply)
{
    m_reply = reply;
    reply->setParent(this);
    connect(reply, &QNetworkReply::finished, this, &HttpCall::onReplyFinished);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpCall::onDownloadProgress);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpCall::onUploadProgress);
    connect(reply, &QNetworkReply::metaDataChanged, this, &HttpCall::onMetaDataChanged);
    m_deadlineMs = ServiceAddresses::current().timeoutMs;
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    m_deadline->setTimerType(Qt::CoarseTimer);
    connect(m_deadline, &QTimer::timeout, this, &HttpCall::onDeadline);
    m_deadline->start(int(qMin<qint64>(m_deadlineMs, std::numeric_limits<int>::max())));
}

void HttpCall::onUploadProgress(qint64 sent, qint64 total)
{
    // A body's size is known with its first progress report: it gets its sending time on top, once.
    if (!m_deadlineExtended && total > 0 && m_deadline && m_deadline->isActive()) {
        m_deadlineExtended = true;
        const qint64 left = m_deadline->remainingTime() + total * 1000 / SlowestUploadRate;
        m_deadline->start(int(qMin<qint64>(left, std::numeric_limits<int>::max())));
    }
    m_hasBody = m_hasBody || total > 0;
    m_requestSent = m_requestSent || (total > 0 && sent == total);
    emit uploadProgress(sent, total);
}

void HttpCall::onDeadline()
{
    if (!isRunning() || !m_reply)
        return;
    m_timedOut = true;
    m_reply->abort(); // finished() follows at once and ends the call as TimedOut
}

void HttpCall::failBeforeSending(Outcome outcome, const QString &error)
{
    // Reported from the event loop, so the caller has connected finished() by then.
    QTimer::singleShot(0, this, [this, outcome, error] { finish(outcome, error); });
}

void HttpCall::abort()
{
    if (!isRunning())
        return;
    m_abortedByUser = true;
    if (m_reply)
        m_reply->abort(); // finished() follows at once and ends the call as Aborted
    else
        finish(Outcome::Aborted, tr("Stopped."));
}

void HttpCall::onDownloadProgress(qint64 received, qint64 total)
{
    if (received > m_maxReplyBytes || total > m_maxReplyBytes)
        refuseTooLarge();
}

void HttpCall::onMetaDataChanged()
{
    // A reply that declares more than the limit is refused as soon as its head is in, before a byte of its
    // body comes (or while none comes at all).
    const QVariant declared = m_reply ? m_reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
    if (declared.isValid() && declared.toLongLong() > m_maxReplyBytes)
        refuseTooLarge();
}

void HttpCall::refuseTooLarge()
{
    if (m_tooLarge || !m_reply || !isRunning())
        return;
    m_tooLarge = true;
    m_reply->abort();
}

bool HttpCall::possiblyDelivered() const
{
    // A 3xx is the server's answer to the request: it may have acted on it (a 303 points at what it made) and
    // the client does not follow it, so the request is not sent again on its own.
    if (m_outcome == Outcome::HttpError && m_status >= 300 && m_status < 400)
        return true;
    switch (m_outcome) {
    case Outcome::CutShort:
    case Outcome::TimedOut:
    case Outcome::NetworkError:
    case Outcome::Aborted:
    case Outcome::TooLarge:
        return m_requestSent;
    default:
        return false;
    }
}

void HttpCall::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply || !isRunning())
        return;
    m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (!m_tooLarge && reply->isOpen())
        m_body = reply->readAll();
    const QVariant declaredLength = reply->header(QNetworkRequest::ContentLengthHeader);
    m_contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const auto *own = qobject_cast<const StreamedUploadReply *>(reply);
    const bool headTooLarge = own && own->headTooLarge();
    reply->deleteLater();
    m_reply = nullptr;

    const QString host = hostText();
    if (m_abortedByUser)
        return finish(Outcome::Aborted, tr("Stopped."));
    if (m_timedOut)
        return finish(Outcome::TimedOut, tr("The server %1 did not answer in time.").arg(host));
    if (m_tooLarge)
        return finish(Outcome::TooLarge, tr("The reply of %1 is larger than %2 MB; it was not read.")
                                             .arg(host)
                                             .arg(m_maxReplyBytes / (1024 * 1024)));
    if (headTooLarge)
        return finish(Outcome::TooLarge, tr("The reply head of %1 is larger than %2 KB; it was not read.")
                                             .arg(host)
                                             .arg(StreamedUploadReply::MaxHeadBytes / 1024));
    if (m_status >= 300 && m_status < 400)
        return finish(Outcome::HttpError, tr("The server %1 sent the request on to another address; it was not followed.")
                                              .arg(host));
    if (m_status >= 300)
        return finish(Outcome::HttpError, tr("The server %1 answered with error %2.").arg(host).arg(m_status));
    switch (error) {
    case QNetworkReply::NoError:
        break;
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return finish(Outcome::TimedOut, tr("The server %1 did not answer in time.").arg(host));
    case QNetworkReply::ConnectionRefusedError:
        return finish(Outcome::NetworkError, tr("The server %1 refused the connection.").arg(host));
    case QNetworkReply::HostNotFoundError:
        return finish(Outcome::NetworkError,
                      tr("The server %1 was not found. Is the computer connected to the network?").arg(host));
    case QNetworkReply::RemoteHostClosedError:
        // A server that stops reading a request midway (and perhaps starts an answer) never had it whole.
        if (m_hasBody && !m_requestSent)
            return finish(Outcome::CutShort,
                          tr("The server %1 closed the connection before the whole request was sent.").arg(host));
        return finish(Outcome::CutShort,
                      tr("The server %1 closed the connection before its reply was complete.").arg(host));
    case QNetworkReply::ProtocolFailure:
        return finish(Outcome::NetworkError, tr("The reply of %1 is not HTTP.").arg(host));
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return finish(Outcome::NetworkError, tr("The proxy refused the user name or password."));
    case QNetworkReply::UnknownProxyError:
        return finish(Outcome::NetworkError, tr("The proxy did not answer as a web proxy does."));
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
        return finish(Outcome::NetworkError, tr("The proxy could not be reached."));
    case QNetworkReply::SslHandshakeFailedError:
        // The body counted as sent only went into the socket's buffer while the handshake ran: the server
        // never got it, so the photo is plainly not sent (and may be sent again).
        m_requestSent = false;
        return finish(Outcome::NetworkError,
                      tr("The secure connection to %1 failed: its certificate is not trusted.").arg(host));
    default:
        if (m_status == 0)
            return finish(Outcome::NetworkError, tr("The request to %1 failed (network error %2).")
                                                     .arg(host)
                                                     .arg(int(error)));
        break;
    }
    if (declaredLength.isValid() && declaredLength.toLongLong() != m_body.size())
        return finish(Outcome::CutShort, tr("The reply of %1 was cut short.").arg(host));
    if (error != QNetworkReply::NoError)
        return finish(Outcome::NetworkError,
                      tr("The request to %1 failed (network error %2).").arg(host).arg(int(error)));
    // The client knows the body did not go out whole: whatever the server kept under its yes is not the photo.
    if (m_hasBody && !m_requestSent)
        return finish(Outcome::AnsweredEarly,
                      tr("The server %1 answered before the whole request was sent; what it kept may be incomplete.")
                          .arg(host));
    finish(Outcome::Ok, QString());
}

void HttpCall::finish(Outcome outcome, const QString &error)
{
    if (!isRunning())
        return;
    if (m_deadline)
        m_deadline->stop();
    m_outcome = outcome;
    m_error = error;
    // The query may carry an access token: only the method, host, path and status go to the log.
    qCDebug(lcHttpCall).noquote() << m_method << m_url.host() << m_url.path() << m_status << int(outcome);
    if (m_readBeforeTrace && outcome == Outcome::Ok)
        std::exchange(m_readBeforeTrace, nullptr)(m_body);
    emit finished();
}

bool HttpCall::jsonObject(QJsonObject *object, QString *error) const
{
    return jsonObjectOf(m_body, hostText(), object, error);
}

bool HttpCall::jsonObjectOf(const QByteArray &body, const QString &host, QJsonObject *object, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = tr("The reply of %1 is not what the service sends (no JSON object).").arg(host);
        return false;
    }
    *object = document.object();
    return true;
}
