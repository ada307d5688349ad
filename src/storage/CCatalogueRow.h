#pragma once

#include "storage/CLibraryEntry.h"

#include <QList>
#include <QString>

// One row of the library panel as the catalogue lists it ("Library", "Album" or any other name).
struct CCatalogueRow
{
    QString name;
    QList<CLibraryEntry> libraries;
};
