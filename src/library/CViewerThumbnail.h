#pragma once

#include <QPointer>
#include <QWidget>

class CLibraryItemThumbnail;

// The entry of one selected photo in the workspace's list of selected photos.
class CViewerThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit CViewerThumbnail(CLibraryItemThumbnail *item, QWidget *parent = nullptr);

    // The photo tile; null once the tile has been deleted.
    CLibraryItemThumbnail *getLibItemThumbnail() const { return m_item.data(); }

private:
    QPointer<CLibraryItemThumbnail> m_item;
};
