#include "render/CPhotoReader.h"

#include "render/CJpegExtent.h"

#include <QColorSpace>
#include <QTransform>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QObject>

#include <mutex>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// The widest pixel a decoder produces: 16 bits per channel with alpha.
constexpr qint64 MaxBytesPerPixel = 8;
} // namespace

namespace {
// Raised as the program starts, so pictures decoded outside this reader (a QPixmap of a file, a watermark
// picture) get the same limit as photos.
const bool largePhotosAllowed = [] {
    CPhotoReader::allowLargePhotos();
    return true;
}();
} // namespace

void CPhotoReader::allowLargePhotos()
{
    // Qt's default limit (128 MB) refuses anything above about 33 megapixels. Our own pixel bound now guards
    // against files that claim absurd sizes, so the decoder may allocate what the largest allowed photo needs.
    static std::once_flag once;
    std::call_once(once, [] {
        const int megabytes = int(MaxPixels * MaxBytesPerPixel / (1024 * 1024)) + 1;
        const int current = QImageReader::allocationLimit();
        if (current != 0 && current < megabytes)
            QImageReader::setAllocationLimit(megabytes);
    });
}

void CPhotoReader::prepare(QImageReader &reader)
{
    allowLargePhotos();
    reader.setAutoTransform(true);
}

bool CPhotoReader::turnsSideways(QImageReader &reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

bool CPhotoReader::isTruncatedJpeg(const QString &path)
{
    return CJpegExtent::measureFile(path).picture == CJpegExtent::Picture::CutShort;
}

bool CPhotoReader::isTruncatedJpegData(const QByteArray &bytes)
{
    return CJpegExtent::measureBytes(bytes).picture == CJpegExtent::Picture::CutShort;
}

void CPhotoReader::orient(QImage *image, QImageIOHandler::Transformations orientation)
{
    if (!image || image->isNull() || orientation == QImageIOHandler::TransformationNone)
        return;
    const QColorSpace space = image->colorSpace();
    // The order of the EXIF orientations: mirror first, then the quarter turn clockwise.
    if (orientation & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        *image = image->mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
                                 orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        *image = image->transformed(QTransform().rotate(90), Qt::FastTransformation);
    if (space.isValid())
        image->setColorSpace(space);
}

bool CPhotoReader::isRegularFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString CPhotoReader::notAFileReason(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isFile())
        return QString();
    if (info.isDir())
        return QObject::tr("\"%1\" is a folder, not a picture file.").arg(displayName(path));
    return QObject::tr("\"%1\" is not a regular file (a device or a pipe) and is not opened.").arg(displayName(path));
}

QSize CPhotoReader::pixelSize(const QString &path)
{
    if (!isRegularFile(path))
        return QSize();
    QImageReader reader(path);
    prepare(reader);
    if (!reader.canRead())
        return QSize();
    const QSize size = reader.size();
    return size.isValid() && turnsSideways(reader) ? size.transposed() : size;
}

QImage CPhotoReader::read(const QString &path, const QSize &decodeSize, QString *error)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        setError(error, QObject::tr("The photo \"%1\" does not exist any more.").arg(displayName(path)));
        return QImage();
    }
    if (!isRegularFile(path)) {
        setError(error, notAFileReason(path));
        return QImage();
    }
    QImageReader reader(path);
    prepare(reader);
    if (!reader.canRead()) {
        setError(error, QObject::tr("The file \"%1\" is not a picture that can be opened.").arg(displayName(path)));
        return QImage();
    }
    if (reader.format() == "jpeg" && isTruncatedJpeg(path)) {
        setError(error, QObject::tr("The photo \"%1\" is damaged: the file is incomplete.").arg(displayName(path)));
        return QImage();
    }
    const QSize fileSize = reader.size();
    if (fileSize.isValid() && qint64(fileSize.width()) * fileSize.height() > MaxPixels) {
        setError(error, QObject::tr("The photo \"%1\" is too large to open: %2 x %3 pixels, more than the %4 "
                                    "megapixels a photo may have.")
                            .arg(displayName(path))
                            .arg(fileSize.width())
                            .arg(fileSize.height())
                            .arg(MaxPixels / 1'000'000));
        return QImage();
    }
    // The decoder scales before it turns the picture, so it is given the size in the file's own orientation.
    if (decodeSize.isValid() && !decodeSize.isEmpty())
        reader.setScaledSize(turnsSideways(reader) ? decodeSize.transposed() : decodeSize);
    // The file's orientation is applied here rather than by the reader: the reader's quarter turn makes a new
    // picture without the colour profile, and a portrait photo would lose its colours.
    const QImageIOHandler::Transformations orientation = reader.transformation();
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull()) {
        setError(error, QObject::tr("The photo \"%1\" could not be read: %2").arg(displayName(path), reader.errorString()));
        return image;
    }
    // Bytes in the profile's place that are no profile are dropped: written out again they would make the
    // exported file one that other programs (exiv2 among them) refuse.
    if (!image.colorSpace().isValid() && !image.colorSpace().iccProfile().isEmpty())
        image.setColorSpace(QColorSpace());
    orient(&image, orientation);
    return image;
}
