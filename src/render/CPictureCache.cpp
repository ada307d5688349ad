/*
 * Serves each request through one lookup: a key names the file's state on disk and the way the
 * picture is prepared, and a hit returns at once. On a miss the caller's function makes the
 * picture with the lock released, and the result is stored only if it is not null. A failure is
 * therefore not remembered and is tried again at the next request. One store for the whole
 * process, guarded by its own mutex, holds the pictures.
 */
#include "render/CPictureCache.h"

#include "render/CImageAdjustments.h"
#include "render/CPhotoReader.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>

namespace {
// Enough for a few full-size logos and patterns; a picture larger than this is simply not kept.
constexpr int cacheLimitKiB = 192 * 1024;

// The pictures are touched only with the mutex held, lookups included: QCache reorders its entries
// even when one is merely read.
struct Store
{
    QMutex mutex;
    QCache<QString, QImage> pictures{cacheLimitKiB};
};

Store &store()
{
    static Store instance;
    return instance;
}

// QCache adds these costs up against cacheLimitKiB: a 4000 x 3000 picture at 4 bytes a pixel costs
// 46875, so four of them fit. The floor of 1 keeps a tiny picture from counting as free.
int costOf(const QImage &image)
{
    return int(qMax<qint64>(1, image.sizeInBytes() / 1024));
}
} // namespace

QImage CPictureCache::decodeAtSize(const QString &path, const SizeRule &sizeFor)
{
    if (!CPhotoReader::isRegularFile(path))
        return QImage();
    QImageReader reader(path);
    if (!reader.canRead())
        return QImage();
    QSize ownSize = reader.size();
    if (!ownSize.isValid()) {
        // A format that does not tell its size up front: decode in full and scale afterwards.
        const QImage full = reader.read();
        const QSize target = full.isNull() ? QSize() : sizeFor(full.size());
        if (target.isEmpty())
            return QImage();
        return target == full.size() ? full : full.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QSize target = sizeFor(ownSize);
    if (target.isEmpty())
        return QImage();
    if (target != ownSize)
        reader.setScaledSize(target);
    return reader.read();
}

QImage CPictureCache::cached(const QString &path, const QString &how, const std::function<QImage()> &make)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return QImage();
    const QString key = path + QLatin1Char('\n') + QString::number(file.lastModified().toMSecsSinceEpoch())
        + QLatin1Char('\n') + QString::number(file.size()) + QLatin1Char('\n') + how;
    Store &cache = store();
    {
        QMutexLocker lock(&cache.mutex);
        // The picture is copied out while the lock is held: the pointer belongs to the cache, and
        // another thread's insert or clear could delete what it points to.
        if (const QImage *known = cache.pictures.object(key))
            return *known;
    }
    // Decoded without the lock: two threads asking for the same new picture both decode it, which is
    // cheaper than making every render wait for one slow decode.
    const QImage picture = make();
    if (!picture.isNull()) {
        QMutexLocker lock(&cache.mutex);
        // QCache takes ownership of the new picture and deletes it at once when it costs more than
        // the limit, so the local one is what gets returned.
        cache.pictures.insert(key, new QImage(picture), costOf(picture));
    }
    return picture;
}

QImage CPictureCache::watermarkPicture(const QString &path, int extraWidth, int extraHeight, int brightness,
                                       int contrast)
{
    const QString how = QStringLiteral("watermark %1 %2 %3 %4").arg(extraWidth).arg(extraHeight).arg(brightness).arg(contrast);
    return cached(path, how, [&] {
        QImage picture = decodeAtSize(path, [&](const QSize &own) {
            return QSize(own.width() + extraWidth, own.height() + extraHeight);
        });
        if (picture.isNull())
            return picture;
        picture = CImageAdjustments::changeBrightness(picture, brightness);
        picture = CImageAdjustments::changeContrast(picture, CImageAdjustments::watermarkContrastValue(contrast));
        return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
    });
}

QImage CPictureCache::scaledPicture(const QString &path, int percent)
{
    return cached(path, QStringLiteral("scaled %1").arg(percent), [&] {
        // Both sides follow the percentage, so a pattern keeps its proportions.
        return decodeAtSize(path, [&](const QSize &own) {
            // Whole-number division drops the fraction: 50 percent of 101 gives 50, and of 1 gives
            // 0, which makes the size empty and the result null.
            return QSize(percent * own.width() / 100, percent * own.height() / 100);
        });
    });
}

QImage CPictureCache::photoPicture(const QString &path, const QString &settings, const std::function<QImage()> &make)
{
    return cached(path, QStringLiteral("photo ") + settings, make);
}

void CPictureCache::clear()
{
    Store &cache = store();
    QMutexLocker lock(&cache.mutex);
    cache.pictures.clear();
}
