#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A Python server script of tests/common run as a child process on 127.0.0.1: started with its arguments, it
// reports "PORT <n>" as its first line; it stops when its standard input closes (so also when the test dies).
class LoopbackServerProcess
{
public:
    LoopbackServerProcess() = default;
    ~LoopbackServerProcess();
    LoopbackServerProcess(const LoopbackServerProcess &) = delete;
    LoopbackServerProcess &operator=(const LoopbackServerProcess &) = delete;

    // `script` is a file name in tests/common. False with errorString() when the server does not report a port.
    bool start(const QString &script, const QStringList &arguments);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // Writes one command line to the server and waits for its "OK"; false with errorString() otherwise.
    bool command(const QString &line);

    // A self-signed certificate and key (PEM) with the given subject name and subjectAltName, made by openssl.
    static bool makeCertificate(const QString &commonName, const QString &subjectAltName, const QString &certPath,
                                const QString &keyPath, QString *error);

private:
    bool readLine(QByteArray *line, int timeoutMs);

    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
