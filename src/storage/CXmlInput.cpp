#include "storage/CXmlInput.h"

#include <QIODevice>

namespace {
constexpr qint64 PieceBytes = 64 * 1024;
const QByteArray Replacement("\xEF\xBF\xBD");

inline bool isContinuation(uchar c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at p (of n bytes left), 0 when it is not one, or -1 when
// the bytes there are a valid start cut off by the end of the input.
int sequenceLength(const uchar *p, qint64 n)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (c == 0xED)
            high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0; // a continuation byte, an overlong lead (C0, C1) or F5..FF
    }
    for (int i = 1; i < length; ++i) {
        if (i >= n)
            return -1;
        const uchar b = p[i];
        if (i == 1 ? (b < low || b > high) : !isContinuation(b))
            return 0;
    }
    return length;
}

// The bytes a maximal invalid subpart spans: the lead and the continuation bytes that still fitted it.
int invalidLength(const uchar *p, qint64 n)
{
    int length = 1;
    while (length < 4 && length < n && isContinuation(p[length]) && sequenceLength(p, length + 1) == -1)
        ++length;
    return length;
}

// A file edited by hand may declare another encoding, which the reader then decodes: its bytes are not UTF-8.
bool declaresOtherEncoding(const QByteArray &start)
{
    if (!start.startsWith("<?xml"))
        return false;
    const QByteArray declaration = start.left(start.indexOf("?>")).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return false;
    const QByteArray value = declaration.mid(at + 8).replace(' ', "").replace('=', "").replace('"', "").replace('\'', "");
    return !value.startsWith("utf-8") && !value.startsWith("utf8");
}

// A control character, U+FFFE or U+FFFF: well-formed UTF-8 that an XML document cannot hold.
bool isNoXmlCharacter(const uchar *p, int length)
{
    if (length == 1)
        return p[0] < 0x20 && p[0] != '\t' && p[0] != '\n' && p[0] != '\r';
    return length == 3 && p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF);
}
} // namespace

CXmlInput::CXmlInput(QIODevice *device) : m_device(device)
{
    m_reader.setNamespaceProcessing(false);
}

CXmlInput::CXmlInput(const QByteArray &content) : m_content(content)
{
    m_reader.setNamespaceProcessing(false);
}

QByteArray CXmlInput::mended(const QByteArray &bytes, bool final, qint64 unitsBefore, qint64 *unitsAfter,
                             std::deque<qint64> *badAt, QByteArray *carry)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 units = unitsBefore;
    // Copied only from the first bad sequence on: a sound file is handed on as it is.
    QByteArray out;
    bool copying = false;
    qint64 i = 0;
    while (i < size) {
        // The usual text, ASCII that XML holds, in one step.
        if (data[i] >= 0x20 && data[i] < 0x80) {
            if (copying)
                out.append(char(data[i]));
            ++i;
            ++units;
            continue;
        }
        const int length = sequenceLength(data + i, size - i);
        if (length == -1 && !final) {
            if (carry)
                *carry = bytes.mid(i);
            break;
        }
        if (length > 0 && !isNoXmlCharacter(data + i, length)) {
            if (copying)
                out.append(bytes.constData() + i, length);
            i += length;
            units += length == 4 ? 2 : 1;
            continue;
        }
        if (!copying) {
            out.reserve(size + 16);
            out.append(bytes.constData(), i);
            copying = true;
        }
        out.append(Replacement);
        badAt->push_back(units);
        i += length > 0 ? length : invalidLength(data + i, size - i);
        ++units;
    }
    *unitsAfter = units;
    if (!copying)
        return i == size ? bytes : bytes.left(i);
    return out;
}

bool CXmlInput::feed()
{
    if (m_finished)
        return false;
    QByteArray piece;
    if (m_device) {
        piece = m_device->read(PieceBytes);
        m_finished = piece.isEmpty() || m_device->atEnd();
    } else {
        piece = m_content.mid(m_contentPos, PieceBytes);
        m_contentPos += piece.size();
        m_finished = m_contentPos >= m_content.size();
    }
    if (!m_carry.isEmpty()) {
        piece.prepend(m_carry);
        m_carry.clear();
    }
    // A byte-order mark is no character of the document: the reader's own decoder drops it as well.
    if (!m_started) {
        m_started = true;
        if (piece.startsWith("\xEF\xBB\xBF"))
            piece.remove(0, 3);
        m_otherEncoding = declaresOtherEncoding(piece);
    }
    const QByteArray mendedPiece = m_otherEncoding ? piece : mended(piece, m_finished, m_fedUnits, &m_fedUnits, &m_badAt, &m_carry);
    if (!mendedPiece.isEmpty())
        m_reader.addData(mendedPiece);
    return !mendedPiece.isEmpty() || !m_finished;
}

QXmlStreamReader::TokenType CXmlInput::readNext()
{
    const qint64 start = m_reader.characterOffset();
    for (;;) {
        m_reader.readNext();
        if (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || !feed())
            break;
    }
    // The reader counts the characters it took in UTF-16 units, as the places of the replacements are noted.
    const qint64 end = m_reader.characterOffset();
    m_tokenHeldBadBytes = false;
    while (!m_badAt.empty() && m_badAt.front() < end) {
        if (m_badAt.front() >= start)
            m_tokenHeldBadBytes = true;
        m_badAt.pop_front();
    }
    if (m_tokenHeldBadBytes && m_firstBadLine == 0)
        m_firstBadLine = qMax<qint64>(1, m_reader.lineNumber());
    return m_reader.tokenType();
}
