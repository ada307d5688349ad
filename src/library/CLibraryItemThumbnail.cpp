#include "library/CLibraryItemThumbnail.h"

#include "model/CImageInfo.h"

CLibraryItemThumbnail::CLibraryItemThumbnail(QWidget *parent)
    : QWidget(parent)
    , m_imageInfo(std::make_unique<CImageInfo>())
{
}

CLibraryItemThumbnail::~CLibraryItemThumbnail() = default;
