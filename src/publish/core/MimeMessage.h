#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// Standard Base64 with a CRLF after every 76 characters; no CRLF at the end, none for an empty input.
QByteArray base64WithLineBreaks(const QByteArray &data);
// The length of base64WithLineBreaks() for an input of this many bytes.
qint64 base64WithLineBreaksSize(qint64 inputBytes);

// The body of one letter: the text part and the attached files. Attachments are opened when attached and
// kept open, but their contents are only read, and encoded, while the letter is being sent (see
// SmtpDataStream), so a letter of many large photos never sits in memory.
//
// The message is a sequence of pieces: literal bytes (headers, the text, MIME delimiters) and attachments
// whose Base64 lines are produced on the way out. Line ends are CRLF throughout; the last piece ends with
// CRLF.
class MimeMessage
{
public:
    struct Piece
    {
        QByteArray bytes;    // literal content, or empty for an attachment
        int attachment = -1; // index into the attachments, or -1
    };

    MimeMessage();

    // Replaces the attachments. Returns the paths that could not be opened; those are left out.
    QStringList attachFiles(const QStringList &paths);
    QStringList attachmentPaths() const;
    int attachmentCount() const { return int(m_attachments.size()); }
    QFile *attachmentFile(int index) const { return m_attachments[index].file.get(); }
    // The size each file had when it was attached; exactly this many bytes are sent.
    qint64 attachmentSize(int index) const { return m_attachments[index].size; }

    // Builds the body from the text (already in the letter's charset) and the attachments.
    void setText(const QByteArray &text, const QString &charsetName);
    // The Content-Type lines (and Content-Transfer-Encoding for a single part) of the message header.
    QByteArray contentHeaders() const;
    void setHeaderBlock(const QByteArray &headerBlock);
    QByteArray headerBlock() const { return m_headerBlock; }
    bool isBuilt() const { return m_built; }
    // True when the text has bytes beyond ASCII (the server is then told BODY=8BITMIME where it can).
    bool hasEightBitText() const { return m_eightBit; }

    // The pieces in order: header block, empty line, body.
    QList<Piece> pieces() const;
    // The message size in octets as the server stores it (CRLF line ends, no dot-stuffing).
    qint64 size() const;

    static QByteArray normalizeLineEnds(const QByteArray &text);

private:
    struct Attachment
    {
        QString path;
        std::shared_ptr<QFile> file;
        qint64 size = 0;
    };

    QByteArray chooseBoundary(const QByteArray &text) const;
    QByteArray textPart(const QByteArray &text) const;
    QByteArray attachmentHeaders(const Attachment &attachment) const;

    QList<Attachment> m_attachments;
    QByteArray m_headerBlock;
    QList<Piece> m_body;
    QByteArray m_boundary;
    QByteArray m_charset;
    QByteArray m_textEncoding;
    bool m_built = false;
    bool m_eightBit = false;
};
