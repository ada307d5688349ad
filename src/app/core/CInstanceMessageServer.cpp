/*
 * Turns the first data of each local connection into one signalled message and drops the
 * connection. Data already there is read at once; otherwise readyRead and a timer compete, and the
 * first to come ends the wait. Everything after listen() runs from the event loop.
 */
#include "app/core/CInstanceMessageServer.h"

#include <QDebug>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcInstanceMessageServer, "pelicanstone.app", QtWarningMsg)

CInstanceMessageServer::CInstanceMessageServer(QObject *parent)
    : QObject(parent)
{
    // Set before listen(), because the access rights are applied when the socket is created.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CInstanceMessageServer::receiveMessage);
}

bool CInstanceMessageServer::listen(const QString &serverPath)
{
    QLocalServer::removeServer(serverPath);
    if (!m_server.listen(serverPath)) {
        qCDebug(lcInstanceMessageServer) << "CInstanceMessageServer::listen: cannot listen at" << serverPath << m_server.errorString();
        return false;
    }
    return true;
}

void CInstanceMessageServer::receiveMessage()
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        // Whatever has arrived with the first data is the whole message.
        auto *timeout = new QTimer(socket);
        // The timer is the socket's child and goes with it, so it cannot fire for a deleted
        // socket.
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, [socket] {
            qCDebug(lcInstanceMessageServer) << "CInstanceMessageServer: no message within" << MessageTimeoutMs << "ms, dropping the connection";
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, timeout] {
            timeout->stop();
            readMessage(socket);
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
        else
            timeout->start(MessageTimeoutMs);
    }
}

void CInstanceMessageServer::readMessage(QLocalSocket *socket)
{
    // Each connection carries one message: later data on it is not read.
    socket->disconnect(this);
    // One byte more than allowed is asked for, so excess shows: 4096 bytes pass, 4097 are refused.
    const QByteArray bytes = socket->read(MaxMessageBytes + 1);
    socket->abort();
    // The disconnected signal may already have asked for deletion; asking twice does no harm.
    socket->deleteLater();
    if (bytes.size() > MaxMessageBytes) {
        qCDebug(lcInstanceMessageServer) << "CInstanceMessageServer: ignoring a message longer than" << MaxMessageBytes << "bytes";
        return;
    }
    const QString message = QString::fromUtf8(bytes);
    // Sent before closeRequested, so receivers get the text before the shutdown request.
    Q_EMIT messageAvailable(message);
    if (message.contains(QStringLiteral("close_app"))) {
        Q_EMIT closeRequested();
        return;
    }
    qCDebug(lcInstanceMessageServer) << "CInstanceMessageServer: ignoring message" << message.left(80);
}
