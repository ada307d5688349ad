#include "storage/CXMLHandler.h"

#include "storage/CBoundedParallel.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "storage/CXmlLimits.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcXMLHandler, "pelicanstone.storage", QtWarningMsg)

CXMLHandler::CXMLHandler()
    : m_photosLeft(CXmlLimits::MaxPhotosInCatalogue)
{
}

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
        m_rows.last().libraries.append(std::move(library));
    }
    return true;
}

void CXMLHandler::readPhotoLists()
{
    // An entry without a folder has no photo list; its path would otherwise point at the disk's root.
    QList<CLibraryEntry *> libraries;
    QStringList storedFolders;
    for (CCatalogueRow &row : m_rows) {
        for (CLibraryEntry &library : row.libraries) {
            if (library.libDirPath.isEmpty())
                continue;
            libraries.append(&library);
            storedFolders.append(library.libDirPath);
        }
    }
    // A data folder restored under another home: the library is opened where it is now, and the file keeps
    // the paths it has.
    QElapsedTimer clock;
    clock.start();
    const QStringList folders = CBoundedParallel::map(storedFolders, &CLibraryFolders::locateLibraryFolder);
    qCDebug(lcXMLHandler) << "CXMLHandler::readPhotoLists:" << folders.size() << "library folders located in"
                          << clock.restart() << "ms";

    // Each list once, by its first entry's folder.
    QHash<QString, qsizetype> listIndex;
    QStringList listFolders;
    for (const QString &folder : folders) {
        const QString listPath = CImageListFile::imageListPath(folder);
        if (!listIndex.contains(listPath)) {
            listIndex.insert(listPath, listFolders.size());
            listFolders.append(folder);
        }
    }
    // Read side by side, the lists together hold no more photos than may be handed out: the catalogue's
    // memory stays bounded however many photos its lists name.
    QAtomicInt photosLeftForAll(m_photosLeft);
    const int maxPhotos = m_photosLeft;
    QList<CImageListFile::ReadResult> readAhead =
        CBoundedParallel::map(listFolders, [&photosLeftForAll, maxPhotos](const QString &folder) {
            return CImageListFile::readImageList(folder, maxPhotos, &photosLeftForAll);
        });
    qCDebug(lcXMLHandler) << "CXMLHandler::readPhotoLists:" << listFolders.size() << "photo lists read in"
                          << clock.restart() << "ms";

    for (qsizetype i = 0; i < libraries.size(); ++i) {
        libraries[i]->libDirPath = folders[i];
        readPhotos(libraries[i], &readAhead[listIndex.value(CImageListFile::imageListPath(folders[i]))]);
    }
    qCDebug(lcXMLHandler) << "CXMLHandler::readPhotoLists: photos handed out in" << clock.elapsed() << "ms";
}

void CXMLHandler::readPhotos(CLibraryEntry *library, CImageListFile::ReadResult *readAhead)
{
    const QString listPath = CImageListFile::imageListPath(library->libDirPath);
    auto list = m_readLists.find(listPath);
    if (list == m_readLists.end()) {
        // Read no further than the photos that may still be handed out: a list cut there has nothing more
        // for any entry that names it later. The list read ahead holds what this read would give when it
        // ended below that point; otherwise it is read again here, alone.
        CImageListFile::ReadResult read = std::move(*readAhead);
        *readAhead = CImageListFile::ReadResult();
        if (read.unfinished || read.photos.size() > m_photosLeft)
            read = CImageListFile::readImageList(library->libDirPath, m_photosLeft);
        if (read.damaged)
            m_damagedImageLists.append(listPath);
        if (!read.leftOut.isEmpty())
            m_leftOutPhotos.insert(listPath, read.leftOut);
        list = m_readLists.insert(listPath, ReadList{std::move(read.photos), read.cutShort, false});
    }
    // Entries naming a list read before share its photos.
    library->photos = list->photos;
    bool cutShort = list->cutShort;
    if (library->photos.size() > m_photosLeft) {
        library->photos.resize(m_photosLeft);
        cutShort = true;
    }
    m_photosLeft -= int(library->photos.size());
    if (cutShort && !list->named) {
        list->named = true;
        m_notReadInFull.append(listPath);
    }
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
