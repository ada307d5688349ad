/*
 * Turns a message into the bytes sent after DATA, one chunk per call of next(). Text pieces go out
 * whole, while attachments are read and encoded in slices by nextAttachmentChunk(), which moves on
 * to the next piece after the last slice. Both pass through dotStuffed(), whose line-start flag is
 * carried from chunk to chunk. A failed read stops the stream for good, without the end-of-data
 * line.
 */
#include "publish/core/SmtpDataStream.h"

#include <QFileInfo>

namespace {
// A multiple of 57 bytes, so every chunk but the last ends on a whole 76-character line.
constexpr qint64 kChunkBytes = 57 * 8192;
} // namespace

// Only a reference to the message is kept, so it must outlive the stream. Its files are rewound
// because slices are read from wherever a file stands.
SmtpDataStream::SmtpDataStream(const MimeMessage &message)
    : m_message(message)
    , m_pieces(message.pieces())
{
    for (int i = 0; i < m_message.attachmentCount(); ++i)
        m_message.attachmentFile(i)->seek(0);
}

// The flag tells whether the previous chunk ended a line: after "a\r\n", a chunk ".b" becomes
// "..b". An empty chunk leaves it unchanged.
QByteArray SmtpDataStream::dotStuffed(const QByteArray &chunk, bool *atLineStart)
{
    if (chunk.isEmpty())
        return chunk;
    QByteArray out;
    out.reserve(chunk.size() + 16);
    qsizetype from = 0;
    if (*atLineStart && chunk.startsWith('.'))
        out += '.';
    while (true) {
        const qsizetype dot = chunk.indexOf("\n.", from);
        if (dot < 0)
            break;
        out.append(chunk.constData() + from, dot + 1 - from);
        out += '.';
        // The search resumes at the original dot, not yet copied: "x\n.y" yields "x\n", the extra
        // dot, then ".y".
        from = dot + 1;
    }
    out.append(chunk.constData() + from, chunk.size() - from);
    *atLineStart = chunk.endsWith('\n');
    return out;
}

QByteArray SmtpDataStream::nextAttachmentChunk()
{
    const int index = m_pieces[m_piece].attachment;
    QFile *file = m_message.attachmentFile(index);
    const qint64 total = m_message.attachmentSize(index);
    // A file of 1,000,000 bytes goes out as slices of 466,944, 466,944 and 66,112 bytes.
    const qint64 wanted = qMin(kChunkBytes, total - m_attachmentOffset);
    const QByteArray raw = file->read(wanted);
    if (raw.size() != wanted) {
        m_error = QFileInfo(file->fileName()).fileName();
        return QByteArray();
    }
    QByteArray encoded = base64WithLineBreaks(raw);
    // The break between two slices is put before the later one, so none is added here after the
    // last.
    if (m_attachmentOffset > 0)
        encoded.prepend("\r\n");
    m_attachmentOffset += wanted;
    if (m_attachmentOffset >= total) {
        m_attachmentOffset = 0;
        ++m_piece;
    }
    return encoded;
}

QByteArray SmtpDataStream::next()
{
    if (m_finished || failed())
        return QByteArray();
    // An empty file contributes no lines at all.
    while (m_piece < m_pieces.size() && m_pieces[m_piece].attachment >= 0
           && m_message.attachmentSize(m_pieces[m_piece].attachment) == 0)
        ++m_piece;
    if (m_piece >= m_pieces.size()) {
        m_finished = true;
        // Every message ends with CRLF (MimeMessage guarantees it), so the end-of-data line follows at once.
        return QByteArrayLiteral(".\r\n");
    }
    const MimeMessage::Piece &piece = m_pieces[m_piece];
    if (piece.attachment < 0) {
        ++m_piece;
        return dotStuffed(piece.bytes, &m_atLineStart);
    }
    const QByteArray chunk = nextAttachmentChunk();
    // Base64 has no dots to double, but the call keeps the line-start flag right for the piece
    // that follows.
    return failed() ? QByteArray() : dotStuffed(chunk, &m_atLineStart);
}
