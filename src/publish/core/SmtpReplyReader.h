#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// One complete server reply: all its lines, the last one deciding ("250-..." lines continue, "250 ..." ends).
struct SmtpReply
{
    QList<QByteArray> lines; // without line ends
    QByteArray lastLine() const { return lines.isEmpty() ? QByteArray() : lines.last(); }
    // The dialogue judges a reply by the first digit of its last line.
    bool startsWith(char digit) const { return lastLine().startsWith(digit); }
    QString text() const;
};

// Collects reply lines from the connection. A reply may arrive in any number of pieces, and a multi-line
// reply is only complete with its final line; partial lines stay in the device until the rest arrives.
class SmtpReplyReader
{
public:
    // Takes the next complete reply out of the device. False when none is complete yet.
    bool read(QIODevice *device, SmtpReply *reply);
    // True when the server has sent more than any sane reply line without ending it, a line longer than
    // that, or more lines in one reply than any server sends. Nothing more is read after that.
    bool overflowed(const QIODevice *device) const;
    void clear()
    {
        m_pending.clear();
        m_overflowed = false;
    }

private:
    QList<QByteArray> m_pending;
    bool m_overflowed = false;
};
