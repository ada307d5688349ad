/*
 * Reads an XML file into a tree of CXmlElement and writes such a tree back, for callers that load
 * a file, change it and save it. loadForChange checks that the file can be read and is not too
 * large, then hands its bytes to parse; a damaged document is given out only once a copy of it has
 * been kept. resultFor carries that copy into the result of the change, and save turns the tree
 * into bytes completely before the file is written. A small table beside them answers which
 * element stands in which.
 */
#include "storage/CXmlDocumentFile.h"

#include "storage/CRegularFile.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CXmlInput.h"
#include "storage/CXmlLimits.h"
#include "storage/CXmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Goes depth first and stops at the first text that cannot be stored; offending is set only when
// the answer is false and must not be null.
bool isStorableTree(const CXmlElement &element, QString *offending)
{
    if (!CXmlText::isStorable(element.name)) {
        *offending = element.name;
        return false;
    }
    for (const auto &attribute : element.attributes) {
        if (!CXmlText::isStorable(attribute.first) || !CXmlText::isStorable(attribute.second)) {
            *offending = attribute.second;
            return false;
        }
    }
    for (const CXmlElement &child : element.children) {
        if (!isStorableTree(child, offending))
            return false;
    }
    return true;
}

// Attributes have to follow directly after the element is opened, before any child is written. An
// element without children is written as an empty one, which closes itself, so it must not reach
// writeEndElement.
void writeElement(QXmlStreamWriter &writer, const CXmlElement &element)
{
    if (element.children.empty())
        writer.writeEmptyElement(element.name);
    else
        writer.writeStartElement(element.name);
    for (const auto &attribute : element.attributes)
        writer.writeAttribute(attribute.first, attribute.second);
    if (element.children.empty())
        return;
    for (const CXmlElement &child : element.children)
        writeElement(writer, child);
    writer.writeEndElement();
}
} // namespace

// The tree holds whatever was read before an error, so a caller has to look at wellFormed before
// taking it for the whole document.
CXmlDocumentFile::Parsed CXmlDocumentFile::parse(const QByteArray &content)
{
    Parsed parsed;
    CXmlInput input(content);
    QXmlStreamReader &reader = input.reader();
    // The open elements, innermost last. Only the innermost element gains children, so the pointers into
    // its ancestors' child lists stay valid.
    std::vector<CXmlElement *> open;
    CXmlLimits::Guard guard(reader);
    while (!reader.atEnd()) {
        input.readNext();
        // Asked after each token and before the token is added, so the tree stops growing as soon
        // as the guard refuses.
        if (!guard.check())
            break;
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            CXmlElement element(reader.qualifiedName().toString());
            const QXmlStreamAttributes attributes = reader.attributes();
            element.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &attribute : attributes)
                element.attributes.append(qMakePair(attribute.qualifiedName().toString(), attribute.value().toString()));
            if (open.empty() && !parsed.hasDocumentElement) {
                parsed.documentElement = std::move(element);
                parsed.hasDocumentElement = true;
                // The pointer is taken after the move, to the element's lasting place in parsed
                // and not to the local one.
                open.push_back(&parsed.documentElement);
            } else {
                // An end tag of the document element before its last entry: the entries after it are its own.
                if (open.empty())
                    open.push_back(&parsed.documentElement);
                open.back()->children.push_back(std::move(element));
                open.push_back(&open.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Popping an empty vector is undefined, so an end tag with nothing open is passed
            // over.
            if (!open.empty())
                open.pop_back();
            break;
        // Text, comments and other tokens are not kept in the tree, so saving it again writes the
        // file without them.
        default:
            break;
        }
    }
    parsed.leftOut = input.leftOut();
    // The reader's own error comes first, with its position; a document the reader got through can
    // still count as damaged by what the input reports.
    parsed.error = reader.hasError() ? QStringLiteral("line %1, column %2: %3")
                                           .arg(input.lineNumber())
                                           .arg(input.columnNumber())
                                           .arg(reader.errorString())
                                     : input.damage();
    parsed.wellFormed = parsed.error.isEmpty();
    return parsed;
}

bool CXmlDocumentFile::isEntry(QStringView elementName)
{
    return elementName == u"child" || elementName == u"image";
}

// Built once, at the first call. The names are the same as in Placement below: one added here
// alone would get a null parent from parentOf.
const QStringList &CXmlDocumentFile::elementNames()
{
    static const QStringList names{QStringLiteral("quirinelle_root"), QStringLiteral("left_widget_list"),
                                   QStringLiteral("root"),  QStringLiteral("child"),
                                   QStringLiteral("Library"), QStringLiteral("image")};
    return names;
}

namespace {
// Each element the program writes and the one it writes it in, outermost first; the document elements stand
// in the empty text.
const std::pair<const char16_t *, const char16_t *> Placement[] = {
    {u"quirinelle_root", u""}, {u"left_widget_list", u"quirinelle_root"}, {u"root", u"left_widget_list"},
    {u"child", u"root"},       {u"Library", u""},                         {u"image", u"Library"}};
} // namespace

// "image" gives "Library", "Library" gives an empty text and an unknown name gives null, so
// callers must tell the last two apart with isNull, not isEmpty.
QString CXmlDocumentFile::parentOf(QStringView elementName)
{
    for (const auto &[element, parent] : Placement) {
        // Not null for a document element: null stands for a name the files never hold.
        if (elementName == QStringView(element))
            return *parent ? QString::fromUtf16(parent) : QStringLiteral("");
    }
    return QString();
}

// The first match in table order wins: the empty text gives "quirinelle_root", although "Library"
// is a document element too. An element that holds no others, such as "image", gives null.
QString CXmlDocumentFile::childOf(QStringView elementName)
{
    for (const auto &[element, parent] : Placement) {
        if (elementName == QStringView(parent))
            return QString::fromUtf16(element);
    }
    return QString();
}

// Every name but "image" is worded as a library, so this is meant for names isEntry accepts. A
// missing attribute leaves the quotes empty.
QString CXmlDocumentFile::leftOutEntry(QStringView elementName, const QXmlStreamAttributes &attributes, qint64 line)
{
    if (elementName == u"image")
        return QStringLiteral("photo \"%1\" (line %2)").arg(attributes.value(QStringLiteral("path")).toString()).arg(line);
    return QStringLiteral("library \"%1\" (line %2)").arg(attributes.value(QStringLiteral("name")).toString()).arg(line);
}

// content is assigned only at the very end, so after a failure it still holds what the caller had
// in it.
bool CXmlDocumentFile::serialise(const CXmlElement &documentElement, QByteArray *content, QString *error)
{
    QString offending;
    if (!isStorableTree(documentElement, &offending)) {
        setError(error, QStringLiteral("The text \"%1\" holds characters that cannot be stored")
                            .arg(CXmlText::withoutControlCharacters(offending)));
        return false;
    }
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeDTD(QStringLiteral("<!DOCTYPE QuirinelleXML>"));
    writeElement(writer, documentElement);
    writer.writeEndDocument();
    if (writer.hasError()) {
        setError(error, QStringLiteral("The document could not be written as XML"));
        return false;
    }
    // The writer starts a formatted document with a line break; the file starts with its document type.
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    // An empty document element is followed by one line break too many; every file ends with exactly one.
    while (bytes.endsWith("\n\n"))
        bytes.chop(1);
    *content = bytes;
    return true;
}

// Missing means there is no file and a new one may be made; Unreadable comes without a usable tree
// and with the reason in error; Loaded and Salvaged both carry a tree to change.
CXmlDocumentFile::LoadResult CXmlDocumentFile::loadForChange(const QString &path)
{
    LoadResult loaded;
    QFile file;
    QString openError;
    const CRegularFile::Status status = CRegularFile::openForReading(&file, path, &openError);
    // A link leading nowhere is not replaced by a new file: it is left for the user to mend.
    if (status == CRegularFile::Missing && !QFileInfo(path).isSymLink()) {
        loaded.state = Missing;
        return loaded;
    }
    if (status != CRegularFile::Opened) {
        loaded.state = Unreadable;
        loaded.error = openError;
        return loaded;
    }
    // Asked before readAll, so a file over the limit is never taken into memory.
    const QString tooLarge = CXmlLimits::checkFileSize(file);
    if (!tooLarge.isEmpty()) {
        loaded.state = Unreadable;
        loaded.error = QStringLiteral("Cannot read \"%1\": %2").arg(path, tooLarge);
        return loaded;
    }
    const QByteArray content = file.readAll();
    // readAll hands back what it got even when reading failed. Without this check a sound file
    // read only in part would be treated as damaged.
    if (file.error() != QFileDevice::NoError) {
        loaded.state = Unreadable;
        loaded.error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return loaded;
    }
    file.close();
    loaded.parsed = parse(content);
    if (loaded.parsed.wellFormed) {
        loaded.state = Loaded;
        return loaded;
    }
    QString copyError;
    // Saving the changed tree replaces the file, and what parse could not read would go with it.
    // The copy therefore has to exist before the tree is offered for change.
    loaded.damagedCopyPath = CSafeFileWriter::keepDamagedCopy(path, &loaded.madeDamagedCopy, &copyError);
    if (loaded.damagedCopyPath.isEmpty()) {
        loaded.state = Unreadable;
        loaded.error = QStringLiteral("\"%1\" is damaged (%2) and no copy of it could be kept: %3")
                           .arg(path, loaded.parsed.error, copyError);
        return loaded;
    }
    loaded.state = Salvaged;
    // error is filled here although the load can be used, so callers must decide by state and not
    // by whether error is empty.
    loaded.error = loaded.parsed.error;
    return loaded;
}

// For any state but Salvaged the result stays as constructed, naming no copy.
CFileChangeResult CXmlDocumentFile::resultFor(const LoadResult &loaded)
{
    CFileChangeResult result;
    if (loaded.state == Salvaged) {
        result.damagedCopyPath = loaded.damagedCopyPath;
        result.madeDamagedCopy = loaded.madeDamagedCopy;
    }
    return result;
}

// A tree that cannot be serialised returns before the writer is called, which leaves the file at
// path as it was.
bool CXmlDocumentFile::save(const QString &path, const CXmlElement &documentElement, QString *error)
{
    QByteArray content;
    if (!serialise(documentElement, &content, error))
        return false;
    return CSafeFileWriter::writeAtomically(path, content, error);
}
