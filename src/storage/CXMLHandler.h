#pragma once

#include "storage/CCatalogueRow.h"
#include "storage/CImageListFile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

// Builds the rows, libraries and photos of the catalogue from the parser's events, element by element, so
// that what was read before a parse error stays. Only elements inside "left_widget_list" count; a "child"
// counts only inside a "root". Once the catalogue is parsed, readPhotoLists reads each library's photo list,
// once however many entries name it, and hands out no more photos over all libraries than CXmlLimits allows.
class CXMLHandler
{
public:
    CXMLHandler();

    bool startDocument();
    // Returns false to end the parse.
    bool startElement(const QString &namespaceURI, const QString &localName, const QString &qName,
                      const QXmlStreamAttributes &attributes);
    bool endElement(const QString &namespaceURI, const QString &localName, const QString &qName);
    bool fatalError(const QString &message);
    // Gives every library read so far its photos. The lists are read side by side; what each library gets,
    // and the lists named as damaged or not read in full, are as if they were read one by one in the
    // catalogue's order.
    void readPhotoLists();

    const QList<CCatalogueRow> &rows() const { return m_rows; }
    // Photo lists that broke off or are malformed, and the parser's message for the catalogue itself.
    QStringList damagedImageLists() const { return m_damagedImageLists; }
    QString fatalErrorMessage() const { return m_fatalError; }
    // The photos left out of each photo list, by its path: their entries could not be read.
    QHash<QString, QStringList> leftOutPhotos() const { return m_leftOutPhotos; }
    // Sound photo lists whose photos were not all read because the catalogue's photos passed their bound.
    QStringList imageListsNotReadInFull() const { return m_notReadInFull; }

private:
    // Gives the library the photos of its list, within what is left of the bound. readAhead is the list as
    // read side by side with the others, taken when the list is met first.
    void readPhotos(CLibraryEntry *library, CImageListFile::ReadResult *readAhead);

    bool m_bInList = false;
    bool m_bInRoot = false;
    bool m_bInChild = false;
    int m_depth = 0;
    QList<CCatalogueRow> m_rows;
    QStringList m_damagedImageLists;
    QStringList m_notReadInFull;
    QHash<QString, QStringList> m_leftOutPhotos;
    QString m_fatalError;
    // The lists read so far, by path, with whether each was cut short and has been named for that.
    struct ReadList
    {
        QList<CPhotoEntry> photos;
        bool cutShort = false;
        bool named = false;
    };
    QHash<QString, ReadList> m_readLists;
    int m_photosLeft;
};
