#include "app/core/CDeviceImportServer.h"

#include "app/core/CDeviceImportProtocol.h"

#include <QDebug>
#include <QTcpSocket>

CDeviceImportServer::CDeviceImportServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &CDeviceImportServer::tcpServer_DataArrival);
}

bool CDeviceImportServer::startTcpServer(quint16 port)
{
    // The channel is for the device-import program on this machine; nothing outside may reach it.
    if (!m_tcpServer.listen(QHostAddress::LocalHost, port)) {
        qDebug() << "CDeviceImportServer::startTcpServer: cannot listen on port" << port << m_tcpServer.errorString();
        return false;
    }
    return true;
}

void CDeviceImportServer::tcpServer_DataArrival()
{
    while (QTcpSocket *socket = m_tcpServer.nextPendingConnection()) {
        if (m_pTcpSocket) {
            // Only the newest connection is answered; an older one would just hold data nobody reads.
            m_pTcpSocket->disconnect(this);
            m_pTcpSocket->disconnectFromHost();
        }
        m_pTcpSocket = socket;
        connect(socket, &QTcpSocket::readyRead, this, &CDeviceImportServer::ReadTcpData);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void CDeviceImportServer::ReadTcpData()
{
    QTcpSocket *socket = m_pTcpSocket;
    if (!socket)
        return;
    const QByteArray chunk = socket->read(CDeviceImportProtocol::MaxMessageBytes + 1);
    if (chunk.size() > CDeviceImportProtocol::MaxMessageBytes) {
        qDebug() << "CDeviceImportServer: ignoring an oversized message, closing the connection";
        socket->disconnect(this);
        socket->abort();
        return;
    }
    switch (CDeviceImportProtocol::parseRequest(chunk)) {
    case CDeviceImportProtocol::DoneRequest:
        socket->write(CDeviceImportProtocol::thanksReply());
        Q_EMIT cameraRollDelivered();
        break;
    case CDeviceImportProtocol::StatusRequest:
        socket->write(CDeviceImportProtocol::statusReply(m_takeBatchTakenIn && m_takeBatchTakenIn()));
        break;
    case CDeviceImportProtocol::NoRequest:
        qDebug() << "CDeviceImportServer: ignoring message" << chunk.left(80);
        break;
    }
}
