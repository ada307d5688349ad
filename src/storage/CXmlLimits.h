#pragma once

#include <QString>

class QFile;
class QXmlStreamReader;

// What the program's XML files (the catalogue, the photo lists) may hold. They are written by the program, but
// are read back from a disk anyone may have edited: nothing read from them decides how deep the reader goes,
// how many entries it keeps or how long a value may be. A file beyond these bounds is read as damaged, with the
// bound it broke in the message; what was read before that point is kept. A byte that is not UTF-8 text,
// or broken or foreign markup, costs no more than the entry (a library, a photo) it touches: that entry is
// left out and named, and the rest of the file is read (CXmlInput).
class CXmlLimits
{
public:
    // Why an entry was left out: it could not be read (bytes that are not text, broken markup).
    static QString entryLeftOut();
    static QString entriesLeftOut(qsizetype count);
    // What became of such bytes anywhere else: they read as U+FFFD.
    static QString badBytesReadAsReplacement();

    // Far above a catalogue of thousands of libraries or a photo list of a million photos.
    static constexpr qint64 MaxFileBytes = 1024LL * 1024 * 1024;
    // The program nests four levels; a deeper file was not written by it.
    static constexpr int MaxDepth = 64;
    static constexpr qint64 MaxElements = 20'000'000;
    static constexpr int MaxAttributes = 64;
    // A path, a name or a description; longer is no text a user typed or a folder a disk holds.
    static constexpr int MaxValueLength = 32768;
    // A start tag: eight values of the longest, every character escaped, are more than the program writes.
    static constexpr qint64 MaxTagBytes = 8LL * 6 * MaxValueLength;
    static constexpr int MaxLibraries = 100'000;
    static constexpr int MaxPhotosPerLibrary = 2'000'000;
    // The photos of all libraries together that are read at start: each becomes an entry in memory, also
    // when many libraries name one photo list. Libraries past it are shown without the photos left over.
    static constexpr int MaxPhotosInCatalogue = 2'000'000;
    // Places where the markup is broken and the reader takes up again at the next tag (CXmlInput).
    static constexpr int MaxDamagedPlaces = 100'000;

    // Empty when the file may be read; else why not.
    static QString checkFileSize(const QFile &file);

    // Follows one document's reading: call after every token. Raises an error on the reader (which then
    // stops) as soon as the document passes a bound; the depth and element count are its own.
    class Guard
    {
    public:
        explicit Guard(QXmlStreamReader &reader) : m_reader(reader) {}
        // True while the document is within bounds.
        bool check();
        // Raises the error for a count the caller keeps (libraries, photos) past its bound.
        void refuse(const QString &what);

    private:
        QXmlStreamReader &m_reader;
        int m_depth = 0;
        qint64 m_elements = 0;
    };
};
