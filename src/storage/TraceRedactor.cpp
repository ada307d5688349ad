#include "storage/TraceRedactor.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

const QString TraceRedactor::Hidden = QStringLiteral("<hidden>");

namespace {
// The values held, as they are sought: one regular expression of every value in every spelling grew past what
// the expression engine compiles once a few long tokens were held, and then hid nothing at all.
struct HeldSecrets
{
    QMutex mutex;
    QStringList values;    // as they stand, and with "+" for a blank, the longer first
    QStringList base64;    // each value whole in Base64, plain and address-safe, unpadded, the longer first
    QSet<QString> pieces;  // every run of PieceLength characters of a value at least that long
};

// A service may repeat part of a secret (its tail in "the token ending in ...", half of it as a name): a run of
// this many characters of a held value is hidden wherever it stands.
constexpr qsizetype PieceLength = 8;

HeldSecrets &heldSecrets()
{
    // Never destroyed: a line may be logged while the program shuts down.
    static HeldSecrets *held = new HeldSecrets;
    return *held;
}
} // namespace

void TraceRedactor::holdSecret(const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    HeldSecrets &held = heldSecrets();
    QMutexLocker locker(&held.mutex);
    if (held.values.contains(value))
        return;
    const auto longerFirst = [](const QString &a, const QString &b) { return a.size() > b.size(); };
    // A blank may stand as "+" in a form body or an address.
    for (const QString &spelling : {value, QString(value).replace(QLatin1Char(' '), QLatin1Char('+'))}) {
        if (!held.values.contains(spelling))
            held.values << spelling;
        for (qsizetype at = 0; at + PieceLength <= spelling.size(); ++at)
            held.pieces.insert(spelling.mid(at, PieceLength));
    }
    // Whole in Base64 as well (as an "Authorization: Basic" value or a cookie gives it), plain or in its
    // address-safe alphabet; its padding may follow or not.
    const QByteArray utf8 = value.toUtf8();
    for (const auto options : {QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals,
                               QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals}) {
        const QString encoded = QString::fromLatin1(utf8.toBase64(options));
        if (!held.base64.contains(encoded))
            held.base64 << encoded;
    }
    std::sort(held.values.begin(), held.values.end(), longerFirst);
    std::sort(held.base64.begin(), held.base64.end(), longerFirst);
}

namespace {
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A text with the escapes of addresses, form bodies, JSON and XML undone, each of its characters knowing the
// characters of the original it stands for: a piece of a secret is found in whatever mix of spellings it
// stands, and what is hidden is its spelling in the original.
class UnescapedText
{
public:
    explicit UnescapedText(QStringView original)
    {
        m_text.reserve(original.size());
        qsizetype i = 0;
        const auto hexAt = [&](qsizetype at) {
            return at + 1 < original.size() && hexValue(original.at(at)) >= 0 && hexValue(original.at(at + 1)) >= 0
                ? hexValue(original.at(at)) * 16 + hexValue(original.at(at + 1))
                : -1;
        };
        while (i < original.size()) {
            const QChar c = original.at(i);
            if (const qsizetype joint = jointAt(original, i); joint > 0) {
                flushBytes();
                i += joint;
                continue;
            }
            if (c == QLatin1Char('%')) {
                // Once or twice %-escaped: "%7C", "%257C".
                const int twice = original.mid(i + 1, 2).compare(QLatin1String("25"), Qt::CaseInsensitive) == 0
                    ? hexAt(i + 3) : -1;
                const int once = hexAt(i + 1);
                if (twice >= 0 || once >= 0) {
                    const qsizetype length = twice >= 0 ? 5 : 3;
                    m_bytes.append(char(twice >= 0 ? twice : once));
                    m_byteSpans.append({i, i + length});
                    i += length;
                    continue;
                }
            }
            flushBytes();
            const qsizetype length = unescapedAt(original, i);
            i += length;
        }
        flushBytes();
    }

    const QString &text() const { return m_text; }
    qsizetype from(qsizetype at) const { return m_from.at(at); }
    qsizetype to(qsizetype at) const { return m_to.at(at); }

private:
    // A value may be written in pieces that are read as one: adjacent CDATA sections ("...]]><![CDATA[...")
    // and the items of a list ("...", "..."). The joint's length at `at`, or 0: it is left out of the text, so
    // a secret is found across it (and hidden with it).
    static qsizetype jointAt(QStringView original, qsizetype at)
    {
        static constexpr QLatin1String cdataJoint("]]><![CDATA[");
        const QChar c = original.at(at);
        if (c == QLatin1Char(']'))
            return original.mid(at).startsWith(cdataJoint) ? cdataJoint.size() : 0;
        if (c != QLatin1Char('"'))
            return 0;
        // A quote, a comma and a quote, with a few blanks between; the string after it is a list's item, not
        // the name of an object's next member.
        constexpr qsizetype MaxJoint = 16;
        qsizetype end = at + 1;
        bool comma = false;
        for (; end < original.size() && end - at < MaxJoint; ++end) {
            const QChar j = original.at(end);
            if (j == QLatin1Char(',') && !comma)
                comma = true;
            else if (j == QLatin1Char('"') && comma)
                return isMemberName(original, end) ? 0 : end + 1 - at;
            else if (!j.isSpace())
                return 0;
        }
        return 0;
    }

    // Whether the JSON string opening at `quote` is followed by a ":".
    static bool isMemberName(QStringView original, qsizetype quote)
    {
        qsizetype end = quote + 1;
        while (end < original.size() && original.at(end) != QLatin1Char('"'))
            end += original.at(end) == QLatin1Char('\\') ? 2 : 1;
        for (++end; end < original.size() && original.at(end).isSpace(); ++end) {
        }
        return end < original.size() && original.at(end) == QLatin1Char(':');
    }

    void append(QChar c, qsizetype from, qsizetype to)
    {
        m_text += c;
        m_from.append(from);
        m_to.append(to);
    }
    void appendCodePoint(char32_t code, qsizetype from, qsizetype to)
    {
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = QChar::ReplacementCharacter;
        for (const QChar unit : QChar::fromUcs4(code))
            append(unit, from, to);
    }

    // The character or escape at `at` of the original: appended unescaped; returns its length in the original.
    qsizetype unescapedAt(QStringView original, qsizetype at)
    {
        const QChar c = original.at(at);
        const QStringView rest = original.mid(at);
        if (c == QLatin1Char('\\') && rest.size() >= 2) {
            const QChar e = rest.at(1);
            if (e == QLatin1Char('u') && rest.size() >= 6) {
                bool ok = false;
                const ushort unit = rest.mid(2, 4).toUShort(&ok, 16);
                if (ok) {
                    append(QChar(unit), at, at + 6);
                    return 6;
                }
            }
            if (e == QLatin1Char('/') || e == QLatin1Char('"') || e == QLatin1Char('\\')) {
                append(e, at, at + 2);
                return 2;
            }
        }
        if (c == QLatin1Char('&')) {
            static const QRegularExpression entity(
                QStringLiteral(R"(^&(?:#([0-9]{1,7})|#[xX]([0-9A-Fa-f]{1,6})|(amp|lt|gt|quot|apos));)"));
            const QRegularExpressionMatch match = entity.match(rest.left(16));
            if (match.hasMatch()) {
                const qsizetype length = match.capturedLength();
                char32_t code = 0;
                if (match.hasCaptured(1))
                    code = match.captured(1).toUInt();
                else if (match.hasCaptured(2))
                    code = match.captured(2).toUInt(nullptr, 16);
                else
                    code = QStringLiteral("&<>\"'").at(QStringList{"amp", "lt", "gt", "quot", "apos"}.indexOf(match.captured(3))).unicode();
                appendCodePoint(code, at, at + length);
                return length;
            }
        }
        append(c, at, at + 1);
        return 1;
    }

    // The %-escaped bytes read so far, as the UTF-8 characters they spell; a byte that spells none stands for itself.
    void flushBytes()
    {
        qsizetype i = 0;
        while (i < m_bytes.size()) {
            const uchar lead = uchar(m_bytes.at(i));
            const qsizetype length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
            bool whole = length > 0 && i + length <= m_bytes.size();
            for (qsizetype k = 1; whole && k < length; ++k)
                whole = (uchar(m_bytes.at(i + k)) & 0xC0) == 0x80;
            if (!whole) {
                appendCodePoint(QChar::ReplacementCharacter, m_byteSpans.at(i).first, m_byteSpans.at(i).second);
                ++i;
                continue;
            }
            char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
            for (qsizetype k = 1; k < length; ++k)
                code = (code << 6) | (uchar(m_bytes.at(i + k)) & 0x3F);
            appendCodePoint(code, m_byteSpans.at(i).first, m_byteSpans.at(i + length - 1).second);
            i += length;
        }
        m_bytes.clear();
        m_byteSpans.clear();
    }

    QString m_text;
    QList<qsizetype> m_from;
    QList<qsizetype> m_to;
    QByteArray m_bytes;
    QList<QPair<qsizetype, qsizetype>> m_byteSpans;
};

// Every held value, and every run of PieceLength characters of one, hidden in whatever spelling it stands.
QString withoutHeldValues(const QString &text, const QStringList &values, const QSet<QString> &pieces)
{
    if (values.isEmpty() || text.isEmpty())
        return text;
    const UnescapedText plain(text);
    const QString &unescaped = plain.text();
    QList<bool> hide;
    const auto mark = [&](qsizetype at, qsizetype length) {
        if (hide.isEmpty())
            hide.resize(text.size(), false);
        for (qsizetype k = plain.from(at); k < plain.to(at + length - 1); ++k)
            hide[k] = true;
    };
    for (const QString &value : values) {
        for (qsizetype at = unescaped.indexOf(value); at >= 0; at = unescaped.indexOf(value, at + 1))
            mark(at, value.size());
    }
    if (!pieces.isEmpty()) {
        for (qsizetype at = 0; at + PieceLength <= unescaped.size(); ++at) {
            if (pieces.contains(unescaped.mid(at, PieceLength)))
                mark(at, PieceLength);
        }
    }
    if (hide.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (!hide.at(k))
            result += text.at(k);
        else if (k == 0 || !hide.at(k - 1))
            result += TraceRedactor::Hidden;
    }
    return result;
}

// A value shown as harmless (an id, a name) that is itself a piece of a held secret this long or longer is
// hidden: a service can hand a token back in short pieces under harmless names.
constexpr qsizetype ShownPieceLength = 5;

bool isPieceOfHeldSecret(QStringView shown)
{
    const QStringView value = shown.trimmed();
    if (value.size() < ShownPieceLength || value == TraceRedactor::Hidden)
        return false;
    const QString plain = UnescapedText(value).text();
    HeldSecrets &held = heldSecrets();
    QMutexLocker locker(&held.mutex);
    return std::any_of(held.values.cbegin(), held.values.cend(),
                       [&plain](const QString &secret) { return secret.contains(plain); });
}
} // namespace

QString TraceRedactor::hideHeldSecrets(const QString &text)
{
    QStringList values;
    QStringList base64;
    QSet<QString> pieces;
    {
        HeldSecrets &secrets = heldSecrets();
        QMutexLocker locker(&secrets.mutex);
        values = secrets.values;
        base64 = secrets.base64;
        pieces = secrets.pieces;
    }
    QString held = text;
    for (const QString &encoded : std::as_const(base64))
        held.replace(encoded, Hidden);
    return withoutHeldValues(held, values, pieces);
}

namespace {
// The names whose values say nothing about the user's access: ids, counts, codes, the names of albums and a
// reply's status. Every other value of a query, a form, a fragment, a JSON text or an XML element is hidden,
// so a name spelt in a way nobody foresaw is hidden too.
// "code" and "name" are harmless as a reply's members and attributes (an error's code, an album's name), not
// as an address's parameters nor as the text of an element: an OAuth login hands its one-time code over as
// "?code=", and a page shows a token in <code>.
enum class NameUse { Member, AddressOrElement };

bool isHarmlessName(const QString &decodedName, NameUse use = NameUse::Member)
{
    static const QStringList harmless{
        QStringLiteral("id"),          QStringLiteral("ids"),         QStringLiteral("nsid"),
        QStringLiteral("userid"),      QStringLiteral("photoid"),     QStringLiteral("mediaid"),
        QStringLiteral("code"),        QStringLiteral("error_code"),  QStringLiteral("error_subcode"),
        QStringLiteral("count"),       QStringLiteral("total_count"), QStringLiteral("name"),
        QStringLiteral("caption"),     QStringLiteral("stat")};
    const QString name = decodedName.trimmed().toLower();
    if (use == NameUse::AddressOrElement && (name == QLatin1String("code") || name == QLatin1String("name")))
        return false;
    return harmless.contains(name);
}

// A name as the service reads it: "+" for a blank and %-escapes undone, as often as they were applied
// ("%255F" is "_" escaped twice).
QString decodedName(const QString &name)
{
    QByteArray bytes = name.toUtf8().replace('+', ' ');
    for (int round = 0; round < 8 && bytes.contains('%'); ++round) {
        const QByteArray decoded = QByteArray::fromPercentEncoding(bytes);
        if (decoded == bytes)
            break;
        bytes = decoded;
    }
    return QString::fromUtf8(bytes);
}

// The text of a JSON string literal (without its quotes) with its escapes undone; a broken escape is kept.
QString jsonUnescaped(QStringView literal)
{
    QString text;
    text.reserve(literal.size());
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= literal.size()) {
            text += c;
            continue;
        }
        const QChar e = literal.at(++i);
        switch (e.unicode()) {
        case 'n': text += QLatin1Char('\n'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'u': {
            bool ok = false;
            const ushort unit = i + 4 < literal.size() ? literal.mid(i + 1, 4).toUShort(&ok, 16) : 0;
            if (ok) {
                text += QChar(unit);
                i += 4;
            } else {
                text += QStringLiteral("\\u");
            }
            break;
        }
        default: text += e; break; // \" \\ \/
        }
    }
    return text;
}

QString jsonEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

// "name=value&name=value": every value whose name is not harmless hidden whole, up to the next "&" whatever
// it holds (quotes, blanks, ";", "#"); a piece without "=" may be the tail of a value and is hidden too.
QString hiddenPairs(QStringView pairs, NameUse use)
{
    QString result;
    result.reserve(pairs.size());
    qsizetype start = 0;
    while (start <= pairs.size()) {
        qsizetype end = pairs.indexOf(QLatin1Char('&'), start);
        if (end < 0)
            end = pairs.size();
        const QStringView piece = pairs.mid(start, end - start);
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (piece.isEmpty() || piece == TraceRedactor::Hidden) {
            result += piece;
        } else if (equals < 0) {
            result += TraceRedactor::Hidden;
        } else {
            const QStringView value = piece.mid(equals + 1);
            result += piece.left(equals + 1);
            if (value.isEmpty() || value == TraceRedactor::Hidden
                || (isHarmlessName(decodedName(piece.left(equals).toString()), use)
                    && !isPieceOfHeldSecret(decodedName(value.toString()))))
                result += value;
            else
                result += TraceRedactor::Hidden;
        }
        if (end < pairs.size())
            result += QLatin1Char('&');
        start = end + 1;
    }
    return result;
}

// An address with the values of its query and fragment hidden as hiddenPairs() hides them; scheme, host and
// path stay. A "#" inside the query starts no new part: it may stand in a value, whose tail it would free.
QString hiddenAddress(QStringView address)
{
    qsizetype parts = address.indexOf(QLatin1Char('?'));
    const qsizetype fragment = address.indexOf(QLatin1Char('#'));
    if (parts < 0 || (fragment >= 0 && fragment < parts))
        parts = fragment;
    if (parts < 0)
        return address.toString();
    return address.left(parts + 1).toString() + hiddenPairs(address.mid(parts + 1), NameUse::AddressOrElement);
}

bool isAddress(QStringView text)
{
    static const QRegularExpression scheme(QStringLiteral(R"(^[A-Za-z][A-Za-z0-9+.-]{0,31}://)"));
    return scheme.match(text).hasMatch();
}

QString hiddenFreeText(QStringView text);

// A JSON text from its first bracket on: every string and every other value hidden unless it is the value
// of a harmless member (its name decoded: JSON escapes, then %-escapes), or an element of a list that is;
// an address keeps its scheme, host and path. One flat pass with a stack of the open brackets, however
// deep they nest; a text cut short is hidden from where it breaks. What follows the closing bracket is free
// text again.
QString hiddenJson(QStringView text, qsizetype *consumed)
{
    struct Level
    {
        bool object;
        bool harmless; // a list's elements: the value of a harmless member
    };
    QList<Level> open;
    QString result;
    result.reserve(text.size());
    bool expectName = false;
    bool nameHarmless = false;  // the member name just read; its value is harmless only after its ":"
    bool valueHarmless = false; // the next value may be shown
    // After a value, only another list element of a harmless list may be shown: a text that lacks a "," or
    // a ":" shows nothing more.
    const auto afterValue = [&] {
        valueHarmless = !open.isEmpty() && !open.last().object && open.last().harmless;
    };
    qsizetype i = 0;
    const QString quotedHidden = QLatin1Char('"') + TraceRedactor::Hidden + QLatin1Char('"');
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            result += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            result += c;
            ++i;
            valueHarmless = nameHarmless;
            nameHarmless = false;
            continue;
        }
        if (c == QLatin1Char(',')) {
            result += c;
            ++i;
            expectName = !open.isEmpty() && open.last().object;
            valueHarmless = !open.isEmpty() && !open.last().object && open.last().harmless;
            continue;
        }
        if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            const bool object = c == QLatin1Char('{');
            open.append({object, !object && valueHarmless});
            expectName = object;
            valueHarmless = !object && open.last().harmless;
            result += c;
            ++i;
            continue;
        }
        if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            result += c;
            ++i;
            if (!open.isEmpty())
                open.removeLast();
            expectName = false;
            valueHarmless = false;
            if (open.isEmpty())
                break;
            afterValue();
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < text.size() && text.at(end) != QLatin1Char('"'))
                end += text.at(end) == QLatin1Char('\\') ? 2 : 1;
            const bool closed = end < text.size();
            const QStringView literal = text.mid(i + 1, qMin(end, text.size()) - i - 1);
            if (expectName) {
                result += text.mid(i, closed ? end - i + 1 : text.size() - i);
                nameHarmless = isHarmlessName(decodedName(jsonUnescaped(literal)));
                valueHarmless = false;
                expectName = false;
                i = closed ? end + 1 : text.size();
                continue;
            } else if (valueHarmless && closed && !isPieceOfHeldSecret(jsonUnescaped(literal))) {
                result += text.mid(i, end - i + 1);
            } else if (const QString value = jsonUnescaped(literal); closed && isAddress(value)) {
                result += QLatin1Char('"') + jsonEscaped(hiddenAddress(value)) + QLatin1Char('"');
            } else {
                result += quotedHidden;
            }
            i = closed ? end + 1 : text.size();
            afterValue();
            continue;
        }
        // A number, true, false, null, or a word that has no place in JSON.
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace() && !QStringView(u",:{}[]\"").contains(text.at(end)))
            ++end;
        const QStringView word = text.mid(i, end - i);
        result += !expectName && valueHarmless && !isPieceOfHeldSecret(word) ? word.toString() : quotedHidden;
        expectName = false;
        i = end;
        afterValue();
    }
    *consumed = i;
    return result;
}

// Where a JSON text starts: a bracket whose next character can begin its content.
qsizetype jsonStart(QStringView text)
{
    static const QRegularExpression start(QStringLiteral(R"((?:\{\s*["}]|\[\s*[-0-9"{\[\]tfn]))"));
    const QRegularExpressionMatch match = start.match(text);
    return match.hasMatch() ? match.capturedStart() : -1;
}

// An XML or HTML text: the text of every element (CDATA sections included) and the value of every attribute
// hidden unless the element's or attribute's name is harmless; element and attribute names stay, and so do
// an XML declaration and the brackets of comments, CDATA sections and declarations, whose contents are
// hidden. A "<" that starts no tag is text.
QString hiddenMarkup(QStringView text)
{
    static const QRegularExpression tag(QStringLiteral(R"(<(?!hidden>)[^<>]*>)"));
    static const QRegularExpression attribute(
        QStringLiteral(R"((\s([A-Za-z_][\w.:-]*)\s*=\s*)("[^"]*"|'[^']*'|[^\s"'>/]+))"));
    static const QRegularExpression elementName(QStringLiteral(R"(^<\s*([A-Za-z_][\w.:-]*))"));
    static const QRegularExpression xmlDeclaration(QStringLiteral(
        R"(^<\?xml(?:\s+(?:version|encoding|standalone)\s*=\s*(?:"[\w.-]*"|'[\w.-]*'))*\s*\?>$)"));
    static const QRegularExpression declarationName(QStringLiteral(R"(^<![A-Za-z]+)"));
    QString result;
    result.reserve(text.size());
    QString element; // the innermost element opened last: its text is shown only when its name is harmless
    const auto elementHarmless = [&] { return isHarmlessName(element.section(QLatin1Char(':'), -1), NameUse::AddressOrElement); };
    const auto addText = [&](QStringView between) {
        const QStringView words = between.trimmed();
        if (words.isEmpty() || words == TraceRedactor::Hidden) {
            result += between;
            return;
        }
        const qsizetype lead = words.data() - between.data();
        result += between.left(lead);
        result += elementHarmless() && !isPieceOfHeldSecret(words) ? words.toString() : TraceRedactor::Hidden;
        result += between.mid(lead + words.size());
    };
    // The contents of a section that runs from `open` to `close` (a CDATA section, a comment): shown only when
    // `shown`; a section without its end runs to the end of the text.
    const auto addSection = [&](qsizetype at, QLatin1String open, QLatin1String close, bool shown) {
        const qsizetype from = at + open.size();
        qsizetype end = text.indexOf(close, from);
        const bool closed = end >= 0;
        if (!closed)
            end = text.size();
        const QStringView contents = text.mid(from, end - from);
        result += open;
        result += (shown && !isPieceOfHeldSecret(contents)) || contents.trimmed().isEmpty() ? contents.toString()
                                                                                          : TraceRedactor::Hidden;
        if (closed)
            result += close;
        return closed ? end + close.size() : end;
    };
    qsizetype at = 0;      // where the text not yet written starts
    qsizetype textAt = 0;  // where the text between tags starts
    bool first = true;
    const auto flushText = [&](qsizetype upTo) {
        const QStringView between = text.mid(textAt, upTo - textAt);
        // Before the first tag lies the line's own words ("response data from FB: ").
        if (first)
            result += hiddenFreeText(between);
        else
            addText(between);
        first = false;
    };
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), at);
        if (open < 0)
            break;
        const QStringView rest = text.mid(open);
        if (rest.startsWith(QLatin1String("<![CDATA["))) {
            flushText(open);
            at = textAt = addSection(open, QLatin1String("<![CDATA["), QLatin1String("]]>"), elementHarmless());
            continue;
        }
        if (rest.startsWith(QLatin1String("<!--"))) {
            flushText(open);
            at = textAt = addSection(open, QLatin1String("<!--"), QLatin1String("-->"), false);
            continue;
        }
        const QRegularExpressionMatch match = tag.match(text, open, QRegularExpression::NormalMatch,
                                                        QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            at = open + 1; // a "<" of the text
            continue;
        }
        flushText(open);
        const QStringView whole = match.capturedView();
        if (whole.startsWith(QLatin1String("<?"))) {
            result += xmlDeclaration.match(whole).hasMatch() ? whole.toString() : QStringLiteral("<?") + TraceRedactor::Hidden + QStringLiteral("?>");
        } else if (whole.startsWith(QLatin1String("<!"))) {
            // A document type and its like: its name stays, what it declares may be anything.
            result += declarationName.match(whole).captured() + QLatin1Char(' ') + TraceRedactor::Hidden + QLatin1Char('>');
        } else {
            if (!whole.startsWith(QLatin1String("</")))
                element = elementName.match(whole).captured(1);
            QString rewritten;
            qsizetype from = 0;
            QRegularExpressionMatchIterator attributes = attribute.globalMatch(whole);
            while (attributes.hasNext()) {
                const QRegularExpressionMatch a = attributes.next();
                rewritten += whole.mid(from, a.capturedStart(3) - from);
                const QStringView value = a.capturedView(3);
                if (isHarmlessName(a.captured(2).section(QLatin1Char(':'), -1))
                    && !isPieceOfHeldSecret(value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))
                                                ? value.mid(1, value.size() - 2)
                                                : value))
                    rewritten += value;
                else
                    rewritten += QLatin1Char('"') + TraceRedactor::Hidden + QLatin1Char('"');
                from = a.capturedEnd(3);
            }
            rewritten += whole.mid(from);
            result += rewritten;
        }
        at = textAt = match.capturedEnd();
    }
    flushText(text.size());
    return result;
}

bool isMarkup(QStringView text)
{
    static const QRegularExpression tag(QStringLiteral(R"(<(?!hidden>)[A-Za-z_?!/][^<>]*>)"));
    return tag.match(text).hasMatch();
}

// One line of text that is neither JSON nor markup: every address's query and fragment values hidden (to the
// end of the line), and from the first "name=" of the rest on, the line is read as a form body (a reply's pairs, a header's
// parameters) whose values are hidden to the next "&" or the end of the line.
QString hiddenLine(QStringView line)
{
    // An address's query or fragment runs to the end of the line: a value may hold a blank. A scheme has at most
    // 32 characters, so a line of letters is read once, not once from every letter.
    static const QRegularExpression address(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.-]{0,31}://[^\s?#]*(?:[?#].*)?)"));
    static const QRegularExpression pairStart(
        QStringLiteral(R"((?:^|(?<=[\s:;,("'?#]))[^\s=&?#;:,"'<>(){}\[\]/\\]+\s*=)"));
    QString result;
    qsizetype at = 0;
    const auto addWords = [&](QStringView words) {
        const QRegularExpressionMatch pair = pairStart.match(words);
        if (!pair.hasMatch()) {
            result += words;
            return;
        }
        result += words.left(pair.capturedStart());
        result += hiddenPairs(words.mid(pair.capturedStart()), NameUse::Member);
    };
    QRegularExpressionMatchIterator addresses = address.globalMatch(line);
    while (addresses.hasNext()) {
        const QRegularExpressionMatch match = addresses.next();
        addWords(line.mid(at, match.capturedStart() - at));
        result += hiddenAddress(match.capturedView());
        at = match.capturedEnd();
    }
    addWords(line.mid(at));
    return result;
}

QString hiddenFreeText(QStringView text)
{
    QString result;
    qsizetype at = 0;
    while (at <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            end = text.size();
        result += hiddenLine(text.mid(at, end - at));
        if (end < text.size())
            result += QLatin1Char('\n');
        at = end + 1;
    }
    return result;
}

const QRegularExpression &credentialHeader()
{
    // Authorization and Proxy-Authorization, Cookie and Set-Cookie: the whole value to the end of the line.
    static const QRegularExpression pattern(QStringLiteral(R"(((?:Authorization|Cookie)\s*[:=]\s*).*$)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::MultilineOption);
    return pattern;
}
} // namespace

QString TraceRedactor::hideSecrets(const QString &text)
{
    QString held = hideHeldSecrets(text);
    held.replace(credentialHeader(), QStringLiteral("\\1") + Hidden);

    // JSON texts where they start, markup, and free text around them; one pass from the start to the end.
    QString result;
    QStringView rest(held);
    while (!rest.isEmpty()) {
        const qsizetype json = jsonStart(rest);
        const QStringView before = json < 0 ? rest : rest.left(json);
        result += isMarkup(before) ? hiddenMarkup(before) : hiddenFreeText(before);
        if (json < 0)
            break;
        qsizetype consumed = 0;
        result += hiddenJson(rest.mid(json), &consumed);
        rest = rest.mid(json + consumed);
    }
    return result;
}
