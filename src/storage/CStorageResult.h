#pragma once

#include <QString>

// Whether a file of the user's was read or written, and when not, the sentence to show the user.
class CStorageResult
{
public:
    static CStorageResult success() { return CStorageResult(true, QString()); }
    // Read or written, with something the user should know (a value read as another): the note is the message.
    static CStorageResult success(const QString &note) { return CStorageResult(true, note); }
    static CStorageResult failure(const QString &message) { return CStorageResult(false, message); }

    bool ok() const { return m_ok; }
    QString message() const { return m_message; }

private:
    CStorageResult(bool ok, const QString &message) : m_ok(ok), m_message(message) {}

    bool m_ok;
    QString m_message;
};
