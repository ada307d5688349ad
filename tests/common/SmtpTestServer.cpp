/*
 * Turns the chosen options into arguments for the Python mail server and reads back what that
 * server leaves on disk. The certificate, key and recorded messages share one temporary folder, so
 * they can be read only while this object lives. Readers answer with empty values when a file is
 * absent.
 */
#include "SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

SmtpTestServer::SmtpTestServer(const Options &options)
    : m_options(options)
{
}

SmtpTestServer::~SmtpTestServer() = default;

bool SmtpTestServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList arguments{QStringLiteral("--user"), User, QStringLiteral("--password"), Password};
    if (m_options.record) {
        // Made before the launch, so the folder is there when the server receives its path.
        QDir(m_dir.path()).mkdir(QStringLiteral("messages"));
        arguments << QStringLiteral("--record") << m_dir.filePath(QStringLiteral("messages"));
    }
    // Both ways of encrypting need the certificate and key; STARTTLS only adds its flag.
    if (m_options.tls || m_options.startTls) {
        if (!LoopbackServerProcess::makeCertificate(HostName, QStringLiteral("DNS:") + HostName,
                                                    m_dir.filePath(QStringLiteral("cert.pem")),
                                                    m_dir.filePath(QStringLiteral("key.pem")), &m_error))
            return false;
        arguments << QStringLiteral("--tls-cert") << m_dir.filePath(QStringLiteral("cert.pem"))
                  << QStringLiteral("--tls-key") << m_dir.filePath(QStringLiteral("key.pem"));
        if (m_options.startTls)
            arguments << QStringLiteral("--starttls");
    }
    if (m_options.fragmentReplies)
        arguments << QStringLiteral("--fragment-replies");
    if (m_options.refuseEhlo)
        arguments << QStringLiteral("--refuse-ehlo");
    if (!m_process.start(QStringLiteral("smtp_test_server.py"), arguments)) {
        // Copies the process's reason, so callers find certificate and launch failures in the same
        // place.
        m_error = m_process.errorString();
        return false;
    }
    return true;
}

QSslCertificate SmtpTestServer::certificate() const
{
    // Without tls or startTls no cert.pem was written; the list is then empty and a null
    // certificate comes back.
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("cert.pem")));
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

int SmtpTestServer::messageCount() const
{
    // Only the .json files count, so a message with an .eml beside it counts once. Without
    // recording the folder does not exist and the result is 0.
    return int(QDir(m_dir.filePath(QStringLiteral("messages")))
                   .entryList({QStringLiteral("*.json")}, QDir::Files)
                   .size());
}

QByteArray SmtpTestServer::readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject SmtpTestServer::message(int number) const
{
    // The number goes into the name as it is: message(2) reads messages/2.json. Absent or
    // malformed JSON gives an empty object.
    return QJsonDocument::fromJson(
               readFile(m_dir.filePath(QStringLiteral("messages/%1.json").arg(number))))
        .object();
}

QByteArray SmtpTestServer::rawMessage(int number) const
{
    // Takes the same number as message(), here for the .eml file.
    return readFile(m_dir.filePath(QStringLiteral("messages/%1.eml").arg(number)));
}

QByteArray SmtpTestServer::receivedInClear() const
{
    return readFile(m_dir.filePath(QStringLiteral("messages/received-in-clear.bin")));
}
