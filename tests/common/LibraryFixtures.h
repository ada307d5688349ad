#pragma once

#include "storage/CLibraryEntry.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

// Libraries and albums on disk for the workspace tests: real photo files in a folder under "Import", their
// thumbnails in its "thumb" folder and the photo list, recorded in the catalogue through the program's own
// writers. Call with a fresh data folder (see resetDataFolder).
namespace LibraryFixtures {

// Empties the data folder and makes its tree anew, with an empty catalogue.
void resetDataFolder();
// A library (kind 0) or album (kind 1) whose photos are JPEGs of the given sizes, each of its own colour
// (photoColour(i)), recorded at the end of its catalogue row.
CLibraryEntry addLibrary(const QString &name, const QList<QSize> &photoSizes, int kind = 0);
// A QTemporaryDir template for a library folder of its own: inside the data folder's "Import" (made when
// missing), the only place library folders are written into.
QString libraryFolderTemplate();
// The colour photo i of a fixture library is filled with.
QColor photoColour(int i);

} // namespace LibraryFixtures
