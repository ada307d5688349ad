#include "storage/TraceLog.h"

#include "storage/TraceRedactor.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QTextStream>

#include <algorithm>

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

namespace {
// A message as one line of the file: a reply that holds line breaks could otherwise write lines of its own
// that look like the program's. Each break is written as its escape.
QString oneLine(const QString &text)
{
    const auto isBreak = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
    };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    QString line;
    line.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!isBreak(c))
            line += c;
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else
            line += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
    }
    return line;
}
} // namespace

void TraceLog::log(const QString &message)
{
    // Whatever the caller passes, no token, password, signature or query value reaches the file.
    const QString line = QStringLiteral("FBApi ") + timestamp() + QStringLiteral("  ")
        + oneLine(TraceRedactor::hideSecrets(message));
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
