#include "storage/CCatalogueReader.h"

#include "storage/CRegularFile.h"
#include "storage/CXMLHandler.h"
#include "storage/CXmlInput.h"
#include "storage/CXmlLimits.h"

#include <QFile>
#include <QXmlStreamReader>

CCatalogueReader::Result CCatalogueReader::readCatalogue(const QString &path)
{
    Result result;
    QFile file;
    const CRegularFile::Status status = CRegularFile::openForReading(&file, path, &result.error);
    if (status == CRegularFile::Missing)
        return result;
    result.opened = true;
    // A fifo, a device or a file that cannot be opened is refused as a damaged catalogue is: it is named,
    // and no change is ever written over it.
    if (status != CRegularFile::Opened) {
        result.damaged = true;
        return result;
    }
    const QString tooLarge = CXmlLimits::checkFileSize(file);
    if (!tooLarge.isEmpty()) {
        result.damaged = true;
        result.error = tooLarge;
        return result;
    }

    CXMLHandler handler;
    CXmlInput input(&file);
    QXmlStreamReader &reader = input.reader();
    CXmlLimits::Guard guard(reader);
    int libraries = 0;
    bool keepGoing = true;
    bool sawDocumentElement = false;
    while (keepGoing && !reader.atEnd()) {
        input.readNext();
        if (!guard.check())
            break;
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartDocument:
            keepGoing = handler.startDocument();
            break;
        case QXmlStreamReader::StartElement: {
            const QString qName = reader.qualifiedName().toString();
            // The number of libraries is bounded before their photo lists are read.
            if (qName == QLatin1String("child") && ++libraries > CXmlLimits::MaxLibraries) {
                guard.refuse(QStringLiteral("more than %1 libraries").arg(CXmlLimits::MaxLibraries));
                keepGoing = false;
                break;
            }
            if (!sawDocumentElement) {
                sawDocumentElement = true;
                result.foreign = qName != QLatin1String("quirinelle_root");
            }
            keepGoing = handler.startElement(reader.namespaceUri().toString(), reader.name().toString(), qName,
                                             reader.attributes());
            break;
        }
        case QXmlStreamReader::EndElement:
            keepGoing = handler.endElement(reader.namespaceUri().toString(), reader.name().toString(),
                                           reader.qualifiedName().toString());
            break;
        default:
            break;
        }
    }
    // A library whose entry could not be read is left out and named; the others are read on. The same
    // entries are left out when the file is rewritten, and the copy kept aside holds them.
    result.leftOutLibraries = input.leftOut();
    if (reader.hasError()) {
        result.damaged = true;
        result.error = QStringLiteral("line %1, column %2: %3")
                           .arg(input.lineNumber())
                           .arg(input.columnNumber())
                           .arg(reader.errorString());
        handler.fatalError(result.error);
    } else if (!input.damage().isEmpty()) {
        result.damaged = true;
        result.error = input.damage();
    }
    // An empty file has no document element at all: nothing of a catalogue could be read from it.
    if (!sawDocumentElement && !reader.hasError()) {
        result.damaged = true;
        result.error = QStringLiteral("no document element");
    }
    // The libraries read before a parse error keep their photos.
    handler.readPhotoLists();
    result.rows = handler.rows();
    result.damagedImageLists = handler.damagedImageLists();
    result.leftOutPhotos = handler.leftOutPhotos();
    result.imageListsNotReadInFull = handler.imageListsNotReadInFull();
    return result;
}
