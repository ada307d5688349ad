#pragma once

#include <QPointer>
#include <QTcpServer>

#include <functional>

#include <QTcpSocket>

// The application's side of the device-import channel: a TCP server on the local machine only. The most
// recent connection is the one the device-import program talks on; an earlier one is closed when a new one
// arrives.
class CDeviceImportServer : public QObject
{
    Q_OBJECT
public:
    explicit CDeviceImportServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 at the port (0: any free port). A failure (the port is taken) leaves the channel
    // absent; it is logged and returned.
    bool startTcpServer(quint16 port);
    quint16 serverPort() const { return m_tcpServer.serverPort(); }
    QHostAddress serverAddress() const { return m_tcpServer.serverAddress(); }

    // Asked when "status" arrives: whether a batch was taken in since the last "ok". The answer must also
    // forget that batch, so each batch is reported once. Without it every "status" is answered "wait".
    void setBatchTakenInQuery(std::function<bool()> takeBatchTakenIn) { m_takeBatchTakenIn = std::move(takeBatchTakenIn); }

Q_SIGNALS:
    // "done" arrived and was answered "Thanks": the camera roll holds a new batch to take in.
    void cameraRollDelivered();

public Q_SLOTS:
    void tcpServer_DataArrival();
    void ReadTcpData();

private:
    QTcpServer m_tcpServer;
    QPointer<QTcpSocket> m_pTcpSocket;
    std::function<bool()> m_takeBatchTakenIn;
};
