#include "publish/core/StreamedUploadReply.h"

#include <QHash>
#include <QSslSocket>

namespace {
// How much may wait in the connection's buffers: enough to keep it busy between two turns of the event loop.
constexpr qint64 kWriteAhead = 1024 * 1024;
constexpr qint64 kPieceSize = 256 * 1024;
// How much the connection holds undecrypted and decrypted: a server that sends without end cannot make one
// turn of the event loop decrypt more than this.
constexpr qint64 kReadBuffer = 1024 * 1024;

// One connection kept open per server after an upload, for the next upload of the same run. Per thread:
// a socket belongs to the thread it was made on.
QHash<QString, QPointer<QSslSocket>> &idleConnections()
{
    thread_local QHash<QString, QPointer<QSslSocket>> connections;
    return connections;
}

QSslSocket *takeIdleConnection(const QString &key)
{
    const QPointer<QSslSocket> socket = idleConnections().take(key);
    if (!socket)
        return nullptr;
    QObject::disconnect(socket, nullptr, socket, nullptr);
    // A request is never sent twice (see onSocketError), so a connection the server has closed must be found
    // out before it is used: what already arrived on it, its end among it, is read now without waiting.
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->waitForReadyRead(0);
    // Closed by the server meanwhile, or holding bytes nobody asked for: not to be used again.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesAvailable() > 0) {
        socket->abort();
        socket->deleteLater();
        return nullptr;
    }
    return socket;
}

void keepIdleConnection(const QString &key, QSslSocket *socket)
{
    socket->setParent(nullptr);
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, &QObject::deleteLater);
    const QPointer<QSslSocket> previous = idleConnections().value(key);
    if (previous && previous != socket)
        previous->deleteLater();
    idleConnections().insert(key, socket);
}

QNetworkReply::NetworkError networkError(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

QNetworkReply::NetworkError statusError(int status)
{
    switch (status) {
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        return status >= 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}
} // namespace

StreamedUploadReply::StreamedUploadReply(const QNetworkRequest &request, const Part &part, QObject *parent)
    : QNetworkReply(parent)
    , m_part(part)
    , m_file(part.filePath)
{
    setRequest(request);
    setUrl(request.url());
    const QByteArray method = m_part.method;
    if (method == "GET")
        setOperation(QNetworkAccessManager::GetOperation);
    else if (method == "POST")
        setOperation(QNetworkAccessManager::PostOperation);
    else if (method == "PUT")
        setOperation(QNetworkAccessManager::PutOperation);
    else if (method == "DELETE")
        setOperation(QNetworkAccessManager::DeleteOperation);
    else
        setOperation(QNetworkAccessManager::CustomOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &StreamedUploadReply::onIdleTimeout);

    // A body held in memory whole (head alone) has no file.
    if (!m_part.filePath.isEmpty() && !m_file.open(QIODevice::ReadOnly)) {
        const QString reason = m_file.errorString();
        QTimer::singleShot(0, this, [this, reason] { fail(ContentAccessDenied, reason); });
        return;
    }
    m_totalBytes = m_part.head.size() + fileSize() + m_part.tail.size();
    QTimer::singleShot(0, this, [this] {
        QSslSocket *idle = takeIdleConnection(connectionKey());
        startOn(idle ? idle : new QSslSocket, idle != nullptr);
    });
}

StreamedUploadReply::~StreamedUploadReply()
{
    releaseSocket(false);
}

QString StreamedUploadReply::connectionKey() const
{
    return url().scheme() + QLatin1String("://") + url().host() + QLatin1Char(':') + QString::number(url().port())
        + QLatin1String(" via ") + QString::number(int(m_part.proxy.type())) + m_part.proxy.hostName()
        + QLatin1Char(':') + QString::number(m_part.proxy.port());
}

void StreamedUploadReply::startOn(QSslSocket *socket, bool reused)
{
    m_socket = socket;
    socket->setParent(this);
    connect(socket, &QSslSocket::encrypted, this, &StreamedUploadReply::sendRequestHead);
    connect(socket, &QAbstractSocket::connected, this, [this] {
        if (m_stage == Stage::Tunnelling)
            sendTunnelRequest();
        else if (url().scheme() != QLatin1String("https"))
            sendRequestHead();
    });
    // A TLS connection says its plain bytes are written once they are encrypted, before the encrypted ones
    // are handed on: both buffers then read empty for a moment, though nothing more left for the network.
    connect(socket, &QIODevice::bytesWritten, this, [this] { writeMore(!m_socket || !m_socket->isEncrypted()); });
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this] { writeMore(); });
    connect(socket, &QIODevice::readyRead, this, &StreamedUploadReply::readMore);
    socket->setReadBufferSize(kReadBuffer);
    connect(socket, &QAbstractSocket::errorOccurred, this, &StreamedUploadReply::onSocketError);
    connect(socket, &QAbstractSocket::disconnected, this, &StreamedUploadReply::onDisconnected);
    touch();
    if (reused) {
        sendRequestHead();
        return;
    }
    const QUrl address = url();
    const QNetworkProxy proxy = webProxy();
    if (proxy.type() == QNetworkProxy::HttpProxy) {
        socket->setProxy(QNetworkProxy::NoProxy);
        m_stage = Stage::Tunnelling;
        socket->connectToHost(proxy.hostName(), proxy.port());
        return;
    }
    socket->setProxy(m_part.proxy);
    if (address.scheme() == QLatin1String("https")) {
        socket->setSslConfiguration(request().sslConfiguration());
        socket->connectToHostEncrypted(address.host(), quint16(address.port(443)));
    } else {
        socket->connectToHost(address.host(), quint16(address.port(80)));
    }
}

QNetworkProxy StreamedUploadReply::webProxy() const
{
    const QNetworkProxy proxy =
        m_part.proxy.type() == QNetworkProxy::DefaultProxy ? QNetworkProxy::applicationProxy() : m_part.proxy;
    return proxy.type() == QNetworkProxy::HttpProxy ? proxy : QNetworkProxy(QNetworkProxy::NoProxy);
}

void StreamedUploadReply::sendTunnelRequest()
{
    if (m_finished || !m_socket)
        return;
    const QUrl address = url();
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const QByteArray target =
        host + ':' + QByteArray::number(address.port(address.scheme() == QLatin1String("https") ? 443 : 80));
    QByteArray head = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target
        + "\r\nProxy-Connection: keep-alive\r\nUser-Agent: Mozilla/5.0\r\n";
    // Basic, the one scheme the proxy settings offer, sent at once: the proxy has them whether or not it
    // keeps a connection open after refusing one without them.
    const QNetworkProxy proxy = webProxy();
    if (!proxy.user().isEmpty())
        head += "Proxy-Authorization: Basic " + (proxy.user() + QLatin1Char(':') + proxy.password()).toUtf8().toBase64()
            + "\r\n";
    head += "\r\n";
    m_socket->write(head);
}

bool StreamedUploadReply::parseTunnelReply()
{
    const qsizetype end = m_in.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_in.size() > MaxHeadBytes)
            fail(UnknownProxyError, tr("The proxy's reply head is too large."));
        return false;
    }
    const QList<QByteArray> status = m_in.left(m_in.indexOf("\r\n")).trimmed().split(' ');
    // Nothing follows the proxy's answer until the TLS handshake this side begins.
    m_in.clear();
    bool ok = false;
    const int code = status.value(1).toInt(&ok);
    if (!status.first().startsWith("HTTP/1.") || !ok) {
        fail(UnknownProxyError, tr("The proxy's reply is not HTTP."));
        return false;
    }
    if (code == 407) {
        fail(ProxyAuthenticationRequiredError, tr("Proxy authentication required"));
        return false;
    }
    if (code < 200 || code >= 300) {
        fail(ProxyConnectionRefusedError, tr("The proxy refused the connection (%1).").arg(code));
        return false;
    }
    m_stage = Stage::Connecting;
    const QUrl address = url();
    if (address.scheme() != QLatin1String("https")) {
        sendRequestHead();
        return true;
    }
    // The certificate is checked for the service's name, not the proxy's.
    m_socket->setSslConfiguration(request().sslConfiguration());
    m_socket->setPeerVerifyName(address.host());
    m_socket->startClientEncryption();
    return true;
}

void StreamedUploadReply::sendRequestHead()
{
    if (m_finished || !m_socket)
        return;
    // Small pieces of the body go out at once instead of waiting for the acknowledgement of the last one.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QUrl address = url();
    QByteArray target = address.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (address.hasQuery())
        target += '?' + address.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = address.scheme() == QLatin1String("https") ? 443 : 80;
    if (address.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(address.port());

    QByteArray head = m_part.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    if (!m_part.contentType.isEmpty())
        head += "Content-Type: " + m_part.contentType + "\r\n";
    // A GET or DELETE without a body says nothing of one; any other request states its length, 0 too.
    if (m_totalBytes > 0 || (m_part.method != "GET" && m_part.method != "DELETE"))
        head += "Content-Length: " + QByteArray::number(m_totalBytes) + "\r\n";
    head += "Connection: keep-alive\r\nAccept-Encoding: identity\r\n";
    bool hasAgent = false;
    for (const QByteArray &name : request().rawHeaderList()) {
        const QByteArray lower = name.toLower();
        if (lower == "host" || lower == "content-type" || lower == "content-length" || lower == "connection")
            continue;
        hasAgent = hasAgent || lower == "user-agent";
        head += name + ": " + request().rawHeader(name) + "\r\n";
    }
    if (!hasAgent)
        head += "User-Agent: Mozilla/5.0\r\n";
    head += "\r\n";

    m_stage = Stage::Sending;
    m_socket->write(head);
    m_socket->write(m_part.head);
    m_sentBytes = m_part.head.size();
    writeMore();
}

qint64 StreamedUploadReply::fileSize() const
{
    return m_part.filePath.isEmpty() ? 0 : m_file.size();
}

void StreamedUploadReply::writeMore(bool settled)
{
    if (m_finished || !m_socket)
        return;
    if (m_stage != Stage::Sending) {
        reportSent(settled);
        return;
    }
    touch();
    const qint64 fileEnd = m_part.head.size() + fileSize();
    while (m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite() < kWriteAhead) {
        if (m_sentBytes < fileEnd) {
            const QByteArray piece = m_file.read(qMin(kPieceSize, fileEnd - m_sentBytes));
            if (piece.isEmpty()) {
                // The file shrank or cannot be read any more: the promised length cannot be kept.
                fail(ContentAccessDenied, m_file.errorString());
                return;
            }
            m_socket->write(piece);
            m_sentBytes += piece.size();
        } else {
            m_socket->write(m_part.tail);
            m_sentBytes += m_part.tail.size();
            m_stage = Stage::ReadingHead;
            break;
        }
    }
    reportSent(settled);
    // The server may have answered before the whole body went out (an error); it is read now.
    if (!m_finished && m_stage != Stage::Sending && !m_in.isEmpty())
        readSlice();
}

void StreamedUploadReply::reportSent(bool settled)
{
    if (m_finished || !m_socket)
        return;
    // The last byte counts as sent only once every byte was written and the connection has handed them all
    // to the system: only then did the whole request go out, and a server that has it may act on it even if
    // its answer never comes. A server that answers early (and then resets) ends the sending before the
    // body is whole: such a request plainly did not arrive.
    const bool drained = m_socket->bytesToWrite() == 0 && m_socket->encryptedBytesToWrite() == 0;
    const bool whole = settled && m_sentBytes == m_totalBytes && drained;
    const qint64 sent = whole ? m_totalBytes : qBound<qint64>(0, m_sentBytes, m_totalBytes - 1);
    if (sent == m_reportedBytes)
        return;
    m_reportedBytes = sent;
    emit uploadProgress(sent, m_totalBytes);
}

void StreamedUploadReply::readMore()
{
    // One slice per turn of the event loop: a reply of a hundred megabytes (or one without end) arriving
    // faster than it is read never keeps the thread from everything else for long. The connection may say
    // readyRead many times in one turn (while it decrypts what came); after the first slice those wait.
    if (m_finished || !m_socket || m_readQueued)
        return;
    if (!readSlice())
        return;
    m_readQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_readQueued = false;
        readMore();
    });
}

bool StreamedUploadReply::readSlice()
{
    if (m_finished || !m_socket)
        return false;
    const QByteArray slice = m_socket->read(ReadSliceBytes);
    m_in += slice;
    if (!slice.isEmpty())
        touch();
    if (m_stage == Stage::Tunnelling) {
        // Read raw, before the TLS layer is put on the connection.
        parseTunnelReply();
        return !slice.isEmpty();
    }
    if (m_stage == Stage::Connecting || m_stage == Stage::Sending || m_stage == Stage::ReadingHead) {
        if (!parseHead())
            return !slice.isEmpty();
    }
    parseBody();
    return !slice.isEmpty();
}

void StreamedUploadReply::readRemaining()
{
    // The connection is ending: what it still holds is the end of the reply, read now.
    while (!m_finished && m_socket && m_socket->bytesAvailable() > 0) {
        if (!readSlice())
            break; // nothing could be taken
    }
}

bool StreamedUploadReply::parseHead()
{
    for (;;) {
        const qsizetype end = m_in.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_in.size() > MaxHeadBytes) {
                m_headTooLarge = true;
                fail(ProtocolFailure, tr("The server's reply head is too large."));
            }
            return false;
        }
        const QList<QByteArray> lines = m_in.left(end).split('\n');
        m_in.remove(0, end + 4);
        const QList<QByteArray> status = lines.first().trimmed().split(' ');
        bool ok = false;
        const int code = status.value(1).toInt(&ok);
        if (!status.first().startsWith("HTTP/1.") || !ok) {
            fail(ProtocolFailure, tr("The server's reply is not HTTP."));
            return false;
        }
        if (code >= 100 && code < 200)
            continue; // an interim answer ("100 Continue"); the real one follows
        bool chunked = false;
        m_bodyLength = -1;
        m_keepAlive = status.first() == "HTTP/1.1";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = lines.at(i).left(colon).trimmed();
            const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
            const QByteArray lower = name.toLower();
            if (lower == "transfer-encoding" && value.toLower().contains("chunked"))
                chunked = true;
            else if (lower == "content-length")
                m_bodyLength = value.toLongLong(&ok) >= 0 && ok ? value.toLongLong() : -1;
            else if (lower == "connection")
                m_keepAlive = m_keepAlive ? !value.toLower().contains("close") : value.toLower().contains("keep-alive");
            setRawHeader(name, rawHeader(name).isEmpty() ? value : rawHeader(name) + ", " + value);
        }
        const QByteArray reason = status.mid(2).join(' ');
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, code);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QString::fromLatin1(reason));
        if (code == 204 || code == 304) {
            m_bodyLength = 0; // never a body, whatever the head says
            m_stage = Stage::ReadingBody;
        } else if (chunked) {
            m_bodyLength = -1;
            m_stage = Stage::ReadingChunkSize;
        } else {
            m_stage = Stage::ReadingBody;
            if (m_bodyLength < 0)
                m_keepAlive = false; // the body ends with the connection
        }
        emit metaDataChanged();
        return !m_finished;
    }
}

bool StreamedUploadReply::parseBody()
{
    const qint64 before = m_received;
    for (;;) {
        if (m_finished)
            return false;
        if (m_stage == Stage::ReadingBody) {
            const qint64 wanted = m_bodyLength < 0 ? m_in.size() : qMin<qint64>(m_in.size(), m_bodyLength - m_received);
            appendBody(wanted);
            m_in.remove(0, wanted);
            m_received += wanted;
            if (m_bodyLength >= 0 && m_received == m_bodyLength)
                m_stage = Stage::Done;
            break;
        }
        if (m_stage == Stage::ReadingChunkSize || m_stage == Stage::ReadingTrailer) {
            const qsizetype lineEnd = m_in.indexOf("\r\n");
            if (lineEnd < 0) {
                if (m_in.size() > MaxHeadBytes)
                    fail(ProtocolFailure, tr("The server's reply is not HTTP."));
                break;
            }
            const QByteArray line = m_in.left(lineEnd);
            m_in.remove(0, lineEnd + 2);
            if (m_stage == Stage::ReadingTrailer) {
                if (line.isEmpty())
                    m_stage = Stage::Done;
                continue;
            }
            bool ok = false;
            m_chunkLeft = line.split(';').first().trimmed().toLongLong(&ok, 16);
            if (!ok || m_chunkLeft < 0) {
                fail(ProtocolFailure, tr("The server's reply is not HTTP."));
                return false;
            }
            m_stage = m_chunkLeft == 0 ? Stage::ReadingTrailer : Stage::ReadingChunk;
            continue;
        }
        if (m_stage == Stage::ReadingChunk) {
            if (m_chunkLeft > 0) {
                const qint64 take = qMin<qint64>(m_chunkLeft, m_in.size());
                appendBody(take);
                m_in.remove(0, take);
                m_received += take;
                m_chunkLeft -= take;
            }
            if (m_chunkLeft > 0 || m_in.size() < 2)
                break;
            m_in.remove(0, 2); // the line end after the chunk's data
            m_stage = Stage::ReadingChunkSize;
            continue;
        }
        break;
    }
    if (m_received != before) {
        emit readyRead();
        if (m_finished)
            return false;
        emit downloadProgress(m_received, m_bodyLength);
        if (m_finished)
            return false;
    }
    if (m_stage == Stage::Done)
        complete();
    return true;
}

void StreamedUploadReply::appendBody(qint64 count)
{
    // The body's room doubles as it grows: a reply of a hundred megabytes read a slice at a time was copied
    // whole again for many of its slices.
    if (m_body.size() + count > m_body.capacity())
        m_body.reserve(qMax<qint64>(m_body.size() + count, 2 * m_body.capacity()));
    m_body.append(m_in.constData(), count);
}

void StreamedUploadReply::onSocketError()
{
    if (m_finished || !m_socket)
        return;
    const QAbstractSocket::SocketError error = m_socket->error();
    // Never sent again on a new connection, not even on a kept one the server may have closed meanwhile: a
    // server that had read the request may have acted on it (a photo posted), and a second copy would post
    // it twice. The caller tells the user instead.
    if (error == QAbstractSocket::RemoteHostClosedError && m_stage == Stage::ReadingBody && m_bodyLength < 0) {
        readRemaining();
        if (!m_finished)
            complete();
        return;
    }
    if (m_socket->bytesAvailable() > 0)
        readRemaining();
    if (m_finished)
        return;
    if (m_stage == Stage::Tunnelling) {
        // The connection to the proxy failed, not the one to the service.
        fail(error == QAbstractSocket::HostNotFoundError           ? ProxyNotFoundError
             : error == QAbstractSocket::RemoteHostClosedError     ? ProxyConnectionClosedError
             : error == QAbstractSocket::SocketTimeoutError        ? ProxyTimeoutError
                                                                   : ProxyConnectionRefusedError,
             m_socket->errorString());
        return;
    }
    fail(networkError(error), m_socket->errorString());
}

void StreamedUploadReply::onDisconnected()
{
    if (m_finished || !m_socket)
        return;
    // Reported like the error the socket gives for it.
    QTimer::singleShot(0, this, [this] {
        if (m_finished || !m_socket)
            return;
        if (m_socket->bytesAvailable() > 0)
            readRemaining();
        if (m_finished)
            return;
        if (m_stage == Stage::ReadingBody && m_bodyLength < 0) {
            complete();
            return;
        }
        if (m_stage == Stage::Tunnelling) {
            fail(ProxyConnectionClosedError, tr("The proxy closed the connection."));
            return;
        }
        fail(RemoteHostClosedError, tr("The server closed the connection."));
    });
}

void StreamedUploadReply::touch()
{
    const int timeout = request().transferTimeout();
    if (timeout > 0)
        m_idleTimer.start(timeout);
}

void StreamedUploadReply::onIdleTimeout()
{
    fail(OperationCanceledError, tr("Operation canceled"));
}

void StreamedUploadReply::abort()
{
    fail(OperationCanceledError, tr("Operation canceled"));
}

qint64 StreamedUploadReply::bytesAvailable() const
{
    return m_body.size() + QNetworkReply::bytesAvailable();
}

qint64 StreamedUploadReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin<qint64>(maxSize, m_body.size());
    if (count == 0)
        return m_finished ? -1 : 0;
    memcpy(data, m_body.constData(), size_t(count));
    m_body.remove(0, count);
    return count;
}

void StreamedUploadReply::fail(NetworkError code, const QString &text)
{
    if (m_finished)
        return;
    m_finished = true;
    m_idleTimer.stop();
    releaseSocket(false);
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    emit finished();
}

void StreamedUploadReply::complete()
{
    if (m_finished)
        return;
    // The last bytes may have left for the network since the connection last said so: counted before the
    // caller learns whether the server could have the whole request.
    reportSent();
    if (m_finished)
        return;
    m_finished = true;
    m_idleTimer.stop();
    const int status = attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A connection is kept only when the whole request went out and nothing more came than the reply.
    releaseSocket(m_keepAlive && m_stage == Stage::Done && m_sentBytes == m_totalBytes && m_in.isEmpty());
    setFinished(true);
    if (status >= 400) {
        setError(statusError(status), attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        emit errorOccurred(error());
    }
    emit readChannelFinished();
    emit finished();
}

void StreamedUploadReply::releaseSocket(bool keep)
{
    QSslSocket *socket = m_socket.data();
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    if (keep && socket->state() == QAbstractSocket::ConnectedState) {
        keepIdleConnection(connectionKey(), socket);
        return;
    }
    socket->abort();
    socket->deleteLater();
}
