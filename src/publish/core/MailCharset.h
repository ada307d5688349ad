#pragma once

#include <QByteArray>
#include <QString>

// The character set a letter's texts travel in (names, subject, body, login values). Each letter has its
// own; nothing process-wide changes.
class MailCharset
{
public:
    explicit MailCharset(const QString &name = QStringLiteral("utf-8"));

    QString name() const { return m_name; }
    QByteArray encode(const QString &text) const;
    // True when the text survives the way there and back: a character the set lacks would otherwise be
    // replaced by a substitute and the user's text silently changed.
    bool canEncode(const QString &text) const;

private:
    QString m_name;
};
