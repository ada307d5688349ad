#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One mailbox of a receiver list: the shown name (may be empty) and the bare address.
struct MailAddress
{
    QString name;
    QString address;
};

// Turns what a user types into a To or Bcc field ("Ann <ann@example.org>, bob@example.org,
// "Smith, John" <js@example.org>") into mailboxes. The address is the text inside the angle brackets when
// there are any; addresses are checked, so nothing typed can reach the SMTP command line or a header as
// anything but one plain address.
class MailAddressParser
{
public:
    struct Result
    {
        QList<MailAddress> mailboxes;
        QStringList invalidEntries; // the entries that are not a usable mailbox, as typed
    };

    static Result parse(const QString &text);
    // A dot-atom local part, "@", and a domain of letters, digits and hyphens (non-ASCII domains are
    // accepted and sent in their ASCII form). No blanks, brackets, quotes or control characters.
    static bool isValidAddress(const QString &address);
    // The address as it goes on the wire: an internationalised domain in its ASCII form.
    static QString wireForm(const QString &address);

private:
    static QStringList splitEntries(const QString &text);
    static bool parseEntry(const QString &entry, MailAddress *mailbox);
};
