#pragma once

#include <QByteArray>
#include <QJsonObject>
#include "LoopbackServerProcess.h"

#include <QSslCertificate>
#include <QString>
#include <QTemporaryDir>

// A real SMTP server on 127.0.0.1 (Python's aiosmtpd, run by smtp_test_server.py) for one test or benchmark.
// It listens on a free port, accepts AUTH LOGIN for User/Password, refuses receivers whose local part starts
// with "refused", and records each accepted message (see message()). The server process is stopped when this
// object goes away, and stops by itself when the controlling process dies (its standard input closes).
class SmtpTestServer
{
public:
    struct Options
    {
        bool tls = false;             // implicit TLS with a certificate for HostName made at start
        bool startTls = false;        // a plain port that offers (and requires) STARTTLS with that certificate;
                                      // with neither, a plain port that offers no encryption at all
        bool record = true;           // keep and parse every message (off for benchmarks)
        bool fragmentReplies = false; // send every reply line in two pieces with pauses between
        bool refuseEhlo = false;      // answer EHLO with 502
    };

    static inline const QString HostName = QStringLiteral("smtp.pelicanstone.test");
    static inline const QString User = QStringLiteral("sender@example.test");
    static inline const QString Password = QStringLiteral("secret");

    explicit SmtpTestServer(const Options &options);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Starts the server and waits until it listens. False, with errorString(), when it does not.
    bool start();
    QString errorString() const { return m_error; }
    quint16 port() const { return m_process.port(); }
    // The server's certificate, to be trusted by the client under test.
    QSslCertificate certificate() const;

    // Messages are numbered from 1 in the order they were accepted.
    int messageCount() const;
    // Envelope ("mail_from", "mail_options", "rcpt_tos", "login", "size", "encrypted") and the parsed message ("subject",
    // "from", "to", "reply_to", "message_id", "headers", "parts" with each part's decoded "file", "defects").
    QJsonObject message(int number) const;
    QByteArray rawMessage(int number) const;
    // Every byte the clients sent before their connections were encrypted (with record on).
    QByteArray receivedInClear() const;
    static QByteArray readFile(const QString &path);

private:
    Options m_options;
    QTemporaryDir m_dir;
    LoopbackServerProcess m_process;
    QString m_error;
};
