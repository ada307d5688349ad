/*
 * Decides photo by photo whether an edit reaches it, and supplies the sizes that decision can
 * compare. The size callback runs only once the reference has proved valid, so a same-size walk
 * without a usable reference reads no file.
 */
#include "workspace/core/CEditScope.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"

#include <QStringList>

bool CEditScope::takes(int scope, const QSize &reference, const std::function<QSize()> &sizeOf, bool inSelectedViews)
{
    switch (scope) {
    case SameSize:
        return reference.isValid() && sizeOf && sizeOf() == reference;
    case AllPhotos:
        return true;
    case SelectedViews:
        return inSelectedViews;
    default:
        return false;
    }
}

QSize CEditScope::fileSize(const QString &path)
{
    return CPhotoReader::pixelSize(path);
}

QSize CEditScope::shownSize(const CImageInfoFields &record, const QString &path)
{
    if (record.getDestWidth() != 0 || record.getDestHeight() != 0)
        return QSize(record.getDestWidth(), record.getDestHeight());
    return fileSize(path);
}

std::optional<QSize> CEditScope::parseSizeText(const QString &text)
{
    // "800 x 600" splits into "800 " and " 600", which trimming turns into numbers; "800x600x2"
    // has three parts and gives nothing.
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const int width = parts.at(0).trimmed().toInt(&widthOk);
    const int height = parts.at(1).trimmed().toInt(&heightOk);
    if (!widthOk || !heightOk)
        return std::nullopt;
    return QSize(width, height);
}
