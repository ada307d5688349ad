#pragma once

#include "publish/core/MimeMessage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The message as it travels after DATA: produced piece by piece, attachments read and Base64-encoded a chunk
// at a time, every line that starts with "." doubled (RFC 5321, section 4.5.2) and the end-of-data line
// appended. Only one chunk is in memory at a time.
class SmtpDataStream
{
public:
    explicit SmtpDataStream(const MimeMessage &message);

    // The next chunk to write, or an empty array at the end or on a failure (see failed()).
    QByteArray next();
    bool atEnd() const { return m_finished; }
    bool failed() const { return !m_error.isEmpty(); }
    // The file name of the attachment that could not be read in full.
    QString failedFileName() const { return m_error; }

    static QByteArray dotStuffed(const QByteArray &chunk, bool *atLineStart);

private:
    QByteArray nextAttachmentChunk();

    const MimeMessage &m_message;
    QList<MimeMessage::Piece> m_pieces;
    int m_piece = 0;
    qint64 m_attachmentOffset = 0;
    bool m_atLineStart = true;
    bool m_finished = false;
    QString m_error;
};
