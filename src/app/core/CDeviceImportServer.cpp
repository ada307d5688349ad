#include "app/core/CDeviceImportServer.h"

#include "app/core/CDeviceImportProtocol.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcDeviceChannel, "pelicanstone.device", QtWarningMsg)

namespace {
// The number of the last "done" a connection sent and that was not yet answered "ok" or "failed"; 0 when none.
const char *const TicketProperty = "pelicanstoneDeviceTicket";
// How the import settled that batch: a CDeviceImportProtocol::BatchState, absent while none has.
const char *const OutcomeProperty = "pelicanstoneDeviceOutcome";
} // namespace

CDeviceImportServer::CDeviceImportServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &CDeviceImportServer::tcpServer_DataArrival);
}

bool CDeviceImportServer::startTcpServer(quint16 port)
{
    // The channel is for the device-import program on this machine; nothing outside may reach it.
    if (!m_tcpServer.listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcDeviceChannel) << "cannot listen on port" << port << m_tcpServer.errorString();
        return false;
    }
    return true;
}

void CDeviceImportServer::beginTakingIn()
{
    m_covered = m_announced;
}

void CDeviceImportServer::batchTakenIn()
{
    m_announcedAtTakeIn = m_announced;
    settleCoveredBatches(true, m_covered);
}

void CDeviceImportServer::batchNotTakenIn()
{
    settleCoveredBatches(false, 0);
}

void CDeviceImportServer::nothingToTakeIn()
{
    settleCoveredBatches(false, m_announcedAtTakeIn);
}

void CDeviceImportServer::settleCoveredBatches(bool takenIn, int takenInUpTo)
{
    m_sockets.removeAll(nullptr);
    for (QTcpSocket *socket : std::as_const(m_sockets)) {
        const int ticket = socket->property(TicketProperty).toInt();
        if (ticket <= 0 || ticket > m_covered || socket->property(OutcomeProperty).isValid())
            continue;
        const bool in = takenIn || ticket <= takenInUpTo;
        socket->setProperty(OutcomeProperty, in ? CDeviceImportProtocol::TakenIn : CDeviceImportProtocol::NotTakenIn);
    }
}

void CDeviceImportServer::tcpServer_DataArrival()
{
    while (QTcpSocket *socket = m_tcpServer.nextPendingConnection()) {
        m_sockets.removeAll(nullptr);
        if (m_sockets.size() >= MaxConnections) {
            if (QTcpSocket *oldest = m_sockets.takeFirst()) {
                oldest->disconnect(this);
                oldest->abort();
            }
        }
        m_sockets.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, &CDeviceImportServer::ReadTcpData);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void CDeviceImportServer::ReadTcpData()
{
    if (auto *socket = qobject_cast<QTcpSocket *>(sender()))
        answer(socket);
}

void CDeviceImportServer::answer(QTcpSocket *socket)
{
    const QByteArray chunk = socket->read(CDeviceImportProtocol::MaxMessageBytes + 1);
    if (chunk.size() > CDeviceImportProtocol::MaxMessageBytes) {
        qCDebug(lcDeviceChannel) << "ignoring an oversized message, closing the connection";
        socket->disconnect(this);
        socket->abort();
        return;
    }
    switch (CDeviceImportProtocol::parseRequest(chunk)) {
    case CDeviceImportProtocol::DoneRequest:
        socket->setProperty(TicketProperty, ++m_announced);
        socket->setProperty(OutcomeProperty, QVariant());
        socket->write(CDeviceImportProtocol::thanksReply());
        deliverLater();
        break;
    case CDeviceImportProtocol::StatusRequest: {
        const int ticket = socket->property(TicketProperty).toInt();
        const QVariant outcome = socket->property(OutcomeProperty);
        auto state = CDeviceImportProtocol::Waiting;
        if (ticket > 0 && outcome.isValid()) {
            state = static_cast<CDeviceImportProtocol::BatchState>(outcome.toInt());
            socket->setProperty(TicketProperty, 0);
            socket->setProperty(OutcomeProperty, QVariant());
        } else if (ticket > m_covered) {
            // No import has looked at the camera roll since this batch arrived (one was running then and
            // may have been another): ask again, so the batch is never left waiting.
            deliverLater();
        }
        socket->write(CDeviceImportProtocol::statusReply(state));
        break;
    }
    case CDeviceImportProtocol::NoRequest:
        qCDebug(lcDeviceChannel) << "ignoring message" << chunk.left(80);
        break;
    }
}

void CDeviceImportServer::deliverLater()
{
    if (m_deliveryQueued)
        return;
    m_deliveryQueued = true;
    // Taking a batch in shows a progress window and waits for its copies: that must not happen inside the
    // socket's read handler, or no further request of any connection would be read until it ends.
    QTimer::singleShot(0, this, [this] {
        m_deliveryQueued = false;
        Q_EMIT cameraRollDelivered();
    });
}
