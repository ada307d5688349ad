#include "workspace/core/CResizeEdit.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"
#include "render/CPixelLimit.h"
#include "render/CRenderPipeline.h"
#include "workspace/core/CEditScope.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QObject>

#include <limits>

namespace {
// One picture is wider than high and the other higher than wide.
bool otherShape(const QSize &a, const QSize &b)
{
    return (a.width() > a.height() && b.height() > b.width()) || (a.height() > a.width() && b.width() > b.height());
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

void storeSizes(CImageInfoFields &record, const QSize &source, const QSize &dest)
{
    record.setSourceWidth(source.width());
    record.setSourceHeight(source.height());
    record.setDestWidth(dest.width());
    record.setDestHeight(dest.height());
}
} // namespace

int CResizeEdit::scaled(int value, qint64 numerator, qint64 denominator)
{
    // Rounded to the nearest whole pixel, halves up: value, numerator and denominator are all positive here.
    const qint64 result = (qint64(value) * numerator * 2 + denominator) / (denominator * 2);
    return int(qBound<qint64>(1, result, qint64(std::numeric_limits<int>::max())));
}

QSize CResizeEdit::percentOf(const QSize &own, int percent)
{
    if (own.isEmpty() || percent <= 0)
        return QSize();
    return QSize(scaled(own.width(), percent, 100), scaled(own.height(), percent, 100));
}

QSize CResizeEdit::atResolution(const QSize &filePixels, int logicalDpi, int dpiMode)
{
    const int dotsPerInch = CRenderPipeline::dotsPerInchFor(dpiMode);
    if (filePixels.isEmpty() || logicalDpi <= 0 || dotsPerInch == 0)
        return QSize();
    return QSize(scaled(filePixels.width(), dotsPerInch, logicalDpi), scaled(filePixels.height(), dotsPerInch, logicalDpi));
}

int CResizeEdit::fileLogicalDpiX(const QString &path)
{
    if (!CPhotoReader::isRegularFile(path))
        return 0;
    QImageReader reader(path);
    if (!reader.canRead())
        return 0;
    // Only the resolution is wanted. A JPEG carries it through a decode at an eighth of its size, which is
    // much quicker; other formats scale it with the picture, so they are decoded whole.
    const QSize size = reader.size();
    if (reader.format() == "jpeg" && size.isValid())
        reader.setScaledSize(QSize(qMax(1, size.width() / 8), qMax(1, size.height() / 8)));
    const QImage image = reader.read();
    return image.isNull() ? 0 : image.logicalDpiX();
}

QSize CResizeEdit::ownSize(const CImageInfoFields &record, const QString &path)
{
    if (record.getImageWidth() > 0 && record.getImageHeight() > 0)
        return record.orientedSize();
    return orientedFileSize(record, path);
}

QSize CResizeEdit::orientedFileSize(const CImageInfoFields &record, const QString &path)
{
    const QSize file = CEditScope::fileSize(path);
    return CImageInfoFields::isQuarterTurn(record.getRotateAngle()) ? file.transposed() : file;
}

void CResizeEdit::applyAsGiven(CImageInfoFields &record, const CResizeRequest &request, int scope)
{
    storeSizes(record, request.sourceSize, request.destSize);
    record.setPublishingMode(request.publishingMode);
    record.setResizeSetting(scope);
    record.setDpiMode(request.dpiMode);
    // A saved project keeps the resize only while this says it is there.
    record.setIsResizeApplied(true);
}

QSize CResizeEdit::applyToAllPhotos(CImageInfoFields &record, const QString &path, const CResizeRequest &request,
                                     QString *error)
{
    const QString name = QFileInfo(path).fileName();
    const QSize own = ownSize(record, path);
    QSize source = own;
    QSize target;
    if (request.dpiMode == 0 && !request.percentFlag && request.keepProportions) {
        const int typed = request.destSize.width();
        if (own.isEmpty() || typed <= 0) {
            setError(error, QObject::tr("\"%1\" was not resized: its size could not be read.").arg(name));
            return QSize();
        }
        // The width typed for the panel's photo is this photo's width, or its height when one of the two is
        // shown lying and the other upright; the other side follows this photo's own proportions.
        target = otherShape(request.sourceSize, own) ? QSize(scaled(typed, own.width(), own.height()), typed)
                                                     : QSize(typed, scaled(typed, own.height(), own.width()));
    } else if (request.dpiMode == 0 && !request.percentFlag) {
        const bool turnBack = otherShape(request.sourceSize, own);
        source = turnBack ? request.sourceSize.transposed() : request.sourceSize;
        target = turnBack ? request.destSize.transposed() : request.destSize;
    } else if (request.dpiMode == 0) {
        if (own.isEmpty()) {
            setError(error, QObject::tr("\"%1\" was not resized: its size could not be read.").arg(name));
            return QSize();
        }
        target = percentOf(own, request.percent);
        if (!target.isValid()) {
            setError(error, QObject::tr("\"%1\" was not resized: a size of %2 percent cannot be made of it.")
                                .arg(name).arg(request.percent));
            return QSize();
        }
    } else {
        if (CRenderPipeline::dotsPerInchFor(request.dpiMode) == 0) {
            setError(error, QObject::tr("\"%1\" was not resized: the output resolution is unknown.").arg(name));
            return QSize();
        }
        target = atResolution(orientedFileSize(record, path), fileLogicalDpiX(path), request.dpiMode);
        if (!target.isValid()) {
            setError(error, QObject::tr("\"%1\" was not resized: its size and resolution could not be read.").arg(name));
            return QSize();
        }
    }
    if (!CPixelLimit::allows(target)) {
        setError(error, QObject::tr("\"%1\" was not resized: %2").arg(name, CPixelLimit::refusal(target)));
        return QSize();
    }
    storeSizes(record, source, target);
    // A percent resize keeps the resolution choice made before; every other kind stores its own.
    if (request.dpiMode != 0 || !request.percentFlag)
        record.setDpiMode(request.dpiMode);
    record.setPublishingMode(request.publishingMode);
    record.setResizeSetting(CEditScope::AllPhotos);
    record.setIsResizeApplied(true);
    return target;
}

QSize CResizeEdit::restore(CImageInfoFields &record, const QString &path, const QSize &size, int scope)
{
    const QSize restored = scope == CEditScope::SameSize ? size : ownSize(record, path);
    storeSizes(record, restored, restored);
    record.setPublishingMode(0);
    record.setResizeSetting(scope);
    record.setIsResizeApplied(false);
    return restored;
}
