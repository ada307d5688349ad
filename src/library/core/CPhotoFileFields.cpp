/*
 * Fills the record's path and name before the pixel size is read, so both are set even when
 * CPhotoReader::pixelSize gives no valid size.
 */
#include "library/core/CPhotoFileFields.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"

#include <QFileInfo>

QSize CPhotoFileFields::fill(const QString &photoPath, CImageInfoFields &record)
{
    const QFileInfo file(photoPath);
    record.setFilePath(file.filePath());
    record.setFileName(file.fileName());
    const QSize size = CPhotoReader::pixelSize(photoPath);
    if (!size.isValid())
        return QSize(-1, -1);
    record.setImageWidth(size.width());
    record.setImageHeight(size.height());
    return size;
}
