#include "storage/CCatalogueLineRemoval.h"

#include "storage/CRegularFile.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlLimits.h"
#include "storage/LibraryType.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <vector>

#include <sys/stat.h>

namespace {
// How every catalogue the program writes begins: its document type, no declaration, hence UTF-8.
constexpr QByteArrayView WrittenStart("<!DOCTYPE QuirinelleXML>\n");
// The file is read and copied in pieces of this size.
constexpr qint64 PieceBytes = 256 * 1024;

// The element names by depth, as the program writes them: the document element, the list, a row, an entry.
struct WrittenNames
{
    QString atDepth[4];
    WrittenNames()
    {
        QString parent = QStringLiteral("");
        for (QString &name : atDepth) {
            name = CXmlDocumentFile::childOf(parent);
            parent = name;
        }
    }
};

// An attribute name as the program writes them: ASCII letters and digits.
bool isPlainName(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

bool isEntryLine(QByteArrayView line)
{
    const QByteArrayView tag = line.trimmed();
    return (tag.startsWith("<child ") || tag.startsWith("<child/")) && (tag.endsWith("/>") || tag.endsWith("</child>"));
}

// The lines of the file: where each begins, and whether every one is in the written form's bounds.
class LineMap
{
public:
    // Takes the next piece of the file; false once the file is not in the written form. Each piece is
    // looked at before the reader is given it.
    bool take(QByteArrayView piece)
    {
        if (m_size < WrittenStart.size()) {
            const QByteArrayView expected = WrittenStart.sliced(m_size);
            if (!piece.startsWith(expected.first(qMin(piece.size(), expected.size()))))
                return false;
        }
        // Lines cut out of a file with other line ends could change what the lines beside them say.
        if (piece.contains('\r'))
            return false;
        const char *bytes = piece.data();
        qsizetype at = 0;
        while (at < piece.size()) {
            const void *found = std::memchr(bytes + at, '\n', size_t(piece.size() - at));
            const qsizetype end = found ? static_cast<const char *>(found) - bytes + 1 : piece.size();
            m_valuesInLine += std::count(bytes + at, bytes + end, '=');
            m_tagInLine = m_tagInLine || std::memchr(bytes + at, '<', size_t(end - at));
            if (found && !endLine(m_size + end))
                return false;
            at = end;
        }
        m_size += piece.size();
        m_end = (m_end + piece.last(qMin(piece.size(), WrittenEnd.size())).toByteArray()).right(WrittenEnd.size());
        return lineWithinBounds();
    }
    // False when the file does not end as the program ends it: with the document element's end tag.
    bool finish() const { return m_size >= WrittenStart.size() && m_end == WrittenEnd && m_starts.back() == m_size; }
    qint64 size() const { return m_size; }
    // The bytes of line n (from 1), its line break included.
    std::pair<qint64, qint64> line(qint64 n) const
    {
        return {m_starts[size_t(n - 1)], m_starts[size_t(n)]};
    }
    qint64 lines() const { return qint64(m_starts.size()) - 1; }

private:
    // The program writes one tag a line, no more lines than its largest catalogue holds entries and a few
    // besides, and no line longer, or with more values, than any tag it writes: anything else is left to
    // the whole document's reading, before the reader sees the line (its look at a tag's values grows with
    // their number squared, and white space without a tag is held until the next one).
    static constexpr qint64 MaxLines = CXmlLimits::MaxLibraries + 1000;
    static constexpr qint64 MaxValuesInLine = 16 * CXmlLimits::MaxAttributes; // "=" within values counts too
    static constexpr QByteArrayView WrittenEnd = "\n</quirinelle_root>\n";

    bool endLine(qint64 next)
    {
        if (next - m_starts.back() > CXmlLimits::MaxTagBytes || !lineWithinBounds() || !m_tagInLine
            || qint64(m_starts.size()) > MaxLines)
            return false;
        m_starts.push_back(next);
        m_valuesInLine = 0;
        m_tagInLine = false;
        return true;
    }
    bool lineWithinBounds() const
    {
        return m_size - m_starts.back() <= CXmlLimits::MaxTagBytes && m_valuesInLine <= MaxValuesInLine;
    }
    std::vector<qint64> m_starts{0};
    qint64 m_size = 0;
    qint64 m_valuesInLine = 0;
    bool m_tagInLine = false;
    QByteArray m_end; // the last bytes read
};

// Follows the document token by token: the lines (from 1) of the entries that go, and whether the
// document is in the written form with each of them alone on its line.
class EntryFinder
{
public:
    EntryFinder(const QString &libraryId, int kind, const std::function<bool(QStringView)> &namesFolder)
        : m_libraryId(libraryId), m_kind(kind), m_namesFolder(namesFolder)
    {
    }
    // False once the document is not in the written form.
    bool take(QXmlStreamReader &reader);
    // False when the document did not end as the written form does.
    bool finish() const { return m_depth == 0; }

    std::vector<qint64> linesToRemove;
    bool otherEntryNamesFolder = false;

private:
    QString m_libraryId;
    int m_kind;
    std::function<bool(QStringView)> m_namesFolder;
    int m_depth = 0;
    bool m_rowOfKind = false;
    bool m_insideEntry = false;
    bool m_lineBreakSinceTag = false; // the white space since the last tag holds a line break
    qint64 m_lineBefore = 1;          // where the token being read begins
    bool m_justOpened = false;        // the last tag read was a start tag
    bool m_sawDocumentType = false;
};

bool EntryFinder::take(QXmlStreamReader &reader)
{
    static const WrittenNames names;
    const QXmlStreamReader::TokenType token = reader.tokenType();
    if (m_insideEntry && token != QXmlStreamReader::EndElement)
        return false; // an entry holds nothing the program writes
    switch (token) {
    case QXmlStreamReader::StartDocument:
    case QXmlStreamReader::EndDocument:
        break;
    case QXmlStreamReader::DTD:
        // The program's document type only, once: a second one may declare defaults for attributes, which
        // the program's own reading does not apply everywhere the reader does.
        if (m_sawDocumentType || reader.text() != QLatin1String(WrittenStart.first(WrittenStart.size() - 1)))
            return false;
        m_sawDocumentType = true;
        break;
    case QXmlStreamReader::Characters:
        if (!reader.isWhitespace() || reader.isCDATA())
            return false;
        m_justOpened = false;
        m_lineBreakSinceTag = m_lineBreakSinceTag || reader.text().contains(u'\n');
        break;
    case QXmlStreamReader::StartElement: {
        // One tag a line, each on a line of its own.
        if (m_depth > 0 && (!m_lineBreakSinceTag || reader.lineNumber() != m_lineBefore))
            return false;
        if (m_depth >= 4 || !reader.prefix().isEmpty() || reader.qualifiedName() != names.atDepth[m_depth]
            || !reader.namespaceDeclarations().isEmpty())
            return false;
        ++m_depth;
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (!isPlainName(attribute.qualifiedName()))
                return false;
        }
        if (m_depth == 3) {
            const LibraryType type = libraryTypeOfRowName(attributes.value(QLatin1String("name")).toString());
            m_rowOfKind = type != LibraryTypeOther && type == m_kind;
        } else if (m_depth == 4) {
            m_insideEntry = true;
            if (m_rowOfKind && attributes.value(QLatin1String("id")).compare(m_libraryId, Qt::CaseInsensitive) == 0) {
                // Its tag stands alone on its line: the line goes, and only it.
                linesToRemove.push_back(m_lineBefore);
            } else if (m_namesFolder && !otherEntryNamesFolder
                       && m_namesFolder(attributes.value(QLatin1String("libDirPath")))) {
                otherEntryNamesFolder = true;
            }
        }
        m_lineBreakSinceTag = false;
        m_justOpened = true;
        break;
    }
    case QXmlStreamReader::EndElement:
        // The end of an element with nothing in it shares its start's line; any other stands on its own.
        if (m_justOpened ? reader.lineNumber() != m_lineBefore : (!m_lineBreakSinceTag || reader.lineNumber() != m_lineBefore))
            return false;
        m_insideEntry = false;
        --m_depth;
        m_lineBreakSinceTag = false;
        m_justOpened = false;
        break;
    default:
        return false; // comments, processing instructions, entities: not what the program writes
    }
    m_lineBefore = reader.lineNumber();
    return true;
}

// What tells a file written anew from the one opened: the file the path leads to, its size and the times
// of its last change, to the nanosecond.
struct FileState
{
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileState from(const struct stat &status)
    {
        FileState state;
        state.known = true;
        state.device = status.st_dev;
        state.inode = status.st_ino;
        state.size = status.st_size;
        state.modified = status.st_mtim;
        state.changed = status.st_ctim;
        return state;
    }
    static FileState of(const QFile &file)
    {
        struct stat status {};
        return fstat(file.handle(), &status) == 0 ? from(status) : FileState();
    }
    static FileState at(const QString &path)
    {
        struct stat status {};
        return stat(QFile::encodeName(path).constData(), &status) == 0 ? from(status) : FileState();
    }
    bool operator==(const FileState &other) const
    {
        return known && other.known && device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    // The open file is as it was, and still the one at the path.
    bool isStill(const QFile &file, const QString &path) const { return *this == of(file) && *this == at(path); }
};

// Reads the whole file once, the lines and the document side by side.
bool readWrittenForm(QFile &file, LineMap *lines, EntryFinder *finder)
{
    QXmlStreamReader reader;
    CXmlLimits::Guard guard(reader);
    QByteArray piece;
    bool ended = false;
    const auto giveMore = [&] {
        if (ended)
            return false;
        piece.resize(PieceBytes);
        const qint64 read = file.read(piece.data(), PieceBytes);
        if (read < 0)
            return false;
        piece.resize(read);
        if (read == 0) {
            ended = true;
            return false;
        }
        if (!lines->take(piece))
            return false;
        reader.addData(piece);
        return true;
    };
    if (!giveMore())
        return false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (giveMore())
                continue;
            return false; // the file could not be read on, or ended inside the document
        }
        if (!guard.check() || !finder->take(reader))
            return false;
    }
    // Nothing may follow what the reader read: it would be lost from the lines the copy keeps.
    char after = 0;
    if (!ended && file.read(&after, 1) != 0)
        return false;
    return !reader.hasError() && file.error() == QFileDevice::NoError && finder->finish() && lines->finish();
}
} // namespace

CCatalogueLineRemoval::Result CCatalogueLineRemoval::removeEntries(const QString &path, const QString &libraryId, int kind,
                                                                   const std::function<bool(QStringView)> &namesFolder)
{
    Result result;
    QFile file;
    if (CRegularFile::openForReading(&file, path) != CRegularFile::Opened || !CXmlLimits::checkFileSize(file).isEmpty())
        return result;
    const FileState whenOpened = FileState::of(file);
    LineMap lines;
    EntryFinder finder(libraryId, kind, namesFolder);
    // A file written meanwhile is read again, as a whole document.
    if (!readWrittenForm(file, &lines, &finder) || !whenOpened.isStill(file, path))
        return result;
    // Each line that goes must be an entry's tag alone, as the document said.
    std::vector<std::pair<qint64, qint64>> cuts;
    for (const qint64 n : finder.linesToRemove) {
        if (n < 1 || n > lines.lines())
            return result;
        const auto [begin, end] = lines.line(n);
        QByteArray text(end - begin, Qt::Uninitialized);
        if (!file.seek(begin) || file.read(text.data(), text.size()) != text.size() || !isEntryLine(text))
            return result;
        cuts.emplace_back(begin, end);
    }
    if (cuts.empty()) {
        result.outcome = NothingRemoved;
        return result;
    }
    result.otherEntryNamesFolder = finder.otherEntryNamesFolder;

    // The rest is copied as it was read; a file written meanwhile (by another copy of the program, in place
    // or put in its place) is not cut where this one was read.
    const auto copy = [&](const CSafeFileWriter::PieceWriter &write, QString *error) {
        QByteArray piece;
        qint64 from = 0;
        cuts.emplace_back(lines.size(), lines.size());
        for (const auto &[cutBegin, cutEnd] : cuts) {
            if (!file.seek(from)) {
                *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
                return false;
            }
            for (qint64 at = from; at < cutBegin;) {
                piece.resize(qMin(PieceBytes, cutBegin - at));
                if (file.read(piece.data(), piece.size()) != piece.size()) {
                    *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
                    return false;
                }
                if (!write(piece))
                    return false;
                at += piece.size();
            }
            from = cutEnd;
        }
        if (!whenOpened.isStill(file, path) || file.size() != lines.size() || file.error() != QFileDevice::NoError) {
            *error = QStringLiteral("\"%1\" changed while it was being changed").arg(path);
            return false;
        }
        return true;
    };
    if (!CSafeFileWriter::writeAtomically(path, copy, &result.error)) {
        result.outcome = Failed;
        return result;
    }
    result.outcome = Removed;
    return result;
}
