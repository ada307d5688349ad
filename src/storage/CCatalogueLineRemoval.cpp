#include "storage/CCatalogueLineRemoval.h"

#include "storage/CRegularFile.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CXmlDocumentFile.h"
#include "storage/CXmlLimits.h"
#include "storage/LibraryType.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <vector>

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

bool isEntryLine(QByteArrayView line)
{
    const QByteArrayView tag = line.trimmed();
    return (tag.startsWith("<child ") || tag.startsWith("<child/")) && (tag.endsWith("/>") || tag.endsWith("</child>"));
}

// The lines of the file: where each begins, and whether every one is in the written form's bounds.
class LineMap
{
public:
    // Takes the next piece of the file; false once the file is not in the written form.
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
            if (found && !endLine(m_size + end))
                return false;
            at = end;
        }
        m_size += piece.size();
        return lineWithinBounds();
    }
    // False when the file ended before its written start did.
    bool finish()
    {
        if (m_size < WrittenStart.size())
            return false;
        if (m_starts.back() < m_size)
            return endLine(m_size);
        return true;
    }
    qint64 size() const { return m_size; }
    // The bytes of line n (from 1), its line break included.
    std::pair<qint64, qint64> line(qint64 n) const
    {
        return {m_starts[size_t(n - 1)], m_starts[size_t(n)]};
    }
    qint64 lines() const { return qint64(m_starts.size()) - 1; }

private:
    bool endLine(qint64 next)
    {
        if (next - m_starts.back() > CXmlLimits::MaxTagBytes || !lineWithinBounds())
            return false;
        m_starts.push_back(next);
        m_valuesInLine = 0;
        return true;
    }
    // Every tag stands on a line of its own: a line longer, or with more values, than any tag the program
    // writes is none of its. Checked before the reader sees the line, whose look at a tag's values grows
    // with their number squared.
    bool lineWithinBounds() const
    {
        return m_size - m_starts.back() <= CXmlLimits::MaxTagBytes && m_valuesInLine <= CXmlLimits::MaxAttributes;
    }
    std::vector<qint64> m_starts{0};
    qint64 m_size = 0;
    qint64 m_valuesInLine = 0; // "=" in the line so far, within values too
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
    bool finish() const { return m_depth == 0 && !m_removedEntryEnds; }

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
    bool m_removedEntryEnds = false;  // the entry just read goes: nothing may follow it on its line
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
        if (reader.dtdName() != u"QuirinelleXML" || !reader.entityDeclarations().isEmpty()
            || !reader.notationDeclarations().isEmpty())
            return false;
        break;
    case QXmlStreamReader::Characters:
        if (!reader.isWhitespace() || reader.isCDATA())
            return false;
        m_lineBreakSinceTag = m_lineBreakSinceTag || reader.text().contains(u'\n');
        break;
    case QXmlStreamReader::StartElement: {
        if (m_removedEntryEnds && !m_lineBreakSinceTag)
            return false;
        m_removedEntryEnds = false;
        if (m_depth >= 4 || !reader.prefix().isEmpty() || reader.qualifiedName() != names.atDepth[m_depth])
            return false;
        ++m_depth;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (m_depth == 3) {
            const LibraryType type = libraryTypeOfRowName(attributes.value(QLatin1String("name")).toString());
            m_rowOfKind = type != LibraryTypeOther && type == m_kind;
        } else if (m_depth == 4) {
            m_insideEntry = true;
            if (m_rowOfKind && attributes.value(QLatin1String("id")).compare(m_libraryId, Qt::CaseInsensitive) == 0) {
                // Its tag must stand alone on one line: the line goes, and only it.
                if (!m_lineBreakSinceTag || reader.lineNumber() != m_lineBefore)
                    return false;
                linesToRemove.push_back(m_lineBefore);
                m_removedEntryEnds = true;
            } else if (m_namesFolder && !otherEntryNamesFolder
                       && m_namesFolder(attributes.value(QLatin1String("libDirPath")))) {
                otherEntryNamesFolder = true;
            }
        }
        m_lineBreakSinceTag = false;
        break;
    }
    case QXmlStreamReader::EndElement:
        if (m_removedEntryEnds && (m_insideEntry ? reader.lineNumber() != linesToRemove.back() : !m_lineBreakSinceTag))
            return false;
        if (!m_insideEntry)
            m_removedEntryEnds = false;
        m_insideEntry = false;
        --m_depth;
        m_lineBreakSinceTag = false;
        break;
    default:
        return false; // comments, processing instructions, entities: not what the program writes
    }
    m_lineBefore = reader.lineNumber();
    return true;
}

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
    const QDateTime modifiedWhenRead = file.fileTime(QFileDevice::FileModificationTime);
    LineMap lines;
    EntryFinder finder(libraryId, kind, namesFolder);
    if (!readWrittenForm(file, &lines, &finder))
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

    // The rest is copied as it was read; a file written meanwhile (by another copy of the program) is not
    // cut where this one was read.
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
        if (file.size() != lines.size() || file.fileTime(QFileDevice::FileModificationTime) != modifiedWhenRead
            || file.error() != QFileDevice::NoError) {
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
