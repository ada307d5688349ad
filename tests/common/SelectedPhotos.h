#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class CImageInfo;
class CLibraryItemThumbnail;
class CViewerThumbnail;

// Photos selected in the workspace for one test: each a picture file in a library folder of its own inside
// the data folder's "Import" (the only place a crop writes into) with its photo
// tile and its selected-photo entry, registered in the application model in the order they were added.
// Going away empties the model's selection again.
class SelectedPhotos
{
public:
    SelectedPhotos();
    ~SelectedPhotos();
    SelectedPhotos(const SelectedPhotos &) = delete;
    SelectedPhotos &operator=(const SelectedPhotos &) = delete;

    // Writes the picture under the file name (its suffix picks the format) and selects it. A given tagger
    // changes the written file first (EXIF values put in by exiv2), so the entry reads what it made.
    CViewerThumbnail *add(const QString &fileName, const QImage &picture,
                          const std::function<void(const QString &path)> &tagFile = {});
    int count() const { return int(m_entries.size()); }
    CViewerThumbnail *entry(int index) const { return m_entries.at(index).get(); }
    CLibraryItemThumbnail *tile(int index) const { return m_tiles.at(index).get(); }
    CImageInfo *record(int index) const;
    QString path(int index) const;
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<CLibraryItemThumbnail>> m_tiles;
    std::vector<std::unique_ptr<CViewerThumbnail>> m_entries;
};
