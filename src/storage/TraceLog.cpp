#include "storage/TraceLog.h"

#include "storage/TraceRedactor.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTextStream>

TraceLog::TraceLog()
    : m_file(QStringLiteral("log.txt"))
{
}

TraceLog &TraceLog::instance()
{
    // Never destroyed, so a line logged while the program shuts down still finds the object.
    static TraceLog *log = new TraceLog;
    return *log;
}

QString TraceLog::timestamp()
{
    return QDateTime::currentDateTime().toString();
}

void TraceLog::log(const QString &message)
{
    // Whatever the caller passes, no token, password, signature or query value reaches the file.
    const QString line = QStringLiteral("FBApi ") + timestamp() + QStringLiteral("  ") + TraceRedactor::hideSecrets(message);
    // Lines stay whole even if a worker thread logs while the GUI thread does.
    QMutexLocker locker(&m_mutex);
    // Binary append: the line ends with a bare line feed on every platform. The requests and replies are
    // the user's own business: the file is made readable by its owner only, and a log an earlier version
    // left readable by others is closed to them too.
    constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append, OwnerOnly))
        return;
    if (m_file.permissions() & ~(OwnerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser))
        m_file.setPermissions(OwnerOnly);
    QTextStream stream(&m_file);
    stream.setAutoDetectUnicode(true);
    stream << line << '\n';
    stream.flush();
    m_file.close();
}
