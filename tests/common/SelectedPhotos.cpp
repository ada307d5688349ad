/*
 * Builds selected photos from the file up: picture, tile, entry, then registration in the shared
 * application model. That model outlives each test, so its selection is cleared at both ends.
 */
#include "SelectedPhotos.h"

#include "ExifFixtures.h"
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"

#include <QTest>

SelectedPhotos::SelectedPhotos()
    : m_dir(LibraryFixtures::libraryFolderTemplate())
{
    CAppModel::getInstance()->clearSelectedImages();
}

SelectedPhotos::~SelectedPhotos()
{
    // Entries were built on raw pointers to the tiles, so they go first.
    m_entries.clear();
    m_tiles.clear();
    CAppModel::getInstance()->clearSelectedImages();
    // The entries queued EXIF readings; the next test starts with an idle reader.
    ExifFixtures::sharedReaderIdle();
}

CViewerThumbnail *SelectedPhotos::add(const QString &fileName, const QImage &picture,
                                      const std::function<void(const QString &path)> &tagFile)
{
    const QString filePath = m_dir.filePath(fileName);
    TestFixtures::writeImage(picture, filePath);
    // Tagging has to come before the tile and the entry are made from the file.
    if (tagFile)
        tagFile(filePath);
    m_tiles.push_back(std::make_unique<CLibraryItemThumbnail>());
    m_tiles.back()->setImagePath(filePath);
    m_entries.push_back(std::make_unique<CViewerThumbnail>(m_tiles.back().get()));
    // The model gets a plain pointer; ownership stays in m_entries.
    CAppModel::getInstance()->addSelectedImage(m_entries.back().get());
    return m_entries.back().get();
}

CImageInfo *SelectedPhotos::record(int index) const
{
    // Tiles and entries grow together, so an index means the same photo in both; one out of range
    // throws.
    return tile(index)->getImageInfo();
}

QString SelectedPhotos::path(int index) const
{
    return tile(index)->getImagePath();
}
