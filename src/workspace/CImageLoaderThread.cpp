#include "workspace/CImageLoaderThread.h"

CImageLoaderThread::CImageLoaderThread() = default;

CImageLoaderThread::~CImageLoaderThread()
{
    wait();
}

void CImageLoaderThread::setImportFolder(const QString &folder) { Q_UNUSED(folder); }
void CImageLoaderThread::setLibrary(CLibraryThumbnail *library, int mode) { Q_UNUSED(library); Q_UNUSED(mode); }
void CImageLoaderThread::setImageWatermarkJob(CViewerThumbnail *viewer, CImageWatermark *watermark)
{
    Q_UNUSED(viewer);
    Q_UNUSED(watermark);
}
void CImageLoaderThread::setTextWatermarkJob(CViewerThumbnail *viewer, CTextWatermark *watermark)
{
    Q_UNUSED(viewer);
    Q_UNUSED(watermark);
}
bool CImageLoaderThread::isLoading() const { return false; }
void CImageLoaderThread::run() {}
