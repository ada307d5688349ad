#include "storage/CXMLHandler.h"

#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcXMLHandler, "pelicanstone.storage", QtWarningMsg)

CXMLHandler::CXMLHandler() = default;

bool CXMLHandler::startDocument()
{
    m_depth = 0;
    return true;
}

bool CXMLHandler::startElement(const QString &, const QString &, const QString &qName,
                               const QXmlStreamAttributes &attributes)
{
    const bool isDocumentElement = m_depth == 0;
    ++m_depth;
    if (qName == QLatin1String("left_widget_list"))
        m_bInList = true;
    if (!m_bInList || isDocumentElement)
        return true;

    if (qName == QLatin1String("root")) {
        m_bInRoot = true;
        CCatalogueRow row;
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == u"name")
                row.name = attribute.value().toString();
        }
        m_rows.append(row);
    } else if (qName == QLatin1String("child") && m_bInRoot && !m_rows.isEmpty()) {
        m_bInChild = true;
        CLibraryEntry library;
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QStringView name = attribute.name();
            if (name == u"id")
                library.id = attribute.value().toString();
            else if (name == u"name")
                library.name = attribute.value().toString();
            else if (name == u"date")
                library.date = attribute.value().toString();
            else if (name == u"description")
                library.description = attribute.value().toString();
            else if (name == u"libDirPath")
                library.libDirPath = attribute.value().toString();
        }
        // An entry without a folder has no photo list; its path would otherwise point at the disk's root.
        if (!library.libDirPath.isEmpty()) {
            // A data folder restored under another home: the library is opened where it is now, and the file
            // keeps the paths it has.
            library.libDirPath = CLibraryFolders::locateLibraryFolder(library.libDirPath);
            CImageListFile::ReadResult list = CImageListFile::readImageList(library.libDirPath);
            library.photos = std::move(list.photos);
            if (list.damaged)
                m_damagedImageLists.append(CImageListFile::imageListPath(library.libDirPath));
        }
        m_rows.last().libraries.append(std::move(library));
    }
    return true;
}

bool CXMLHandler::endElement(const QString &, const QString &, const QString &qName)
{
    --m_depth;
    if (qName == QLatin1String("left_widget_list"))
        m_bInList = false;
    else if (qName == QLatin1String("root"))
        m_bInRoot = false;
    else if (qName == QLatin1String("child"))
        m_bInChild = false;
    return true;
}

bool CXMLHandler::fatalError(const QString &message)
{
    m_fatalError = message;
    qCDebug(lcXMLHandler) << "CXMLHandler::fatalError:Exception - " << message;
    return true;
}
