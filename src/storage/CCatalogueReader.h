#pragma once

#include "storage/CCatalogueRow.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the catalogue and every library's photo list into plain rows, once, at start.
class CCatalogueReader
{
public:
    struct Result
    {
        bool opened = false;  // false: missing or unreadable, no rows
        bool damaged = false; // broke off or malformed: the rows read before the error are kept
        bool foreign = false; // well-formed, but its document element is not the catalogue's
        QString error;
        QList<CCatalogueRow> rows;
        QStringList damagedImageLists;
        // Entries left out because they could not be read: the libraries of the catalogue,
        // and the photos of each damaged photo list by the list's path (CXmlDocumentFile::leftOutEntry).
        QStringList leftOutLibraries;
        QHash<QString, QStringList> leftOutPhotos;
        // Sound photo lists left partly or wholly unread: the libraries together list more photos than are
        // read at start (CXmlLimits::MaxPhotosInCatalogue).
        QStringList imageListsNotReadInFull;
    };
    static Result readCatalogue(const QString &path);
};
