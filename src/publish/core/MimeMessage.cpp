/*
 * Assembles a mail as an ordered list of pieces: literal bytes, and attachments named by their
 * index, whose Base64 form is not built here. attachFiles() must run before setText(), which picks
 * the text's encoding and the boundary and lays out m_body. contentHeaders() reports those
 * choices, so it comes after setText(); the finished block then goes to setHeaderBlock(). pieces()
 * joins headers and body, and size() works out the matching byte count without reading the files.
 */
#include "publish/core/MimeMessage.h"

#include "publish/core/MimeHeaderEncoder.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>

namespace {
constexpr qsizetype kLineWidth = 76;     // RFC 2045, section 6.8
constexpr qsizetype kMaxLineOctets = 998; // RFC 5322, section 2.1.1
const QByteArray kBaseBoundary = "----------A4D921C2D10D666";

// Expects CRLF line ends and counts a line without them: 998 octets pass, 999 do not.
bool hasLongLine(const QByteArray &text)
{
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf("\r\n", start);
        if (end < 0)
            end = text.size();
        if (end - start > kMaxLineOctets)
            return true;
        start = end + 2;
    }
    return false;
}

bool hasEightBit(const QByteArray &text)
{
    for (const char c : text) {
        // Where char is signed, bytes above 0x7f are negative and would fail the comparison
        // without the cast.
        if (static_cast<unsigned char>(c) > 0x7f)
            return true;
    }
    return false;
}
} // namespace

QByteArray base64WithLineBreaks(const QByteArray &data)
{
    const QByteArray flat = data.toBase64();
    // Without this return an empty input would count 0 lines and ask for a buffer of -2 bytes.
    if (flat.isEmpty())
        return flat;
    // Rounds up: 100 bytes give 136 characters, so 211 / 76 = 2 lines and 138 bytes with one CRLF
    // between them. The last line gets no CRLF; callers add what they need.
    const qsizetype lines = (flat.size() + kLineWidth - 1) / kLineWidth;
    QByteArray out(flat.size() + 2 * (lines - 1), Qt::Uninitialized);
    char *dst = out.data();
    const char *src = flat.constData();
    for (qsizetype pos = 0; pos < flat.size(); pos += kLineWidth) {
        if (pos > 0) {
            *dst++ = '\r';
            *dst++ = '\n';
        }
        const qsizetype n = qMin(kLineWidth, flat.size() - pos);
        std::memcpy(dst, src + pos, size_t(n));
        dst += n;
    }
    return out;
}

// Must stay in step with base64WithLineBreaks(), since size() relies on it. 57 bytes give 76
// characters on one line; 58 give 80 on two lines, so 82.
qint64 base64WithLineBreaksSize(qint64 inputBytes)
{
    const qint64 flat = 4 * ((inputBytes + 2) / 3);
    if (flat == 0)
        return 0;
    const qint64 lines = (flat + kLineWidth - 1) / kLineWidth;
    return flat + 2 * (lines - 1);
}

MimeMessage::MimeMessage() = default;

QStringList MimeMessage::attachFiles(const QStringList &paths)
{
    // Replaces the earlier list. Body pieces refer to attachments by index, so setText() has to
    // run again after this.
    m_attachments.clear();
    m_built = false;
    QStringList failed;
    for (const QString &path : paths) {
        auto file = std::make_shared<QFile>(path);
        // isFile() rules out directories. A path that fails is returned to the caller while the
        // others are still attached.
        if (!QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
            failed << path;
            continue;
        }
        // The file stays open, and its size is taken now; size() counts with this value later.
        m_attachments.append({path, file, file->size()});
    }
    return failed;
}

QStringList MimeMessage::attachmentPaths() const
{
    QStringList paths;
    for (const Attachment &attachment : m_attachments)
        paths << attachment.path;
    return paths;
}

QByteArray MimeMessage::normalizeLineEnds(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // Swallows the LF of a CRLF pair, which would otherwise become a second line end. A
            // lone CR or LF becomes one CRLF.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray MimeMessage::chooseBoundary(const QByteArray &text) const
{
    // Only the text is searched: Base64 data cannot contain the delimiter, as its alphabet has no
    // hyphen.
    QByteArray boundary = kBaseBoundary;
    // The delimiter must not occur in the text, or the text would be cut into parts.
    while (text.contains("--" + boundary))
        boundary = kBaseBoundary + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    return boundary;
}

QByteArray MimeMessage::textPart(const QByteArray &text) const
{
    // A line longer than SMTP allows would be refused or broken by the server; Base64 keeps it intact.
    if (m_textEncoding == "base64")
        return base64WithLineBreaks(text);
    return text;
}

QByteArray MimeMessage::attachmentHeaders(const Attachment &attachment) const
{
    // Just the file name goes out, not the directories of the local path.
    const QString name = QFileInfo(attachment.path).fileName();
    return MimeHeaderEncoder::foldedField("Content-Type",
                                          {"application/octet-stream;", MimeHeaderEncoder::parameter("name", name)})
        + "Content-transfer-encoding: base64\r\n"
        + MimeHeaderEncoder::foldedField("Content-Disposition",
                                         {"attachment;", MimeHeaderEncoder::parameter("filename", name)});
}

// The text must already be encoded in the named charset, as the name is only written into the
// headers.
void MimeMessage::setText(const QByteArray &text, const QString &charsetName)
{
    QByteArray normalized = normalizeLineEnds(text);
    // The text's last line is ended like every other; the CRLF before a delimiter belongs to the delimiter.
    if (!normalized.isEmpty() && !normalized.endsWith("\r\n"))
        normalized += "\r\n";
    m_charset = charsetName.toLatin1();
    m_textEncoding = hasLongLine(normalized) ? "base64" : "8bit";
    // True only when bytes above 0x7f really go out as they are; plain ASCII text is labelled 8bit
    // too but does not set this.
    m_eightBit = m_textEncoding == "8bit" && hasEightBit(normalized);
    m_body.clear();

    if (m_attachments.isEmpty()) {
        QByteArray body = textPart(normalized);
        if (!body.endsWith("\r\n"))
            body += "\r\n"; // an empty text, or Base64 lines, which end without one
        // An attachment index of -1 marks a piece of literal bytes.
        m_body.append({body, -1});
        // The empty boundary is what tells contentHeaders() that this is a single text part.
        m_boundary.clear();
        m_built = true;
        return;
    }

    m_boundary = chooseBoundary(normalized);
    const QByteArray delimiter = "--" + m_boundary;
    QByteArray literal = delimiter + "\r\nContent-Type: text/plain; charset=" + m_charset
        + "\r\nContent-Transfer-Encoding: " + m_textEncoding + "\r\n\r\n" + textPart(normalized);
    if (!literal.endsWith("\r\n"))
        literal += "\r\n";
    literal += "\r\n" + delimiter;
    // Each literal ends with the headers of the attachment that follows it and a blank line. Two
    // attachments give five pieces: text and first headers, attachment 0, delimiter and second
    // headers, attachment 1, closing delimiter. The CRLF ending an attachment's data opens the
    // next literal.
    for (int i = 0; i < m_attachments.size(); ++i) {
        literal += "\r\n" + attachmentHeaders(m_attachments[i]) + "\r\n";
        m_body.append({literal, -1});
        m_body.append({QByteArray(), i});
        literal = "\r\n" + delimiter;
    }
    // The two hyphens after the last delimiter mark the end of the multipart body.
    literal += "--\r\n";
    m_body.append({literal, -1});
    m_built = true;
}

QByteArray MimeMessage::contentHeaders() const
{
    if (m_boundary.isEmpty()) {
        return "Content-Type: text/plain; charset=" + m_charset + "\r\nContent-Transfer-Encoding: " + m_textEncoding
            + "\r\n";
    }
    return "Content-Type: multipart/mixed; boundary=\"" + m_boundary + "\"\r\n";
}

void MimeMessage::setHeaderBlock(const QByteArray &headerBlock)
{
    // The block's last line must bring its own CRLF, because pieces() adds just the one that forms
    // the blank line before the body.
    m_headerBlock = headerBlock;
}

QList<MimeMessage::Piece> MimeMessage::pieces() const
{
    QList<Piece> all = m_body;
    // setText() puts a literal first in both layouts, so the headers can go in front of it.
    // Working on a copy leaves m_body unchanged, and repeated calls do not stack headers.
    if (!all.isEmpty())
        all.first().bytes.prepend(m_headerBlock + "\r\n");
    return all;
}

qint64 MimeMessage::size() const
{
    // The 2 is the CRLF that pieces() puts after the header block; both must change together.
    qint64 total = m_headerBlock.size() + 2;
    for (const Piece &piece : m_body) {
        total += piece.attachment < 0 ? piece.bytes.size()
                                      : base64WithLineBreaksSize(m_attachments[piece.attachment].size);
    }
    return total;
}
