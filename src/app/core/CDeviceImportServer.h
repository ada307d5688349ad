#pragma once

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The application's side of the device-import channel: a TCP server on the local machine only. Every
// connection is read and answered, so two device-import programs delivering at once each learn when their
// own batch was taken in. Requests are answered at once, whatever the import is doing: taking a batch in
// happens after the reply, outside the socket's read handler.
class CDeviceImportServer : public QObject
{
    Q_OBJECT
public:
    explicit CDeviceImportServer(QObject *parent = nullptr);

    // Listens on 127.0.0.1 at the port (0: any free port). A failure (the port is taken) leaves the channel
    // absent; it is logged and returned.
    bool startTcpServer(quint16 port);
    quint16 serverPort() const { return m_tcpServer.serverPort(); }
    bool isListening() const { return m_tcpServer.isListening(); }
    QHostAddress serverAddress() const { return m_tcpServer.serverAddress(); }

    // The camera-roll import tells the channel when it looks at the camera roll and how that ended. Every
    // "done" that arrived before the import looked is answered by that import's end: "ok" once its batch is in
    // the library, "failed" when the import could not take it in. A camera roll without photos means the
    // batch went in with an earlier import when one took photos in after the batch was announced; otherwise
    // it was never there to take in.
    void beginTakingIn();
    void batchTakenIn();
    void batchNotTakenIn();
    void nothingToTakeIn();

    // More open connections than this are no device-import programs: the oldest is closed.
    static constexpr int MaxConnections = 16;

Q_SIGNALS:
    // "done" arrived and was answered "Thanks": the camera roll holds a new batch to take in. Always
    // delivered through the event loop, after the reply was written.
    void cameraRollDelivered();

public Q_SLOTS:
    void tcpServer_DataArrival();
    void ReadTcpData();

private:
    void answer(QTcpSocket *socket);
    // Asks for the camera roll to be taken in, once, from the event loop.
    void deliverLater();

    QTcpServer m_tcpServer;
    QList<QPointer<QTcpSocket>> m_sockets;
    // Gives each connection whose batch the last import looked at, and that was not told yet, the outcome.
    void settleCoveredBatches(bool takenIn, int takenInUpTo);

    // "done" messages are numbered as they arrive; each connection remembers the number of its last one and,
    // once an import settled it, whether that batch went in.
    int m_announced = 0;
    int m_covered = 0;          // the newest "done" before the running or last import looked at the camera roll
    int m_announcedAtTakeIn = 0; // the newest "done" before the last import that took photos in ended
    bool m_deliveryQueued = false;
};
