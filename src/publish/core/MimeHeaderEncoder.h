#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class MailCharset;

// The pieces of a mail header that carry free text: encoded words for names and the subject, file-name
// parameters, and folding of long header lines.
class MimeHeaderEncoder
{
public:
    // Control characters (except TAB) have no place in a header: a CR or LF would start a new header line.
    static bool hasControlCharacters(const QString &text);

    // The text as Base64 encoded words in the charset, each at most 66 characters long (within RFC 2047's 75)
    // and never splitting a character between two words. An empty text gives no word at all.
    static QList<QByteArray> encodedWords(const QString &text, const MailCharset &charset);

    // A parameter such as filename="photo.jpg"; a value that is not plain printable ASCII, or holds a
    // quote or backslash, is written as name*=utf-8''percent-encoded-bytes instead.
    static QByteArray parameter(const QByteArray &name, const QString &value);

    // "Name: token token ..." followed by CRLF, folded before a token where the line would pass 76
    // characters. The first token stays on the field's line; tokens are never broken.
    static QByteArray foldedField(const QByteArray &fieldName, const QList<QByteArray> &tokens);
};
