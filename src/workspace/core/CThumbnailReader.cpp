#include "workspace/core/CThumbnailReader.h"

#include "render/CPhotoReader.h"

#include <QFileInfo>
#include <QPainter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>
#include <vector>

QSize CThumbnailReader::scaledSize(const QSize &ownSize, int longSide)
{
    if (!ownSize.isValid() || ownSize.isEmpty())
        return QSize();
    const int w = ownSize.width();
    const int h = ownSize.height();
    if (w > h)
        return QSize(longSide, int(double(longSide) / w * h));
    if (w < h)
        return QSize(int(double(longSide) / h * w), longSide);
    return QSize(longSide, longSide);
}

CThumbnailReader::Result CThumbnailReader::read(const QString &path, int longSide)
{
    Result result;
    if (!QFileInfo(path).isFile()) {
        result.exists = QFileInfo::exists(path);
        result.error = result.exists
            ? CPhotoReader::notAFileReason(path)
            : QObject::tr("The photo \"%1\" does not exist any more.").arg(QFileInfo(path).fileName());
        return result;
    }
    QSize size = scaledSize(CPhotoReader::pixelSize(path), longSide);
    // A size of zero (a picture one pixel high and very wide) cannot be decoded at: read it as it is.
    if (size.isEmpty())
        size = QSize();
    result.image = CPhotoReader::read(path, size, &result.error);
    if (!result.image.isNull())
        result.error.clear();
    result.exists = QFileInfo::exists(path);
    return result;
}

CThumbnailReader::Result CThumbnailReader::readThumbnail(const QString &thumbnailPath, const QString &photoPath)
{
    if (!thumbnailPath.isEmpty()) {
        QString error;
        const QImage stored = CPhotoReader::read(thumbnailPath, QSize(), &error);
        if (!stored.isNull())
            return Result{stored, QString(), true};
    }
    return read(photoPath);
}

QImage CThumbnailReader::placeholder()
{
    QImage picture(LongSide, LongSide * 3 / 4, QImage::Format_RGB32);
    picture.fill(QColor(96, 96, 96));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(160, 160, 160), 6));
    const QRect inner = picture.rect().adjusted(60, 35, -60, -35);
    painter.drawRect(inner);
    painter.drawLine(inner.topLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomLeft());
    return picture;
}

namespace {
// The readings run on a pool of their own: the loader thread waits for them one by one, and the global pool
// may be filled by tasks (an import, renders) that take a while.
QThreadPool *readingPool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool; // kept to the end: a cancelled reading may still be finishing at exit
        made->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        return made;
    }();
    return pool;
}

thread_local bool insideReading = false;
} // namespace

void CThumbnailReader::mapInOrder(int count, const std::function<Result(int)> &work,
                                  const std::function<void(int, const Result &)> &deliver,
                                  const std::function<bool()> &cancelled)
{
    if (count <= 0)
        return;
    // A reading that lists thumbnails itself is read in order on its own thread: waiting on the reading
    // pool from inside it could wait for work queued behind itself.
    if (insideReading) {
        for (int i = 0; i < count && !(cancelled && cancelled()); ++i)
            deliver(i, work(i));
        return;
    }
    std::vector<int> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 0);
    QFuture<Result> future = QtConcurrent::mapped(readingPool(), indexes, [&work](int i) {
        insideReading = true;
        Result result = work(i);
        insideReading = false;
        return result;
    });
    for (int i = 0; i < count; ++i) {
        if (cancelled && cancelled()) {
            future.cancel();
            break;
        }
        // Waits for this one only; the pool keeps reading the ones after it meanwhile.
        deliver(i, future.resultAt(i));
    }
    future.waitForFinished();
}
