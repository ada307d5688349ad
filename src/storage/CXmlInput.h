#pragma once

#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>

#include <deque>

class QIODevice;

// Hands one catalogue file (the catalogue or a photo list) to a QXmlStreamReader piece by piece, from a file
// or from bytes, so that damage costs no more than the entry (library, photo) it touches.
//
// The reader stops the whole document at the first byte that is not UTF-8 (and at a character XML cannot
// hold), so each such sequence is handed to it as U+FFFD instead and noted by its place. A byte that lands in
// a value costs the entry whose tag holds it; the caller never sees that entry. Markup that is broken, by
// such a byte or otherwise (a tag cut short, a stray end tag, a run of "<", a repeated attribute, an entity
// that expands without end), makes the document malformed from there on: the input then takes up again at
// the next tag, with the reader started afresh on the open elements as they were. A damaged entry tag is
// left out; a damaged tag of one of the files' other elements (the document element, a row) is read as far
// as it goes, under the name it can only have been; a damaged end tag closes the element it ends, and one
// that would close more than entries is passed over.
// Well-formed markup the files never hold is damage too: an entry left open is closed at the next element,
// an element out of its place or of a name the files never hold is passed over (one standing where the
// files' other elements stand, under a name one letter off, is read as that element), and text between the
// elements is passed over; what stands where an entry stands is left out as an entry. Every left-out entry is
// named, with its line. A start tag longer than any the program writes is refused as it is read.
class CXmlInput
{
public:
    explicit CXmlInput(QIODevice *device);
    explicit CXmlInput(const QByteArray &content);

    QXmlStreamReader &reader() { return m_reader; }
    // Reads the next token, giving the reader more of the input as it needs it. Tokens of a left-out entry
    // are never returned.
    QXmlStreamReader::TokenType readNext();
    // Where the reader stands in the whole input (the reader's own numbers restart with it).
    qint64 lineNumber() const;
    qint64 columnNumber() const;
    // The entries left out so far, in file order (CXmlDocumentFile::leftOutEntry), and the line of the first.
    const QStringList &leftOut() const { return m_leftOut; }
    // Why the file counts as damaged though every token that is left was read ("line N: ..."); empty when
    // it does not. A reader error comes first and is the caller's to name.
    QString damage() const;

private:
    // The bytes with each sequence that is not text XML can hold replaced by U+FFFD, and the places of the
    // replacements in UTF-16 units from unitsBefore on (the reader counts its characters so). A sequence cut
    // off at the end is left in *carry when more input follows.
    static QByteArray mended(const QByteArray &bytes, bool final, qint64 unitsBefore, qint64 *unitsAfter,
                             std::deque<qint64> *badAt, QByteArray *carry);
    // Reads the next piece of the input, mended, onto the end of the window; false at the end.
    bool readPiece();
    // Gives the reader the next piece; false when there is nothing more to give.
    bool feed();
    // Reads one token of the reader, feeding it as it needs; the position before the token in *start.
    void readToken(qint64 *start);
    // The place in the whole input of the reader's position.
    qint64 position() const { return m_unitBase + m_reader.characterOffset(); }
    // The first bad place in [from, to], or -1.
    qint64 firstBadIn(qint64 from, qint64 to) const;

    // The window: the mended text from a unit of the whole input on, kept from the token being read.
    qint64 windowIndexOf(qint64 unit) const;
    void dropWindowFront(qint64 bytes);
    struct Place
    {
        qint64 units = 0;
        qint64 line = 1;
        qint64 column = 0;
    };
    Place placeOf(qint64 index) const;

    // Takes up again after markup damaged from tokenStart on (the first bad byte at damageAt): the rest of
    // the damaged tag is passed over, the reader started afresh at the next tag. False when the input has
    // more damaged places than any file is read past.
    bool resync(qint64 tokenStart, qint64 damageAt);
    // The same after the reader found the token from tokenStart on malformed, its error at errorAt.
    bool resyncAfterError(qint64 tokenStart, qint64 errorAt);
    // False, with the reader's error raised, when the input has more damaged places than any file is read past.
    bool countDamagedPlace();
    // Passes over the damaged tag at that place of the window to the next tag and returns its text (bounded).
    QByteArray passDamagedTag(qint64 tag);
    // Hands the caller what the damaged tag text still says: the element it ends or starts, or names the
    // entry it was and leaves it out.
    void takeUpAfterDamagedTag(const QByteArray &text, qint64 tagLine);
    // A fresh reader from the window's start, inside the open elements, given the repaired markup first.
    void restartReader(const QByteArray &repaired);
    // The place in the window of the "<" of the token read from tokenStart on.
    qint64 tagStartAfter(qint64 tokenStart) const;
    // Where the files hold the start element just read, or what stands in its place; false when the caller
    // is not to see it.
    bool placeElement(qint64 tokenStart, qint64 tokenEnd);
    // Text between the elements, which the files never hold; it may be an entry whose "<" was lost. Its
    // line breaks end on lineAfter; restartAt is the tag after it. True when the reader was started afresh.
    bool passStrayText(QStringView text, qint64 lineAfter, qint64 restartAt);
    // Gives the caller the element just read under the name it can only have been.
    void readElementAs(const QString &name, const QList<QPair<QString, QString>> &attributes, bool selfClosing,
                       qint64 restartAt);
    // True when the start tag being read is longer than any the program writes.
    bool tagTooLong() const;
    // Gives the caller the end of a row held back while what follows it was read.
    void confirmRowEnd();
    void noteLeftOut(const QString &entry, qint64 line);
    void noteDamage(qint64 line, const QString &reason);

    QXmlStreamReader m_reader;
    QIODevice *m_device = nullptr;
    QByteArray m_content;
    qint64 m_contentPos = 0;
    bool m_started = false;
    bool m_finished = false;
    bool m_otherEncoding = false; // the document declares an encoding other than UTF-8: handed on as it is
    QByteArray m_carry;
    qint64 m_readUnits = 0;
    std::deque<qint64> m_badAt;

    qint64 windowSize() const { return m_window.size() - m_windowHead; }
    QByteArray m_window;
    qint64 m_windowHead = 0; // bytes of m_window before the window's start
    Place m_windowStart;
    qint64 m_fedBytes = 0; // of the window, handed to the reader

    // The reader's numbers after a fresh start: its offset 0 in the whole input, its line 1, its column on it.
    qint64 m_unitBase = 0;
    qint64 m_lineBase = 0;
    qint64 m_columnShift = 0;
    int m_hiddenTokens = 0; // the open elements given again to a fresh reader, not the caller's to see
    int m_skipping = 0;     // inside a left-out entry: how many of its elements are still open
    int m_resyncs = 0;
    QStringList m_open;     // the elements the caller has seen open, innermost last
    QString m_documentName; // the caller's document element, once read
    // Every element the reader holds open beyond those given to it afresh: 1 for one passed over.
    std::vector<char> m_readerOpen;
    int m_passedOverOpen = 0;
    // The end of a row (or of the list) read but not yet given to the caller, where it ends; -1 when none.
    qint64 m_rowEndAt = -1;
    bool m_rowEndConfirmed = false;

    qint64 m_tokenStart = 0;

    QStringList m_leftOut;
    qint64 m_firstDamageLine = 0;
    QString m_firstDamage;

};
