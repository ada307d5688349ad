#pragma once

#include <QString>

// The kind of a library-panel row and of the library tiles in it. The catalogue writers take the first two
// values as their kind argument.
enum LibraryType {
    LibraryTypeLibrary = 0, // a catalogue row named "library" in any case
    LibraryTypeAlbum = 1,   // a row named "album" in any case
    LibraryTypeOther = 2    // any other row name: shown, but never changed by a writer
};

inline LibraryType libraryTypeOfRowName(const QString &rowName)
{
    const QString lower = rowName.toLower();
    if (lower == QLatin1String("library"))
        return LibraryTypeLibrary;
    if (lower == QLatin1String("album"))
        return LibraryTypeAlbum;
    return LibraryTypeOther;
}
