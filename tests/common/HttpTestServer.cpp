/*
 * Runs the web-service script as a child process for a test and talks to it two ways: commands go
 * through the process, and the requests it received come back from a record file in a temporary
 * folder. start() makes the certificate and then launches the script, so the port in baseUrl(),
 * and with it useForServices(), is meaningful only afterwards. A failed start or command leaves
 * its reason in m_error.
 */
#include "HttpTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSslConfiguration>

HttpTestServer::HttpTestServer()
    : HttpTestServer(Options())
{
}

HttpTestServer::Options HttpTestServer::impostorOf(const QString &role)
{
    Options options;
    options.roles = {role};
    options.certificateCommonName = QStringLiteral("elsewhere.example");
    options.certificateNames = QStringLiteral("DNS:elsewhere.example");
    return options;
}

HttpTestServer::Options HttpTestServer::outsideHome()
{
    Options options;
    // The parent of the home folder: for /home/user this is /home, which the test must be able to
    // write to.
    options.folder = QFileInfo(QDir::homePath()).absolutePath();
    return options;
}

HttpTestServer::HttpTestServer(const Options &options)
    : m_options(options)
    , m_dir((options.folder.isEmpty() ? QDir::tempPath() : options.folder) + QStringLiteral("/http-test-server-XXXXXX"))
{
}

// m_process is declared after m_dir, so it is destroyed first and the folder holding its files is
// removed last.
HttpTestServer::~HttpTestServer() = default;

bool HttpTestServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList arguments{QStringLiteral("--roles"), m_options.roles.join(QLatin1Char(',')), QStringLiteral("--record"),
                          m_dir.filePath(QStringLiteral("requests.jsonl"))};
    if (m_options.keepFiles)
        arguments << QStringLiteral("--keep-files");
    if (m_options.tls) {
        // The certificate and key must exist before the launch, since the script is given their
        // paths as arguments.
        if (!LoopbackServerProcess::makeCertificate(m_options.certificateCommonName,
                                                    m_options.certificateNames, certificatePath(),
                                                    m_dir.filePath(QStringLiteral("key.pem")), &m_error))
            return false;
        arguments << QStringLiteral("--tls-cert") << certificatePath() << QStringLiteral("--tls-key")
                  << m_dir.filePath(QStringLiteral("key.pem"));
    }
    if (!m_process.start(QStringLiteral("http_test_server.py"), arguments)) {
        m_error = m_process.errorString();
        return false;
    }
    return true;
}

QUrl HttpTestServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(m_options.tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port()));
}

QString HttpTestServer::certificatePath() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QSslCertificate HttpTestServer::certificate() const
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificatePath());
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

// Changes the whole test process: the environment variable and the default TLS configuration stay
// set after this object is gone. Call it after start(), which settles the port and writes the
// certificate, and before the program opens its connections, as a new default reaches only later
// ones.
void HttpTestServer::useForServices() const
{
    qputenv("PELICANSTONE_WEBSERVICE_ROOT", baseUrl().toString().toUtf8());
    if (!m_options.tls)
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
}

bool HttpTestServer::setFault(const QString &pathPrefix, Fault fault, int skip, int count, const QString &argument)
{
    // Indexed by the number of the Fault value, so the order must match the enum: Fault::Hang is 4
    // and picks "hang". A new fault needs its word at the same position.
    static const char *const kinds[] = {"none",   "500",     "notjson", "cut",     "hang",
                                        "oversize", "trickle", "nest",    "entries", "doctype",
                                        "drop",     "oversizehead", "failtext", "partread", "endlesshead",
                                        "albumname", "tokenshape", "partanswer", "answer", "partstall", "endlessbody"};
    // The command is one line of words parted by spaces, so the free-form body of
    // ReadPartAndAnswer is percent-encoded to stay one word. Without an argument, trimmed() drops
    // the space left at the end, giving for example "fault /flickr hang 0 -1".
    const bool ok = m_process.command(QStringLiteral("fault %1 %2 %3 %4 %5")
                                          .arg(pathPrefix, QLatin1String(kinds[int(fault)]))
                                          .arg(skip)
                                          .arg(count)
                                          .arg(fault == Fault::ReadPartAndAnswer
                                                   ? QString::fromLatin1(QUrl::toPercentEncoding(argument))
                                                   : argument)
                                          .trimmed());
    m_error = m_process.errorString();
    return ok;
}

// Base64 keeps spaces and line breaks in the body out of the command line: 200, "text/plain" and
// "ok" become "200:text/plain:b2s=".
QString HttpTestServer::answer(int status, const QString &contentType, const QByteArray &body)
{
    return QStringLiteral("%1:%2:%3").arg(status).arg(contentType, QString::fromLatin1(body.toBase64()));
}

bool HttpTestServer::setState(const QString &key, const QString &jsonValue)
{
    const bool ok = m_process.command(QStringLiteral("set %1 %2").arg(key, jsonValue));
    m_error = m_process.errorString();
    return ok;
}

QList<QJsonObject> HttpTestServer::requests() const
{
    QList<QJsonObject> result;
    QFile file(m_dir.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.trimmed().isEmpty())
            result << QJsonDocument::fromJson(line).object();
    }
    return result;
}

QList<QJsonObject> HttpTestServer::requests(const QString &pathPrefix, const QString &method) const
{
    QList<QJsonObject> result;
    for (const QJsonObject &request : requests()) {
        if (request.value(QStringLiteral("path")).toString().startsWith(pathPrefix)
            && (method.isEmpty() || request.value(QStringLiteral("method")).toString() == method))
            result << request;
    }
    return result;
}
