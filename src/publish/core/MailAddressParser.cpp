/*
 * Cuts a typed receiver list at its separating commas, takes each entry apart into shown name and
 * bare address, and checks the address. parse() runs splitEntries(), then parseEntry() per entry,
 * which ends in isValidAddress(); a failing entry is set aside and the rest still go through. The
 * domain is checked in its ASCII form but stored as typed, so wireForm() must be applied before an
 * address goes out. No state is kept between calls.
 */
#include "publish/core/MailAddressParser.h"

#include <QUrl>

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// RFC 5322 atext: the characters a dot-atom local part may hold besides the dots.
bool isAtext(QChar c)
{
    // This test comes first because isLetterOrNumber() also accepts letters outside ASCII, such as
    // "ä".
    if (c.unicode() > 0x7e)
        return false;
    if (c.isLetterOrNumber())
        return true;
    static const QString specials = QStringLiteral("!#$%&'*+-/=?^_`{|}~");
    return specials.contains(c);
}

bool isValidLocalPart(const QString &local)
{
    if (local.isEmpty() || local.size() > 64 || local.startsWith(u'.') || local.endsWith(u'.')
        || local.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : local) {
        if (c != u'.' && !isAtext(c))
            return false;
    }
    return true;
}

bool isValidAsciiDomain(const QByteArray &domain)
{
    // toAce() gives an empty result for a domain it cannot convert, so the empty test refuses
    // those too.
    if (domain.isEmpty() || domain.size() > 253)
        return false;
    // A leading, trailing or doubled dot yields an empty label, refused below. A single label such
    // as "localhost" passes.
    const QList<QByteArray> labels = domain.split('.');
    for (const QByteArray &label : labels) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (const char c : label) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
            if (!ok)
                return false;
        }
    }
    return true;
}

// The display name as typed, with surrounding quotes removed and quoted-pair escapes resolved.
QString unquoteName(QString name)
{
    name = name.trimmed();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
        const QString inner = name.mid(1, name.size() - 2);
        QString out;
        for (int i = 0; i < inner.size(); ++i) {
            // Drops the backslash and keeps the character after it: a\"b becomes a"b. A backslash
            // at the very end stays.
            if (inner[i] == u'\\' && i + 1 < inner.size())
                ++i;
            out += inner[i];
        }
        return out;
    }
    return name;
}

} // namespace

bool MailAddressParser::isValidAddress(const QString &address)
{
    if (address.size() > 254)
        return false;
    for (const QChar c : address) {
        if (isControl(c) || c.isSpace())
            return false;
    }
    // With "a@b@c" the local part is "a@b", which fails because "@" is not atext. Position 0 means
    // an empty local part, -1 no "@" at all.
    const int at = address.lastIndexOf(u'@');
    if (at <= 0)
        return false;
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    return isValidLocalPart(local) && isValidAsciiDomain(QUrl::toAce(domain));
}

QString MailAddressParser::wireForm(const QString &address)
{
    // Expects an address that passed isValidAddress(), so an "@" is present.
    const int at = address.lastIndexOf(u'@');
    return address.left(at) + u'@' + QString::fromLatin1(QUrl::toAce(address.mid(at + 1)));
}

// Commas inside quotes or angle brackets belong to the entry ("Smith, John" <js@example.org>).
QStringList MailAddressParser::splitEntries(const QString &text)
{
    QStringList entries;
    QString current;
    bool quoted = false;
    bool bracketed = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Both characters are kept for unquoteName() to resolve later; skipping past the second
        // stops an escaped quote from ending the quoted stretch.
        if (quoted && c == u'\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == u'"' && !bracketed)
            quoted = !quoted;
        else if (c == u'<' && !quoted)
            bracketed = true;
        else if (c == u'>' && !quoted)
            bracketed = false;
        if (c == u',' && !quoted && !bracketed) {
            entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last entry has no comma after it. A quote or bracket left open takes everything up to
    // the end of the text into this entry.
    entries << current;
    QStringList kept;
    for (const QString &entry : std::as_const(entries)) {
        if (!entry.trimmed().isEmpty())
            kept << entry;
    }
    return kept;
}

// The mailbox may be partly filled when this returns false, so use it only after true.
bool MailAddressParser::parseEntry(const QString &entry, MailAddress *mailbox)
{
    const QString trimmed = entry.trimmed();
    const int open = trimmed.lastIndexOf(u'<');
    if (open < 0) {
        if (trimmed.contains(u'>') || trimmed.contains(u'"'))
            return false;
        mailbox->name.clear();
        mailbox->address = trimmed;
    } else {
        const int close = trimmed.indexOf(u'>', open);
        if (close != trimmed.size() - 1)
            return false;
        mailbox->name = unquoteName(trimmed.left(open));
        mailbox->address = trimmed.mid(open + 1, close - open - 1).trimmed();
        // Because the last "<" opened the address, an earlier one ends up in the name. This
        // refuses it, even where it stood inside quotes.
        if (mailbox->name.contains(u'<') || mailbox->name.contains(u'>'))
            return false;
    }
    for (const QChar c : std::as_const(mailbox->name)) {
        if (isControl(c) && c != u'\t')
            return false;
    }
    return isValidAddress(mailbox->address);
}

MailAddressParser::Result MailAddressParser::parse(const QString &text)
{
    Result result;
    const QStringList entries = splitEntries(text);
    // Typed order and duplicates are kept in both lists.
    for (const QString &entry : entries) {
        MailAddress mailbox;
        if (parseEntry(entry, &mailbox))
            result.mailboxes << mailbox;
        else
            result.invalidEntries << entry.trimmed();
    }
    return result;
}
