/*
 * Tests a file name's suffix against one word list, which words() also hands out.
 */
#include "library/core/CPhotoFileTypes.h"

#include <QFileInfo>

namespace {
const char *const PhotoWords[] = {"jpeg", "jpg", "png", "bmp", "tiff", "tif"};
} // namespace

bool CPhotoFileTypes::isPhotoName(const QString &fileName)
{
    // For "shot.raw.png" this is "raw.png", and a word may stand anywhere in it.
    const QString suffix = QFileInfo(fileName).completeSuffix();
    for (const char *word : PhotoWords) {
        if (suffix.contains(QLatin1String(word), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList CPhotoFileTypes::words()
{
    QStringList list;
    for (const char *word : PhotoWords)
        list.append(QLatin1String(word));
    return list;
}
