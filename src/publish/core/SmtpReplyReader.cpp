#include "publish/core/SmtpReplyReader.h"

#include <QIODevice>
#include <QStringList>

namespace {
constexpr qint64 kMaxLine = 64 * 1024;
// A reply of more lines than this is no reply: a server that keeps sending "250-" lines is cut off.
constexpr qsizetype kMaxLines = 1000;

// "250-..." continues a reply; "250 ...", "250" or anything shorter ends it (RFC 5321, section 4.2.1).
bool isFinalLine(const QByteArray &line)
{
    return line.size() < 4 || line[3] != '-';
}
} // namespace

QString SmtpReply::text() const
{
    QStringList texts;
    for (const QByteArray &line : lines)
        texts << QString::fromUtf8(line);
    return texts.join(u'\n');
}

bool SmtpReplyReader::read(QIODevice *device, SmtpReply *reply)
{
    while (!m_overflowed && device->canReadLine()) {
        QByteArray line = device->readLine(kMaxLine);
        // A line cut at the limit would make its rest look like a line of its own: the reply is invalid.
        if (!line.endsWith('\n') || m_pending.size() >= kMaxLines) {
            m_overflowed = true;
            m_pending.clear();
            return false;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        m_pending << line;
        if (isFinalLine(line)) {
            reply->lines = m_pending;
            m_pending.clear();
            return true;
        }
    }
    return false;
}

bool SmtpReplyReader::overflowed(const QIODevice *device) const
{
    return m_overflowed || (!device->canReadLine() && device->bytesAvailable() > kMaxLine);
}
