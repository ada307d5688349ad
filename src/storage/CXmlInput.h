#pragma once

#include <QByteArray>
#include <QXmlStreamReader>

#include <deque>

class QIODevice;

// Hands one XML document to a QXmlStreamReader piece by piece, from a file or from bytes. The reader stops
// the whole document at the first byte that is not UTF-8 (and at a character XML cannot hold), so one bad
// byte in one library's name would cost every library of the catalogue. Each such sequence is handed to it
// as U+FFFD instead and noted by its place: the reader goes on, and the caller learns which token held one,
// so it can leave out just the entry whose tag that was.
class CXmlInput
{
public:
    explicit CXmlInput(QIODevice *device);
    explicit CXmlInput(const QByteArray &content);

    QXmlStreamReader &reader() { return m_reader; }
    // Reads the next token, giving the reader more of the input as it needs it.
    QXmlStreamReader::TokenType readNext();
    // True when the token just read held bytes that were not UTF-8 text.
    bool tokenHeldBadBytes() const { return m_tokenHeldBadBytes; }
    // The line of the first token that held such bytes, 0 while none did. Wherever they stood, the file
    // is not what the program wrote: it counts as damaged, and its copy keeps the bytes as they were.
    qint64 firstBadLine() const { return m_firstBadLine; }

private:
    // The bytes with each sequence that is not text XML can hold replaced by U+FFFD, and the places of the
    // replacements in UTF-16 units from unitsBefore on (the reader counts its characters so). A sequence cut
    // off at the end is left in *carry when more input follows.
    static QByteArray mended(const QByteArray &bytes, bool final, qint64 unitsBefore, qint64 *unitsAfter,
                             std::deque<qint64> *badAt, QByteArray *carry);
    // Gives the reader the next piece; false when there is nothing more to give.
    bool feed();

    QXmlStreamReader m_reader;
    QIODevice *m_device = nullptr;
    QByteArray m_content;
    qint64 m_contentPos = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_otherEncoding = false; // the document declares an encoding other than UTF-8: handed on as it is
    QByteArray m_carry;
    qint64 m_fedUnits = 0;
    std::deque<qint64> m_badAt;
    bool m_tokenHeldBadBytes = false;
    qint64 m_firstBadLine = 0;
};
