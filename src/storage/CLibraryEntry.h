#pragma once

#include "storage/CPhotoEntry.h"

#include <QList>
#include <QString>

// One library or album of the catalogue, with the photos its photo list names.
struct CLibraryEntry
{
    QString id;          // a UUID in braces, unique over libraries and albums
    QString name;
    QString description; // the tile's second caption line, normally "<n> Photo(s)"
    QString date;        // creation date as its creator wrote it
    QString libDirPath;  // the library's own folder under "Import"
    QList<CPhotoEntry> photos;
};
