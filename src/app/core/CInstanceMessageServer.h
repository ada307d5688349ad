#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class QLocalSocket;

// The local socket of the running instance. A local client connects, writes one UTF-8 text in one piece and
// is disconnected; there is no reply. A text containing "close_app" asks the instance to shut down.
//
// Every connection is read on its own without blocking, so a client that sends nothing, too much or
// something unreadable costs one debug line and never stalls the program.
class CInstanceMessageServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxMessageBytes = 4096;
    static constexpr int MessageTimeoutMs = 1000;

    explicit CInstanceMessageServer(QObject *parent = nullptr);

    // Listens at the given socket path, reachable by the current user only. A socket file left by a crashed
    // run is removed first: only the holder of the single-instance lock listens, so no live server owns it.
    bool listen(const QString &serverPath);

Q_SIGNALS:
    // Every message read, "close_app" included.
    void messageAvailable(const QString &message);
    void closeRequested();

private Q_SLOTS:
    void receiveMessage();

private:
    void readMessage(QLocalSocket *socket);

    QLocalServer m_server;
};
