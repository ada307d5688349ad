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

    explicit CDeviceChannelClient(quint16 port);

    // Sends "done" (answered "Thanks"), then "status" every pollIntervalMs until "ok" or "failed" arrives or
    // giveUpAfterMs has passed.
    Outcome reportBatch(int pollIntervalMs, int giveUpAfterMs);
    QString errorString() const { return m_errorString; }

private:
    // Sends the request and waits for one of the replies; returns the one that came, or empty.
    QByteArray ask(const QByteArray &request, const QList<QByteArray> &replies, int timeoutMs);

    static constexpr int ConnectTimeoutMs = 5000;
    static constexpr int ReplyTimeoutMs = 10000;

    quint16 m_port;
    QTcpSocket m_socket;
    QString m_errorString;
};
