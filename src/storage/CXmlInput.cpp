#include "storage/CXmlInput.h"

#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlLimits.h"

#include <QIODevice>

#include <vector>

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
// What is kept of a damaged tag to read it: far more than its values ever hold.
constexpr qint64 DamagedTagBytes = 8 * CXmlLimits::MaxValueLength;
const QChar Bad(0xFFFD);

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isNameStart(QChar c)
{
    return c == u'_' || c == u':' || (c.isLetter() && c != Bad);
}

bool isName(QStringView text)
{
    if (text.isEmpty() || !isNameStart(text.front()))
        return false;
    for (const QChar c : text) {
        if (!isNameStart(c) && !c.isDigit() && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

// True when a name as read can be that name: each U+FFFD stands for one character lost or for bytes that
// came in, every other character is its own.
bool canBe(QStringView read, QStringView name)
{
    std::vector<char> matched(size_t(name.size()) + 1, 0);
    matched[0] = 1;
    for (const QChar c : read) {
        for (qsizetype j = name.size(); j >= 0; --j) {
            const bool onePlace = j > 0 && matched[size_t(j - 1)] && (c == Bad || c == name[j - 1]);
            matched[size_t(j)] = (c == Bad && matched[size_t(j)]) || onePlace;
        }
    }
    return matched[size_t(name.size())];
}

QString decodedValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // An entity is short: a "&" without a ";" soon after it is text.
        const qsizetype near = raw[i] == u'&' ? raw.mid(i, 12).indexOf(u';') : -1;
        const qsizetype end = near < 0 ? -1 : i + near;
        if (end < 0) {
            value += raw[i];
            continue;
        }
        const QStringView entity = raw.mid(i + 1, end - i - 1);
        char32_t code = 0;
        bool ok = true;
        if (entity == u"amp")
            code = '&';
        else if (entity == u"lt")
            code = '<';
        else if (entity == u"gt")
            code = '>';
        else if (entity == u"quot")
            code = '"';
        else if (entity == u"apos")
            code = '\'';
        else if (entity.startsWith(u"#x"))
            code = entity.mid(2).toUInt(&ok, 16);
        else if (entity.startsWith(u'#'))
            code = entity.mid(1).toUInt(&ok, 10);
        else
            ok = false;
        if (!ok || code == 0 || code > 0x10FFFF) {
            value += raw[i];
            continue;
        }
        value += QString::fromUcs4(&code, 1);
        i = end;
    }
    return value;
}

QByteArray escapedValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;")).replace(u'"', QStringLiteral("&quot;"));
    return escaped.toUtf8();
}

QByteArray startTag(const QString &name, const QList<QPair<QString, QString>> &attributes, bool selfClosing)
{
    QByteArray tag = '<' + name.toUtf8();
    for (const auto &attribute : attributes)
        tag += ' ' + attribute.first.toUtf8() + "=\"" + escapedValue(attribute.second) + '"';
    return tag + (selfClosing ? "/>" : ">");
}

// True when a name as read is that name with one character changed, added or lost.
bool oneEditApart(QStringView read, QStringView name)
{
    const qsizetype difference = read.size() - name.size();
    if (difference < -1 || difference > 1)
        return false;
    qsizetype i = 0;
    while (i < read.size() && i < name.size() && read[i] == name[i])
        ++i;
    const qsizetype readRest = difference >= 0 ? i + 1 : i;
    const qsizetype nameRest = difference <= 0 ? i + 1 : i;
    return read.mid(qMin(readRest, read.size())) == name.mid(qMin(nameRest, name.size()));
}

// True when a tag name as read can have been that name: damaged bytes in it, or one character off.
bool couldBe(QStringView read, QStringView name)
{
    return canBe(read, name) || oneEditApart(read, name);
}

// What may follow a "<" that starts a tag: a name, the "/" of an end tag, "!" or "?".
bool startsTag(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c == '/' || c == '!'
           || c == '?' || c >= 0x80;
}

// The element of the catalogue files a tag as read can be, and how much of what was read is its name; empty
// when it can be none of them and is no name either.
QString elementFor(const QString &read, qsizetype *nameLength)
{
    *nameLength = read.size();
    for (const QString &name : CXmlDocumentFile::elementNames()) {
        if (canBe(read, name))
            return name;
    }
    // One character off (a letter, a digit or a sign in its place).
    for (const QString &name : CXmlDocumentFile::elementNames()) {
        if (oneEditApart(read, name))
            return name;
    }
    // A bad byte in place of the space after the name (which no name of the files is much longer than).
    for (qsizetype at = read.indexOf(Bad); at > 0 && at <= 64; at = read.indexOf(Bad, at + 1)) {
        for (const QString &name : CXmlDocumentFile::elementNames()) {
            if (canBe(QStringView(read).left(at), name)) {
                *nameLength = at;
                return name;
            }
        }
    }
    return isName(read) ? read : QString();
}

// A tag as far as it can be read once a bad byte broke it: whether it starts or ends an element, its name
// as read and its attributes that still have a name, "=" and a value.
struct DamagedTag
{
    bool end = false;
    bool selfClosing = false;
    bool badAfterOpening = false; // what follows "<" is U+FFFD: it may stand for the "/" of an end tag
    QString name;    // as read
    QString element; // the element that can be (elementFor)
    QList<QPair<QString, QString>> attributes;
};

DamagedTag readDamagedTag(const QString &text)
{
    DamagedTag tag;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The "<" itself may be the byte that was damaged.
    if (i < n && (text[i] == u'<' || text[i] == Bad))
        ++i;
    if (i + 1 < n && text[i] == Bad && text[i + 1] == u'/')
        ++i;
    if (i < n && text[i] == u'/') {
        tag.end = true;
        ++i;
    }
    // A declaration, a comment or a processing instruction is no element; a "!" or "?" before a name is
    // what became of one of its characters.
    const QStringView rest = QStringView(text).mid(i);
    if (rest.startsWith(u"!--") || rest.startsWith(u"![CDATA[") || rest.startsWith(u"!DOCTYPE") || rest.startsWith(u"?xml"))
        return tag;
    if (i < n && (text[i] == u'!' || text[i] == u'?'))
        ++i;
    else if (i + 1 < n && text[i] == u'>' && isNameStart(text[i + 1]))
        ++i; // so is a ">" right before one
    tag.badAfterOpening = !tag.end && i < n && text[i] == Bad && text[0] == u'<';
    qsizetype nameEnd = i;
    while (nameEnd < n && !isSpace(text[nameEnd]) && text[nameEnd] != u'/' && text[nameEnd] != u'>'
           && text[nameEnd] != u'=' && text[nameEnd] != u'"' && text[nameEnd] != u'\'')
        ++nameEnd;
    qsizetype nameLength = 0;
    tag.element = elementFor(text.mid(i, nameEnd - i), &nameLength);
    tag.name = text.mid(i, nameLength);
    i += nameLength;
    while (i < n && tag.attributes.size() < CXmlLimits::MaxAttributes) {
        const QChar c = text[i];
        if (isSpace(c) || c == Bad || c == u'"' || c == u'\'') {
            ++i;
            continue;
        }
        if (c == u'>')
            break;
        if (c == u'/') {
            tag.selfClosing = true;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && !isSpace(text[j]) && text[j] != u'=' && text[j] != u'/' && text[j] != u'>'
               && text[j] != u'"' && text[j] != u'\'')
            ++j;
        const QString attributeName = text.mid(i, j - i);
        i = j;
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n || text[i] != u'=')
            continue;
        ++i;
        while (i < n && isSpace(text[i]))
            ++i;
        if (i >= n || (text[i] != u'"' && text[i] != u'\''))
            continue;
        const qsizetype close = text.indexOf(text[i], i + 1);
        // A value cut short ends with its line: the program writes none over two.
        const qsizetype lineEnd = text.indexOf(u'\n', i + 1);
        const qsizetype valueEnd = close >= 0 ? close : lineEnd >= 0 ? lineEnd : n;
        const QString value = decodedValue(QStringView(text).mid(i + 1, valueEnd - i - 1));
        i = close < 0 ? n : close + 1;
        tag.selfClosing = false;
        bool known = false;
        for (const auto &attribute : std::as_const(tag.attributes))
            known = known || attribute.first == attributeName;
        if (isName(attributeName) && !known)
            tag.attributes.append(qMakePair(attributeName, value));
    }
    return tag;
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

bool CXmlInput::readPiece()
{
    if (m_finished)
        return false;
    QByteArray piece;
    if (m_device) {
        // No bigger than what is left of a file: a buffer of a whole piece for each of 100,000 small photo
        // lists read at start made the allocator give its memory back and take it again every time.
        qint64 wanted = PieceBytes;
        if (!m_device->isSequential())
            wanted = qBound<qint64>(1, m_device->size() - m_device->pos(), PieceBytes);
        piece = m_device->read(wanted);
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
    m_window.append(m_otherEncoding ? piece : mended(piece, m_finished, m_readUnits, &m_readUnits, &m_badAt, &m_carry));
    return true;
}

bool CXmlInput::feed()
{
    while (m_fedBytes >= windowSize()) {
        // Nothing before the token being read is needed again.
        if (!m_otherEncoding)
            dropWindowFront(windowIndexOf(m_rowEndAt >= 0 ? qMin(m_rowEndAt, m_tokenStart - 2) : m_tokenStart - 2));
        if (!readPiece())
            return false;
    }
    m_reader.addData(m_window.mid(m_windowHead + m_fedBytes));
    m_fedBytes = windowSize();
    return true;
}

void CXmlInput::readToken(qint64 *start)
{
    *start = position();
    m_tokenStart = *start;
    for (;;) {
        m_reader.readNext();
        if (m_reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            break;
        if (tagTooLong()) {
            m_reader.raiseError(QStringLiteral("the file holds a tag longer than any the program writes"));
            break;
        }
        if (!feed())
            break;
    }
}

qint64 CXmlInput::firstBadIn(qint64 from, qint64 to) const
{
    for (const qint64 at : m_badAt) {
        if (at > to)
            break;
        if (at >= from)
            return at;
    }
    return -1;
}

qint64 CXmlInput::windowIndexOf(qint64 unit) const
{
    const auto *data = reinterpret_cast<const uchar *>(m_window.constData() + m_windowHead);
    const qint64 size = windowSize();
    qint64 units = m_windowStart.units;
    qint64 i = 0;
    while (i < size && units < unit) {
        if (!isContinuation(data[i]))
            units += data[i] >= 0xF0 ? 2 : 1;
        ++i;
    }
    while (i < size && isContinuation(data[i]))
        ++i;
    return i;
}

CXmlInput::Place CXmlInput::placeOf(qint64 index) const
{
    const auto *data = reinterpret_cast<const uchar *>(m_window.constData() + m_windowHead);
    Place place = m_windowStart;
    for (qint64 i = 0; i < index && i < windowSize(); ++i) {
        if (isContinuation(data[i]))
            continue;
        const int units = data[i] >= 0xF0 ? 2 : 1;
        place.units += units;
        if (data[i] == '\n') {
            ++place.line;
            place.column = 0;
        } else {
            place.column += units;
        }
    }
    return place;
}

void CXmlInput::dropWindowFront(qint64 bytes)
{
    if (bytes <= 0)
        return;
    m_windowStart = placeOf(bytes);
    m_windowHead += bytes;
    // The bytes passed over are given back now and then, not at every step.
    if (m_windowHead > PieceBytes && m_windowHead * 2 > m_window.size()) {
        m_window.remove(0, m_windowHead);
        m_windowHead = 0;
    }
    m_fedBytes = qMax<qint64>(0, m_fedBytes - bytes);
}

void CXmlInput::noteDamage(qint64 line, const QString &reason)
{
    if (m_firstDamageLine > 0)
        return;
    m_firstDamageLine = qMax<qint64>(1, line);
    m_firstDamage = reason;
}

void CXmlInput::noteLeftOut(const QString &entry, qint64 line)
{
    noteDamage(line, CXmlLimits::entryLeftOut());
    m_leftOut << entry;
}

bool CXmlInput::countDamagedPlace()
{
    if (++m_resyncs <= CXmlLimits::MaxDamagedPlaces)
        return true;
    m_reader.raiseError(QStringLiteral("the file holds more than %1 damaged places").arg(CXmlLimits::MaxDamagedPlaces));
    return false;
}

QByteArray CXmlInput::passDamagedTag(qint64 tag)
{
    // It ends where the next tag starts. Only so much of it is kept: past that, the window is let go of
    // while the next tag is looked for.
    QByteArray text;
    bool textTaken = false;
    qint64 search = tag + 1;
    qint64 next = -1;
    for (;;) {
        const char *data = m_window.constData() + m_windowHead;
        const qint64 size = windowSize();
        for (qint64 at = search; at + 1 < size && next < 0; ++at) {
            if (data[at] == '<' && startsTag(uchar(data[at + 1])))
                next = at;
        }
        if (next >= 0)
            break;
        if (!textTaken) {
            text = m_window.mid(m_windowHead + tag, DamagedTagBytes);
            textTaken = true;
        }
        // Whether a "<" at the end starts a tag is up to the byte after it.
        dropWindowFront(size > 0 && data[size - 1] == '<' ? size - 1 : size);
        search = 0;
        if (!readPiece()) {
            next = windowSize();
            break;
        }
    }
    if (!textTaken)
        text = m_window.mid(m_windowHead + tag, qMin(next - tag, DamagedTagBytes));
    dropWindowFront(next);
    return text;
}

void CXmlInput::restartReader(const QByteArray &repaired)
{
    m_fedBytes = 0;
    while (!m_badAt.empty() && m_badAt.front() < m_windowStart.units)
        m_badAt.pop_front();
    // A fresh reader takes up here, inside the elements open here.
    QByteArray prefix;
    for (const QString &open : std::as_const(m_open))
        prefix += '<' + open.toUtf8() + '>';
    prefix += repaired;
    m_reader.clear();
    m_reader.setNamespaceProcessing(false);
    m_reader.addData(prefix);
    m_hiddenTokens = 1 + int(m_open.size()); // the document's start and the open elements
    m_skipping = 0;
    m_readerOpen.assign(size_t(m_open.size()), 0);
    m_passedOverOpen = 0;
    const qint64 prefixUnits = QString::fromUtf8(prefix).size();
    m_unitBase = m_windowStart.units - prefixUnits;
    m_lineBase = m_windowStart.line - 1;
    m_columnShift = m_windowStart.column - prefixUnits;
}

bool CXmlInput::resync(qint64 tokenStart, qint64 damageAt)
{
    if (!countDamagedPlace())
        return false;
    // The damaged tag starts at the "<" before the bad byte, or, where a ">" or the token's start comes
    // first, at the bad byte itself: then the "<" is what was lost.
    const qint64 damage = windowIndexOf(damageAt);
    const qint64 from = windowIndexOf(qMin(tokenStart, damageAt) - 2);
    qint64 tag = damage;
    for (qint64 at = damage - 1; at >= from; --at) {
        if (m_window.at(m_windowHead + at) == '>')
            break;
        if (m_window.at(m_windowHead + at) == '<') {
            tag = at;
            break;
        }
    }
    const qint64 tagLine = placeOf(tag).line;
    takeUpAfterDamagedTag(passDamagedTag(tag), tagLine);
    return true;
}

qint64 CXmlInput::tagStartAfter(qint64 tokenStart) const
{
    // The reader has taken the "<" of a tag in when it ends the token before.
    const qint64 from = windowIndexOf(tokenStart - 2);
    const qint64 at = m_window.indexOf('<', m_windowHead + from);
    return at < 0 ? windowSize() : at - m_windowHead;
}

bool CXmlInput::resyncAfterError(qint64 tokenStart, qint64 errorAt)
{
    noteDamage(lineNumber(), m_reader.errorString());
    if (!countDamagedPlace())
        return false;
    const qint64 tag = tagStartAfter(tokenStart);
    // An end tag of the document element before its end: what follows is read inside it all the same.
    if (m_open.isEmpty() && !m_documentName.isEmpty()) {
        dropWindowFront(tag);
        m_open << m_documentName;
        restartReader(QByteArray());
        return true;
    }
    // The damage lies in text before the next tag (a "<" turned into "&"): reading takes up there.
    const qint64 textStart = windowIndexOf(tokenStart);
    if (tag >= windowIndexOf(errorAt)) {
        const QString text = QString::fromUtf8(m_window.mid(m_windowHead + textStart, qMin(tag - textStart, DamagedTagBytes)));
        if (!passStrayText(text, placeOf(textStart).line + text.count(u'\n'), tag)) {
            dropWindowFront(tag);
            restartReader(QByteArray());
        }
        return true;
    }
    const qint64 tagLine = placeOf(tag).line;
    takeUpAfterDamagedTag(passDamagedTag(tag), tagLine);
    return true;
}

void CXmlInput::takeUpAfterDamagedTag(const QByteArray &text, qint64 tagLine)
{
    // What the damaged tag still says: the caller is handed the element it starts or ends, or the entry is
    // left out and named.
    DamagedTag damaged = readDamagedTag(QString::fromUtf8(text));
    QByteArray repaired;
    // An end tag holds no values: one that does is a start tag whose first letter became a "/".
    if (damaged.end && !damaged.attributes.isEmpty())
        damaged.end = false;
    // A tag whose name is lost but whose values are there stands for what its place holds.
    const QString inner = m_open.isEmpty() ? QString() : m_open.last();
    if (damaged.element.isEmpty() && !damaged.end && !damaged.attributes.isEmpty())
        damaged.element = CXmlDocumentFile::isEntry(inner) ? inner : CXmlDocumentFile::childOf(inner);
    const bool endsInnermost = !m_open.isEmpty() && damaged.attributes.isEmpty()
                               && (damaged.end || damaged.badAfterOpening)
                               && canBe(QStringView(damaged.name).mid(damaged.end ? 0 : 1), m_open.last());
    if (damaged.end || endsInnermost) {
        for (qsizetype open = m_open.size() - 1; open >= 0; --open) {
            const bool innermost = open == m_open.size() - 1;
            if ((innermost && (endsInnermost || couldBe(damaged.name, m_open[open]))) || canBe(damaged.name, m_open[open])) {
                for (qsizetype closed = m_open.size() - 1; closed >= open; --closed)
                    repaired += "</" + m_open[closed].toUtf8() + '>';
                break;
            }
            // Only an entry, which holds nothing, can have been left open: an end tag that would close
            // more is out of place and passed over.
            if (!CXmlDocumentFile::isEntry(m_open[open]))
                break;
        }
    } else if (!damaged.element.isEmpty() && !m_open.isEmpty() && CXmlDocumentFile::isEntry(damaged.element)) {
        QXmlStreamAttributes attributes;
        for (const auto &attribute : damaged.attributes)
            attributes.append(attribute.first, attribute.second);
        noteLeftOut(CXmlDocumentFile::leftOutEntry(damaged.element, attributes, tagLine), tagLine);
    } else if (!damaged.element.isEmpty()) {
        repaired = startTag(damaged.element, damaged.attributes, damaged.selfClosing);
    }
    restartReader(repaired);
}

bool CXmlInput::tagTooLong() const
{
    // Counted on the bytes handed to the reader, before it takes in more: the reader's own look at each
    // attribute grows with their number, and a tag of a hundred thousand took it minutes.
    const qint64 tag = tagStartAfter(m_tokenStart);
    const char *data = m_window.constData() + m_windowHead;
    const qint64 end = qMin(m_fedBytes, windowSize());
    if (tag >= end || end - tag <= 1 || !startsTag(uchar(data[tag + 1])) || data[tag + 1] == '!')
        return false;
    if (end - tag > CXmlLimits::MaxTagBytes)
        return true;
    int values = 0;
    char quote = 0;
    for (qint64 at = tag + 1; at < end; ++at) {
        const char c = data[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return false;
        } else if (c == '=' && ++values > CXmlLimits::MaxAttributes) {
            return true;
        }
    }
    return false;
}

void CXmlInput::readElementAs(const QString &name, const QList<QPair<QString, QString>> &attributes,
                              bool selfClosing, qint64 restartAt)
{
    dropWindowFront(restartAt);
    restartReader(startTag(name, attributes, selfClosing));
}

bool CXmlInput::placeElement(qint64 tokenStart, qint64 tokenEnd)
{
    const QString name = m_reader.qualifiedName().toString();
    const QString inner = m_open.isEmpty() ? QString() : m_open.last();
    const QString parent = CXmlDocumentFile::parentOf(name);
    // The usual case first, with nothing looked up in the window: the element stands where the files hold it.
    if (!parent.isNull() && parent == inner && !m_open.isEmpty()) {
        m_open << name;
        m_readerOpen.push_back(0);
        return true;
    }
    QList<QPair<QString, QString>> attributes;
    for (const QXmlStreamAttribute &attribute : m_reader.attributes())
        attributes.append(qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));
    const qint64 end = windowIndexOf(tokenEnd);
    const bool selfClosing = end >= 2 && m_window.mid(m_windowHead + end - 2, 2) == "/>";

    if (m_open.isEmpty()) {
        // A document element one letter off is the one it can only be; any other is a foreign document.
        for (const QString &documentElement : {QStringLiteral("quirinelle_root"), QStringLiteral("Library")}) {
            if (parent.isNull() && couldBe(name, documentElement)) {
                noteDamage(lineNumber(), QStringLiteral("the element \"%1\" was read as \"%2\"").arg(name, documentElement));
                if (countDamagedPlace())
                    readElementAs(documentElement, attributes, selfClosing, end);
                return false;
            }
        }
        m_documentName = name;
        m_open << name;
        m_readerOpen.push_back(0);
        return true;
    }
    // A foreign document element (a file edited by hand, another program's) may still hold what the
    // program's own document element holds; the caller names such a file for its document element.
    const bool inForeignDocument = m_open.size() == 1 && CXmlDocumentFile::parentOf(inner).isNull()
                                   && (name == u"left_widget_list" || name == u"image");
    if (!parent.isNull() && (parent == inner || inForeignDocument)) {
        m_open << name;
        m_readerOpen.push_back(0);
        return true;
    }
    // Its place is further out: the elements between were never closed.
    const qsizetype open = parent.isEmpty() ? -1 : m_open.lastIndexOf(parent);
    if (open >= 0) {
        noteDamage(lineNumber(), QStringLiteral("the element \"%1\" is never closed").arg(inner));
        if (!countDamagedPlace())
            return false;
        // A start tag like the open element's own, bare, inside it: the end tag whose "/" was lost.
        if (name == inner && attributes.isEmpty() && !CXmlDocumentFile::isEntry(name)) {
            dropWindowFront(end);
            restartReader("</" + name.toUtf8() + '>');
            return false;
        }
        QByteArray closing;
        for (qsizetype closed = m_open.size() - 1; closed > open; --closed)
            closing += "</" + m_open[closed].toUtf8() + '>';
        dropWindowFront(tagStartAfter(tokenStart));
        restartReader(closing);
        return false;
    }
    const QString expected = CXmlDocumentFile::childOf(inner);
    // The element between was lost (its start tag damaged beyond reading): it is put back, without the
    // attributes it had, so that what it held is not lost with it.
    if (!parent.isEmpty() && parent == expected && !CXmlDocumentFile::isEntry(expected) && !attributes.isEmpty()) {
        noteDamage(lineNumber(), QStringLiteral("the element \"%1\" is missing").arg(expected));
        if (!countDamagedPlace())
            return false;
        dropWindowFront(tagStartAfter(tokenStart));
        restartReader('<' + expected.toUtf8() + '>');
        return false;
    }
    if (!expected.isEmpty() && !CXmlDocumentFile::isEntry(expected) && couldBe(name, expected)) {
        noteDamage(lineNumber(), QStringLiteral("the element \"%1\" was read as \"%2\"").arg(name, expected));
        if (countDamagedPlace())
            readElementAs(expected, attributes, selfClosing, end);
        return false;
    }
    // An element the files never hold there: its tags are passed over and what it holds is read in its place.
    // One standing where an entry stands (or an entry out of its place) is an entry that could not be read.
    noteDamage(lineNumber(), QStringLiteral("the file holds an element \"%1\" where it holds none").arg(name));
    const QString entry = CXmlDocumentFile::isEntry(expected) ? expected
                          : CXmlDocumentFile::isEntry(inner)  ? inner
                          : CXmlDocumentFile::isEntry(name)   ? name
                                                              : QString();
    if (!entry.isEmpty() && (CXmlDocumentFile::isEntry(name) || !attributes.isEmpty()))
        noteLeftOut(CXmlDocumentFile::leftOutEntry(entry, m_reader.attributes(), lineNumber()), lineNumber());
    m_readerOpen.push_back(1);
    // Such elements nested without end are let go of: their end tags are then passed over as stray ones.
    if (++m_passedOverOpen > CXmlLimits::MaxDepth && countDamagedPlace()) {
        dropWindowFront(end);
        restartReader(QByteArray());
    }
    return false;
}

bool CXmlInput::passStrayText(QStringView text, qint64 lineAfter, qint64 restartAt)
{
    qsizetype first = 0;
    while (first < text.size() && isSpace(text[first]))
        ++first;
    // The text starts as many line breaks before the line after it as it holds.
    const qint64 line = lineAfter - text.mid(first).count(u'\n');
    noteDamage(line, QStringLiteral("the file holds text between its elements"));
    // An entry whose "<" was lost reads as text: it is named as far as it goes. What stands in place of the
    // "<" is passed over, unless it is a letter of the name.
    if (first < text.size() && !isNameStart(text[first]))
        ++first;
    const DamagedTag asTag = readDamagedTag(text.mid(first, DamagedTagBytes).toString());
    const QString inner = m_open.isEmpty() ? QString() : m_open.last();
    const QString expected = CXmlDocumentFile::childOf(inner);
    const QString entry = CXmlDocumentFile::isEntry(expected) ? expected
                          : CXmlDocumentFile::isEntry(inner)  ? inner
                                                              : QString();
    if (!entry.isEmpty()) {
        if (asTag.attributes.isEmpty())
            return false;
        QXmlStreamAttributes attributes;
        for (const auto &attribute : asTag.attributes)
            attributes.append(attribute.first, attribute.second);
        noteLeftOut(CXmlDocumentFile::leftOutEntry(entry, attributes, line), line);
        return false;
    }
    // A row or the list whose "<" was lost: read as it, from the next tag on.
    if (expected.isEmpty() || asTag.end || !couldBe(asTag.name, expected) || !countDamagedPlace())
        return false;
    readElementAs(expected, asTag.attributes, asTag.selfClosing, restartAt);
    return true;
}

void CXmlInput::confirmRowEnd()
{
    // Read again from the end tag on, which the caller is now given.
    dropWindowFront(windowIndexOf(m_rowEndAt));
    m_rowEndAt = -1;
    m_rowEndConfirmed = true;
    restartReader("</" + m_open.last().toUtf8() + '>');
}

QXmlStreamReader::TokenType CXmlInput::readNext()
{
    for (;;) {
        qint64 start = 0;
        readToken(&start);
        // The reader counts the characters it took in UTF-16 units, as the places of the replacements are noted.
        const qint64 end = position();
        // The places noted before this token's end that earlier tokens did not hold are this token's: the
        // reader may have taken the first characters of a token in with the one before it.
        const qint64 firstBad = firstBadIn(0, end);
        if (m_reader.hasError() && m_rowEndAt >= 0 && m_reader.error() != QXmlStreamReader::CustomError) {
            confirmRowEnd();
            continue;
        }
        if (m_reader.hasError()) {
            // A bound the caller's guard raised and a file that breaks off end the reading, and are the
            // caller's to name; so does a document in another encoding, whose bytes are not looked into.
            if (m_otherEncoding || m_reader.error() == QXmlStreamReader::CustomError)
                return m_reader.tokenType();
            if (firstBad >= 0) {
                noteDamage(lineNumber(), CXmlLimits::badBytesReadAsReplacement());
                if (!resync(start, firstBad))
                    return m_reader.tokenType();
                continue;
            }
            // A comment or a processing instruction that never ends runs to the end of the file: it was a
            // tag whose "<" came before a "!" or "?", and reading takes up after it.
            if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                const qint64 tag = tagStartAfter(start);
                const QByteArray rest = m_window.mid(m_windowHead + tag + 1);
                if (tag + 1 >= windowSize() || (rest.at(0) != '!' && rest.at(0) != '?') || !rest.contains('<'))
                    return m_reader.tokenType();
            }
            if (!resyncAfterError(start, end))
                return m_reader.tokenType();
            continue;
        }
        const QXmlStreamReader::TokenType type = m_reader.tokenType();
        // The document's start holds nothing: what the reader took in with it belongs to the next token.
        const bool held = type != QXmlStreamReader::StartDocument && firstBad >= 0 && firstBad < end;
        if (m_rowEndAt >= 0 && m_hiddenTokens == 0) {
            // A row's end tag with more of its entries after it was out of place: they are the row's.
            if (type == QXmlStreamReader::Characters && m_reader.isWhitespace() && !held)
                continue;
            if (type == QXmlStreamReader::StartElement && !held
                && CXmlDocumentFile::parentOf(m_reader.qualifiedName()) == m_open.last()) {
                noteDamage(lineNumber(), QStringLiteral("an end tag \"</%1>\" before the element's end").arg(m_open.last()));
                m_rowEndAt = -1;
                dropWindowFront(tagStartAfter(start));
                restartReader(QByteArray());
                continue;
            }
            confirmRowEnd();
            continue;
        }
        while (held && !m_badAt.empty() && m_badAt.front() < end)
            m_badAt.pop_front();
        if (m_hiddenTokens > 0 && (type == QXmlStreamReader::StartDocument || type == QXmlStreamReader::StartElement)) {
            --m_hiddenTokens;
            continue;
        }
        if (m_skipping > 0) {
            if (type == QXmlStreamReader::StartElement)
                ++m_skipping;
            else if (type == QXmlStreamReader::EndElement)
                --m_skipping;
            continue;
        }
        if (held) {
            noteDamage(lineNumber(), CXmlLimits::badBytesReadAsReplacement());
            // The entry whose tag holds a bad byte is left out and named; the others are read on. The same
            // entries are left out when the file is rewritten, and the copy kept aside holds them.
            if (type == QXmlStreamReader::StartElement && !m_open.isEmpty()
                && CXmlDocumentFile::isEntry(m_reader.qualifiedName())) {
                noteLeftOut(CXmlDocumentFile::leftOutEntry(m_reader.qualifiedName(), m_reader.attributes(), lineNumber()),
                            lineNumber());
                m_skipping = 1;
                continue;
            }
            // Only white space lies between the elements: a bad byte there stands where markup was.
            if (type == QXmlStreamReader::Characters) {
                if (!resync(start, firstBad))
                    return m_reader.tokenType();
                continue;
            }
        }
        if (type == QXmlStreamReader::Characters && !m_reader.isWhitespace()) {
            // The reader has taken the "<" after the text in: its line is the text's last.
            passStrayText(m_reader.text(), lineNumber(), tagStartAfter(end));
            if (m_reader.hasError())
                return m_reader.tokenType();
            continue;
        }
        if (type == QXmlStreamReader::StartElement && !placeElement(start, end)) {
            if (m_reader.hasError())
                return m_reader.tokenType();
            continue;
        }
        if (type == QXmlStreamReader::EndElement) {
            const bool passedOver = !m_readerOpen.empty() && m_readerOpen.back();
            if (!m_readerOpen.empty())
                m_readerOpen.pop_back();
            if (passedOver) {
                --m_passedOverOpen;
                continue;
            }
            // Whether a row's end tag ends it is up to what follows it.
            if (!m_rowEndConfirmed && m_open.size() > 1 && !CXmlDocumentFile::isEntry(m_open.last())
                && !CXmlDocumentFile::childOf(m_open.last()).isEmpty()) {
                m_rowEndAt = end;
                continue;
            }
            m_rowEndConfirmed = false;
            if (!m_open.isEmpty())
                m_open.removeLast();
        }
        return type;
    }
}

qint64 CXmlInput::lineNumber() const
{
    return m_lineBase + m_reader.lineNumber();
}

qint64 CXmlInput::columnNumber() const
{
    return m_reader.lineNumber() == 1 ? m_reader.columnNumber() + m_columnShift : m_reader.columnNumber();
}

QString CXmlInput::damage() const
{
    if (m_firstDamageLine == 0)
        return QString();
    QString text = QStringLiteral("line %1: %2").arg(m_firstDamageLine).arg(m_firstDamage);
    if (!m_leftOut.isEmpty() && m_firstDamage != CXmlLimits::entryLeftOut())
        text += QStringLiteral("; ") + CXmlLimits::entriesLeftOut(m_leftOut.size());
    return text;
}
