#include "publish/core/MimeHeaderEncoder.h"

#include "publish/core/MailCharset.h"

namespace {
// RFC 2047 allows 75 characters per word; shorter words let the first one share its line with the longest
// field name written ("Reply-To: "), since folding right after the colon makes readers see a leading blank.
constexpr int kMaxEncodedWord = 66;
// RFC 2047 limits lines that carry encoded words to 76 characters (RFC 5322 recommends 78 for all).
constexpr int kFoldWidth = 76;

// A parameter value that may stand in quotes as it is.
bool isPlainQuotable(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'\\')
            return false;
    }
    return true;
}
} // namespace

bool MimeHeaderEncoder::hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != u'\t')
            return true;
    }
    return false;
}

QList<QByteArray> MimeHeaderEncoder::encodedWords(const QString &text, const MailCharset &charset)
{
    QList<QByteArray> words;
    if (text.isEmpty())
        return words;
    const QByteArray prefix = "=?" + charset.name().toLatin1() + "?B?";
    const QByteArray suffix = "?=";
    // Base64 turns every 3 bytes into 4 characters; fill each word with whole groups only.
    const int maxBytes = qMax(3, (kMaxEncodedWord - int(prefix.size() + suffix.size())) / 4 * 3);

    QByteArray pending;
    auto flush = [&]() {
        if (!pending.isEmpty())
            words << prefix + pending.toBase64() + suffix;
        pending.clear();
    };
    // Walk whole code points so a surrogate pair or a multi-byte character never straddles two words.
    for (int i = 0; i < text.size();) {
        const int length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = charset.encode(text.mid(i, length));
        if (!pending.isEmpty() && pending.size() + bytes.size() > maxBytes)
            flush();
        pending += bytes;
        i += length;
    }
    flush();
    return words;
}

QByteArray MimeHeaderEncoder::parameter(const QByteArray &name, const QString &value)
{
    if (isPlainQuotable(value))
        return name + "=\"" + value.toLatin1() + '"';
    // RFC 2231: charset, empty language, then the UTF-8 bytes with everything but attribute characters
    // percent-encoded.
    const QByteArray encoded = value.toUtf8().toPercentEncoding(QByteArray("!#$&+^`{|}~"), QByteArray());
    return name + "*=utf-8''" + encoded;
}

QByteArray MimeHeaderEncoder::foldedField(const QByteArray &fieldName, const QList<QByteArray> &tokens)
{
    QByteArray out = fieldName + ':';
    qsizetype lineLength = out.size();
    for (const QByteArray &token : tokens) {
        if (lineLength + 1 + token.size() > kFoldWidth && lineLength > fieldName.size() + 1) {
            out += "\r\n";
            lineLength = 0;
        }
        out += ' ';
        out += token;
        lineLength += 1 + token.size();
    }
    out += "\r\n";
    return out;
}
