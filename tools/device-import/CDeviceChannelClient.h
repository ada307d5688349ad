#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpSocket>

// The device-import program's side of the channel: announce a delivered batch, then ask until the
// application says it was taken in.
class CDeviceChannelClient
{
public:
    enum Outcome { TakenIn, NotTakenIn, NoConnection, NoAnswer, GaveUp };

    // answerWaitMs: how long one question waits for its answer before the status question is asked again.
    explicit CDeviceChannelClient(quint16 port, int answerWaitMs = DefaultAnswerWaitMs);

    // Sends "done" (answered "Thanks"), then "status" every pollIntervalMs until "ok" or "failed" arrives or
    // giveUpAfterMs has passed. A status question left unanswered (an application busy taking a large batch
    // in) is asked again until then: only the batch's own time-out gives up on it.
    Outcome reportBatch(int pollIntervalMs, int giveUpAfterMs);
    QString errorString() const { return m_errorString; }

    static constexpr int DefaultAnswerWaitMs = 10000;

private:
    enum Asked { Answered, Unanswered, Broken };
    // Sends the request and waits up to timeoutMs for one of the replies, which goes to *reply. An answer
    // that comes late to an earlier question is kept and read as the answer to the next one.
    Asked ask(const QByteArray &request, const QList<QByteArray> &replies, int timeoutMs, QByteArray *reply);

    static constexpr int ConnectTimeoutMs = 5000;

    quint16 m_port;
    int m_answerWaitMs;
    QTcpSocket m_socket;
    QByteArray m_received;
    QString m_errorString;
};
