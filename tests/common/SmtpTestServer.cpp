#include "SmtpTestServer.h"
#include "SourceFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
QString scriptPath()
{
    return sourceFolderOf(__FILE__) + QStringLiteral("/smtp_test_server.py");
}

// The system interpreter carries the Debian aiosmtpd package; a python3 earlier on PATH may not.
QString pythonPath()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}
} // namespace

SmtpTestServer::SmtpTestServer(const Options &options)
    : m_options(options)
{
}

SmtpTestServer::~SmtpTestServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool SmtpTestServer::makeCertificate()
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + HostName, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=DNS:") + HostName, QStringLiteral("-keyout"),
                   m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   m_dir.filePath(QStringLiteral("cert.pem"))});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool SmtpTestServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList arguments{scriptPath(), QStringLiteral("--user"), User, QStringLiteral("--password"), Password};
    if (m_options.record) {
        QDir(m_dir.path()).mkdir(QStringLiteral("messages"));
        arguments << QStringLiteral("--record") << m_dir.filePath(QStringLiteral("messages"));
    }
    if (m_options.tls) {
        if (!makeCertificate())
            return false;
        arguments << QStringLiteral("--tls-cert") << m_dir.filePath(QStringLiteral("cert.pem"))
                  << QStringLiteral("--tls-key") << m_dir.filePath(QStringLiteral("key.pem"));
    }
    if (m_options.fragmentReplies)
        arguments << QStringLiteral("--fragment-replies");
    if (m_options.refuseEhlo)
        arguments << QStringLiteral("--refuse-ehlo");

    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(pythonPath(), arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("the mail server did not start: ") + m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT ")) {
                m_port = quint16(line.mid(5).toUInt());
                return m_port != 0;
            }
        }
    }
    m_error = QStringLiteral("the mail server did not report its port");
    return false;
}

QSslCertificate SmtpTestServer::certificate() const
{
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("cert.pem")));
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

int SmtpTestServer::messageCount() const
{
    return int(QDir(m_dir.filePath(QStringLiteral("messages")))
                   .entryList({QStringLiteral("*.json")}, QDir::Files)
                   .size());
}

QByteArray SmtpTestServer::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject SmtpTestServer::message(int number) const
{
    return QJsonDocument::fromJson(
               readFile(m_dir.filePath(QStringLiteral("messages/%1.json").arg(number))))
        .object();
}

QByteArray SmtpTestServer::rawMessage(int number) const
{
    return readFile(m_dir.filePath(QStringLiteral("messages/%1.eml").arg(number)));
}
