#include "CDeviceChannelClient.h"

#include "app/core/CDeviceImportProtocol.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>

CDeviceChannelClient::CDeviceChannelClient(quint16 port)
    : m_port(port)
{
}

CDeviceChannelClient::Outcome CDeviceChannelClient::reportBatch(int pollIntervalMs, int giveUpAfterMs)
{
    m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!m_socket.waitForConnected(ConnectTimeoutMs)) {
        m_errorString = m_socket.errorString();
        return NoConnection;
    }
    if (ask(CDeviceImportProtocol::doneMessage(), {CDeviceImportProtocol::thanksReply()}, ReplyTimeoutMs).isEmpty())
        return NoAnswer;

    const QDeadlineTimer deadline(giveUpAfterMs);
    while (!deadline.hasExpired()) {
        const QByteArray reply = ask(CDeviceImportProtocol::statusMessage(),
                                     {CDeviceImportProtocol::okReply(), CDeviceImportProtocol::waitReply(),
                                      CDeviceImportProtocol::failedReply()},
                                     ReplyTimeoutMs);
        if (reply.isEmpty())
            return NoAnswer;
        if (reply == CDeviceImportProtocol::okReply())
            return TakenIn;
        if (reply == CDeviceImportProtocol::failedReply()) {
            m_errorString = QStringLiteral("it could not take them in (it has said why in its window)");
            return NotTakenIn;
        }
        QThread::msleep(static_cast<unsigned long>(pollIntervalMs));
    }
    m_errorString = QStringLiteral("the application did not take the photos in");
    return GaveUp;
}

QByteArray CDeviceChannelClient::ask(const QByteArray &request, const QList<QByteArray> &replies, int timeoutMs)
{
    m_socket.write(request);
    if (!m_socket.waitForBytesWritten(timeoutMs)) {
        m_errorString = m_socket.errorString();
        return QByteArray();
    }
    // Replies have no framing: gather bytes until one whole reply is there.
    qsizetype longest = 0;
    for (const QByteArray &reply : replies)
        longest = qMax(longest, reply.size());
    QByteArray received;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (replies.contains(received))
            return received;
        if (received.size() >= longest)
            break;
        if (!m_socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        received += m_socket.readAll();
    }
    m_errorString = received.isEmpty() ? QStringLiteral("no answer to \"%1\": %2").arg(QString::fromLatin1(request), m_socket.errorString())
                                       : QStringLiteral("unexpected answer \"%1\"").arg(QString::fromLatin1(received));
    return QByteArray();
}
