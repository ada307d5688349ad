// Names, subjects and file names a user types, encoded into mail header fields.
#include "FuzzEnvironment.h"

#include "publish/core/MailCharset.h"
#include "publish/core/MimeHeaderEncoder.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

namespace {
void checkWords(const QString &text, const MailCharset &charset)
{
    const QList<QByteArray> words = MimeHeaderEncoder::encodedWords(text, charset);
    const QByteArray prefix = "=?" + charset.name().toLatin1() + "?B?";
    QByteArray decoded;
    for (const QByteArray &word : words) {
        // RFC 2047: at most 75 characters, nothing that would end the header line.
        if (word.size() > 75 || word.contains('\r') || word.contains('\n') || !word.startsWith(prefix) || !word.endsWith("?="))
            FuzzEnvironment::fail("a malformed encoded word", word);
        decoded += QByteArray::fromBase64(word.mid(prefix.size(), word.size() - prefix.size() - 2));
    }
    // Nothing lost and nothing added: the words carry exactly the text in the charset.
    if (decoded != charset.encode(text))
        FuzzEnvironment::fail("encoded words that do not give the text back", text.toUtf8());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    MimeHeaderEncoder::hasControlCharacters(text);
    checkWords(text, MailCharset(QStringLiteral("utf-8")));
    const MailCharset latin1(QStringLiteral("iso-8859-1"));
    if (latin1.canEncode(text))
        checkWords(text, latin1);

    const QByteArray parameter = MimeHeaderEncoder::parameter("filename", text);
    if (parameter.contains('\r') || parameter.contains('\n'))
        FuzzEnvironment::fail("a parameter that breaks the header line", parameter);
    const QByteArray field = MimeHeaderEncoder::foldedField("Subject", MimeHeaderEncoder::encodedWords(text, MailCharset()));
    if (!field.endsWith("\r\n") || field.count('\n') != field.count("\r\n"))
        FuzzEnvironment::fail("a folded field with stray line ends", field);
    return 0;
}
