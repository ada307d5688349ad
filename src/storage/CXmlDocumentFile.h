#pragma once

#include "storage/CFileChangeResult.h"
#include "storage/CXmlElement.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QXmlStreamAttributes;

// The form both catalogue files share: a document type line "<!DOCTYPE QuirinelleXML>", no XML declaration,
// one element per line indented by one space per level, UTF-8.
class CXmlDocumentFile
{
public:
    struct Parsed
    {
        bool hasDocumentElement = false;
        CXmlElement documentElement;
        bool wellFormed = false;
        QString error; // the parser's message when the content is not well-formed
        // Entries left out because they could not be read (bytes that are not text, broken or foreign
        // markup; leftOutEntry), in file order; the content then counts as not well-formed.
        QStringList leftOut;
    };

    // Parses the whole content. On an error everything read before it stays: elements whose start tag was
    // read keep their attributes and the children read so far. Damage costs only the entry it touches (CXmlInput);
    // any other element holding a byte that is not text keeps it as U+FFFD.
    static Parsed parse(const QByteArray &content);

    // The entries of both files: a library or album ("child") and a photo ("image").
    static bool isEntry(QStringView elementName);
    // Every element the program writes into either file.
    static const QStringList &elementNames();
    // Where each of those stands: the element it is written in, the empty text for a document element
    // ("quirinelle_root", "Library"), a null text for a name the files never hold.
    static QString parentOf(QStringView elementName);
    // The element the program writes inside that one (inside the empty text: the document element of a
    // catalogue); empty inside an entry, which holds nothing.
    static QString childOf(QStringView elementName);
    // How an entry left out of a file is named to the user: the library's name or the photo's path as far as
    // it could be read, and the line it is on. elementName is the entry that stood there ("child", "image").
    static QString leftOutEntry(QStringView elementName, const QXmlStreamAttributes &attributes, qint64 line);
    // The document in the catalogue form; false when some text cannot be written as XML.
    static bool serialise(const CXmlElement &documentElement, QByteArray *content, QString *error = nullptr);

    // How a file was found when it was loaded to be changed.
    enum LoadState {
        Loaded,     // read and parsed completely
        Salvaged,   // damaged: what could be read is loaded and a copy of the file was kept beside it
        Missing,    // no file at that path
        Unreadable  // present but not readable, or damaged with no copy possible: it must not be replaced
    };
    struct LoadResult
    {
        LoadState state = Missing;
        Parsed parsed;
        QString error;
        QString damagedCopyPath; // set for Salvaged
        bool madeDamagedCopy = false;
    };
    // Loads a file for a change. A damaged file is kept as a copy first, so rewriting it from the part that
    // could be read loses nothing.
    static LoadResult loadForChange(const QString &path);
    // The result of a change that starts from this load, carrying the note about a damaged file.
    static CFileChangeResult resultFor(const LoadResult &loaded);
    // Serialises and writes the document atomically.
    static bool save(const QString &path, const CXmlElement &documentElement, QString *error = nullptr);
};
