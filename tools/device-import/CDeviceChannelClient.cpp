/*
 * Tells the application over a local TCP connection that a batch is ready, then polls until it
 * reports the photos taken in or refused, or time runs out. reportBatch connects and decides the
 * outcome; ask does one request and its answer, and can run only once the socket is connected.
 * Bytes that have come but are not yet matched stay in m_received from one ask to the next. Each
 * outcome other than TakenIn leaves its reason in m_errorString.
 */
#include "CDeviceChannelClient.h"

#include "app/core/CDeviceImportProtocol.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QThread>

#include <algorithm>

// A wait of zero or less becomes 1 ms, since Qt's socket waits take -1 as no time limit.
CDeviceChannelClient::CDeviceChannelClient(quint16 port, int answerWaitMs)
    : m_port(port)
    , m_answerWaitMs(qMax(1, answerWaitMs))
{
}

CDeviceChannelClient::Outcome CDeviceChannelClient::reportBatch(int pollIntervalMs, int giveUpAfterMs)
{
    m_socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!m_socket.waitForConnected(ConnectTimeoutMs)) {
        m_errorString = m_socket.errorString();
        return NoConnection;
    }
    QByteArray reply;
    // Unanswered, the announcement may not have arrived: nothing says the application knows of the batch.
    if (ask(CDeviceImportProtocol::doneMessage(), {CDeviceImportProtocol::thanksReply()}, m_answerWaitMs, &reply) != Answered)
        return NoAnswer;

    const QList<QByteArray> statusReplies{CDeviceImportProtocol::okReply(), CDeviceImportProtocol::waitReply(),
                                          CDeviceImportProtocol::failedReply()};
    const QDeadlineTimer deadline(giveUpAfterMs);
    while (!deadline.hasExpired()) {
        // No single wait outlasts the batch: with m_answerWaitMs at 5000 and 1200 ms left, this
        // ask gets 1200.
        const int wait = int(qMin<qint64>(m_answerWaitMs, qMax<qint64>(1, deadline.remainingTime())));
        const Asked asked = ask(CDeviceImportProtocol::statusMessage(), statusReplies, wait, &reply);
        if (asked == Broken)
            return NoAnswer;
        if (asked == Unanswered)
            continue; // busy taking the photos in: asked again, until the batch's own time-out
        if (reply == CDeviceImportProtocol::okReply())
            return TakenIn;
        if (reply == CDeviceImportProtocol::failedReply()) {
            m_errorString = QStringLiteral("it could not take them in (it has said why in its window)");
            return NotTakenIn;
        }
        // Only the wait reply gets here. The pause is not cut to the deadline, so giving up can
        // come up to one poll interval late.
        QThread::msleep(static_cast<unsigned long>(pollIntervalMs));
    }
    m_errorString = QStringLiteral("it had not said they were taken in after %1 ms").arg(giveUpAfterMs);
    return GaveUp;
}

CDeviceChannelClient::Asked CDeviceChannelClient::ask(const QByteArray &request, const QList<QByteArray> &replies,
                                                      int timeoutMs, QByteArray *reply)
{
    reply->clear();
    m_socket.write(request);
    if (!m_socket.waitForBytesWritten(timeoutMs)) {
        m_errorString = m_socket.errorString();
        return Broken;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Replies have no framing: the first whole one at the front of what came is the answer.
        for (const QByteArray &known : replies) {
            if (m_received.startsWith(known)) {
                // Only the matched reply is taken off; bytes behind it are kept for the next ask.
                m_received.remove(0, known.size());
                *reply = known;
                return Answered;
            }
        }
        // True for an empty buffer too, as every reply starts with nothing, so silence leads to
        // more waiting and not to Broken.
        const bool partOfAReply = std::any_of(replies.begin(), replies.end(),
                                              [this](const QByteArray &known) { return known.startsWith(m_received); });
        if (!partOfAReply) {
            m_errorString = QStringLiteral("unexpected answer \"%1\"").arg(QString::fromLatin1(m_received.left(64)));
            return Broken;
        }
        if (deadline.hasExpired())
            break;
        // False means either a time-out or a lost connection; the socket state tells them apart,
        // and a time-out goes round to the deadline check.
        if (!m_socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())))) {
            if (m_socket.state() != QAbstractSocket::ConnectedState) {
                m_errorString = QStringLiteral("no answer to \"%1\": %2").arg(QString::fromLatin1(request), m_socket.errorString());
                return Broken;
            }
            continue;
        }
        m_received += m_socket.readAll();
    }
    m_errorString = QStringLiteral("no answer to \"%1\" within %2 ms").arg(QString::fromLatin1(request)).arg(timeoutMs);
    return Unanswered;
}
