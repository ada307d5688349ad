#pragma once

#include <QString>

// One photo of a library as its photo list ("images.xml") records it.
struct CPhotoEntry
{
    QString path;      // the photo file inside the library folder
    bool selected = false;
    QString thumbPath; // its thumbnail in the library folder's "thumb" sub-folder
};
