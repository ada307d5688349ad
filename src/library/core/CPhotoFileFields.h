#pragma once

#include <QSize>
#include <QString>

class CImageInfoFields;

// The record fields that come from the photo file itself rather than from its EXIF data, so that a photo
// without EXIF (or whose EXIF is still being read) has its name and size all the same.
class CPhotoFileFields
{
public:
    // Sets the record's file path and name, and its pixel size as the file's header gives it. Returns that
    // size, which is invalid (-1 x -1) for a file that is missing or not a picture; the record's size is then
    // left as it was.
    static QSize fill(const QString &photoPath, CImageInfoFields &record);
};
