#include "render/CCropWriter.h"

#include "model/CImageInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QObject>
#include <QSaveFile>

namespace {
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

QString CCropWriter::backupPathFor(const QString &photoPath)
{
    const QFileInfo info(photoPath);
    return info.path() + QLatin1String("/Crop") + info.fileName();
}

bool CCropWriter::ensureBackup(const QString &photoPath, QString *error)
{
    const QString backup = backupPathFor(photoPath);
    const QString name = QFileInfo(photoPath).fileName();
    if (!QFileInfo::exists(backup)) {
        if (!QFile::copy(photoPath, backup))
            return fail(error, QObject::tr("No backup copy of \"%1\" could be made, so the photo was not cropped.").arg(name));
        if (QFileInfo(backup).size() != QFileInfo(photoPath).size()) {
            QFile::remove(backup);
            return fail(error, QObject::tr("The backup copy of \"%1\" is incomplete, so the photo was not cropped.").arg(name));
        }
    }
    if (!QImageReader(backup).canRead())
        return fail(error, QObject::tr("The backup copy of \"%1\" cannot be read, so the photo was not cropped.").arg(name));
    return true;
}

QRect CCropWriter::mapToImage(const QRect &cropRect, const QSize &previewSize, const QSize &imageSize)
{
    if (previewSize.isEmpty() || imageSize.isEmpty())
        return QRect();
    const double sx = double(imageSize.width()) / previewSize.width();
    const double sy = double(imageSize.height()) / previewSize.height();
    const int left = qRound(cropRect.left() * sx);
    const int top = qRound(cropRect.top() * sy);
    const int right = qRound((cropRect.left() + cropRect.width()) * sx);
    const int bottom = qRound((cropRect.top() + cropRect.height()) * sy);
    return QRect(left, top, right - left, bottom - top).intersected(QRect(QPoint(0, 0), imageSize));
}

bool CCropWriter::writeImageAtomically(const QImage &image, const QString &path, QString *error, int quality)
{
    const QString name = QFileInfo(path).fileName();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, file.errorString()));
    QImageWriter writer(&file, QFileInfo(path).suffix().toLower().toLatin1());
    writer.setQuality(quality);
    if (!writer.write(image)) {
        file.cancelWriting();
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, writer.errorString()));
    }
    if (!file.commit())
        return fail(error, QObject::tr("\"%1\" cannot be written: %2").arg(name, file.errorString()));
    return true;
}

bool CCropWriter::cropAndSaveImage(CImageInfo *info, QImage *image, QString *error)
{
    if (!info || !image || image->isNull())
        return fail(error, QObject::tr("There is no picture to crop."));
    if (!info->getIsImageCropped())
        return true;
    const QRect band = info->getCropRect().normalized();
    const QRect cut = mapToImage(band, info->getPreviewImageRect().size(), image->size());
    if (band.isEmpty() || cut.isEmpty()) {
        info->setIsImageCropped(false);
        return fail(error, QObject::tr("The crop area is empty, so the photo was not cropped."));
    }
    const QString path = info->getFilePath();
    if (!ensureBackup(path, error) ) {
        info->setIsImageCropped(false);
        return false;
    }
    const QImage cropped = image->copy(cut);
    if (!writeImageAtomically(cropped, path, error)) {
        info->setIsImageCropped(false);
        return false;
    }
    *image = cropped;
    return true;
}
