/*
 * Drives the proxy script as a child process and reads back what it recorded; both sides share one
 * log file in a temporary folder.
 */
#include "HttpTestProxy.h"

#include <QFile>

HttpTestProxy::HttpTestProxy(const QString &user, const QString &password)
    : m_user(user)
    , m_password(password)
{
}

bool HttpTestProxy::start()
{
    return m_process.start(QStringLiteral("http_test_proxy.py"),
                           {QStringLiteral("--user"), m_user, QStringLiteral("--password"), m_password,
                            QStringLiteral("--record"), m_dir.filePath(QStringLiteral("proxy.log"))});
}

bool HttpTestProxy::setFault(Fault fault)
{
    return m_process.command(fault == Fault::Refusal ? QStringLiteral("fault refusal") : QStringLiteral("fault none"));
}

// Reads the whole log anew on each call; a log that cannot be opened gives an empty list, just
// like no requests.
QStringList HttpTestProxy::lines() const
{
    QFile file(m_dir.filePath(QStringLiteral("proxy.log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
