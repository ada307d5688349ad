#include "workspace/core/CPhotoPrinter.h"

#include "model/CImageInfo.h"
#include "render/CRenderPipeline.h"

#include <QObject>
#include <QPagedPaintDevice>
#include <QPainter>

QRect CPhotoPrinter::pictureRect(const QSize &pictureSize, const QSize &pageSize)
{
    if (pictureSize.isEmpty() || pageSize.isEmpty())
        return QRect();
    const QSize fitted = pictureSize.scaled(pageSize, Qt::KeepAspectRatio);
    return QRect(QPoint((pageSize.width() - fitted.width()) / 2, (pageSize.height() - fitted.height()) / 2), fitted);
}

void CPhotoPrinter::paintPicture(QPainter *painter, const QImage &picture, const QSize &pageSize)
{
    const QRect target = pictureRect(picture.size(), pageSize);
    if (!painter || target.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture larger than its place is scaled down here, with the smooth filter, so the page holds no
    // more pixels than it can show; a smaller one is drawn into its place and the device scales it, which
    // keeps a 1200 dpi page from holding a blown-up copy of the photo.
    if (picture.width() > target.width() || picture.height() > target.height())
        painter->drawImage(target.topLeft(), picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        painter->drawImage(target, picture);
    painter->restore();
}

CPhotoPrinter::Result CPhotoPrinter::print(QPagedPaintDevice *device, const QList<Photo> &photos, const Progress &progress)
{
    Result result;
    if (!device || photos.isEmpty())
        return result;
    QPainter painter;
    for (int i = 0; i < photos.size(); ++i) {
        if (progress && !progress(i)) {
            result.cancelled = true;
            break;
        }
        QString error;
        const QImage picture = CRenderPipeline::renderForPrint(photos.at(i).record.get(), photos.at(i).path, &error);
        if (picture.isNull()) {
            result.problems << error;
            continue;
        }
        if (!painter.isActive()) {
            if (!painter.begin(device)) {
                result.deviceFailed = true;
                result.problems << QObject::tr("The printer could not be started.");
                return result;
            }
        } else if (!device->newPage()) {
            result.deviceFailed = true;
            result.problems << QObject::tr("The printer could not start a new page.");
            break;
        }
        // The page size is read per page: every photo gets the whole printable page.
        paintPicture(&painter, picture, QSize(device->width(), device->height()));
        ++result.pagesPrinted;
    }
    if (painter.isActive() && !painter.end()) {
        result.deviceFailed = true;
        result.problems << QObject::tr("The printout could not be finished.");
    }
    if (progress && !result.cancelled)
        progress(photos.size());
    return result;
}
