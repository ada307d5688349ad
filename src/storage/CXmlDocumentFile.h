#pragma once

#include "storage/CFileChangeResult.h"
#include "storage/CXmlElement.h"

#include <QByteArray>
#include <QString>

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
    };

    // Parses the whole content. On an error everything read before it stays: elements whose start tag was
    // read keep their attributes and the children read so far.
    static Parsed parse(const QByteArray &content);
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
