#include "library/CViewerThumbnail.h"

#include "library/CLibraryItemThumbnail.h"

CViewerThumbnail::CViewerThumbnail(CLibraryItemThumbnail *item, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
{
}
