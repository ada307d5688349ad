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
    // Binary append: the line ends with a bare line feed on every platform.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream stream(&m_file);
    stream.setAutoDetectUnicode(true);
    stream << line << '\n';
    stream.flush();
    m_file.close();
}
