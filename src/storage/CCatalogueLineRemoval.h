#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Takes libraries out of a catalogue file that stands exactly as the program writes it (CXmlDocumentFile):
// the lines of their entries are left out of the new file, every other byte is kept. The file is read and
// written piece by piece, so a catalogue of many thousand libraries changes without its whole document, or
// even its whole text, being held in memory.
//
// Anything the program does not write (another form of the same markup, text, comments, damage of any
// kind, a line longer than any tag it writes) makes the catalogue NotInWrittenForm, and so does a file that
// cannot be read: it is then the whole document's change to make, which reads damage entry by entry, keeps
// a copy first and names what it could not read.
class CCatalogueLineRemoval
{
public:
    enum Outcome {
        NotInWrittenForm, // nothing was written
        NothingRemoved,   // no entry has that id in a row of that kind
        Removed,          // the new catalogue is in place
        Failed            // it could not be written (error): the catalogue is as it was
    };
    struct Result
    {
        Outcome outcome = NotInWrittenForm;
        QString error;
        bool otherEntryNamesFolder = false; // for Removed: some entry left names a folder namesFolder accepts
    };

    // Removes every entry ("child") with that id (compared regardless of case) from the rows of that kind
    // (LibraryType) of the catalogue at path. namesFolder is asked for the stored folder ("libDirPath") of
    // the entries left.
    static Result removeEntries(const QString &path, const QString &libraryId, int kind,
                                const std::function<bool(QStringView storedFolder)> &namesFolder);
};
