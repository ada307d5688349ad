/*
 * Holds picture sizes to a side limit and a total pixel limit, and words the refusals. The record
 * check runs each stored size through the same test and words its refusal from the first that
 * fails.
 */
#include "render/CPixelLimit.h"

#include "model/CImageInfo.h"

#include <QObject>

bool CPixelLimit::allows(const QSize &size)
{
    // Clamping keeps two negative sides from multiplying into a positive area. The 64-bit type
    // matters because 65500 x 65500 overflows an int. 20000 x 12500 just passes, 20000 x 12501
    // does not.
    const qint64 width = qMax(0, size.width());
    const qint64 height = qMax(0, size.height());
    return width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

QString CPixelLimit::refusal(const QSize &size)
{
    return QObject::tr("A picture of %1 x %2 pixels cannot be made: a picture may be at most %3 pixels wide or "
                       "high and have at most %4 megapixels.")
        .arg(size.width())
        .arg(size.height())
        .arg(MaxSide)
        .arg(MaxPixels / 1'000'000);
}

QString CPixelLimit::sideRefusal(const QString &side)
{
    return QObject::tr("A side of %1 pixels is over the limit: a picture may be at most %2 pixels wide or high.")
        .arg(side)
        .arg(MaxSide);
}

bool CPixelLimit::allowsRecord(const CImageInfoFields &record, QString *why)
{
    // The order decides which size is reported when several are too large.
    const QSize sizes[] = {
        QSize(record.getDestWidth(), record.getDestHeight()),
        QSize(record.getSourceWidth(), record.getSourceHeight()),
        record.getCropRect().size(),
        record.getPreviewImageRect().size(),
        record.getCropWidgetRect().size(),
    };
    for (const QSize &size : sizes) {
        if (!allows(size)) {
            // On success *why is left untouched.
            if (why)
                *why = refusal(size);
            return false;
        }
    }
    return true;
}
