#include "render/CPhotoReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QObject>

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
} // namespace

bool CPhotoReader::isTruncatedJpeg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Cameras and editors may append a few bytes after the end-of-image marker; look for it near the end.
    const qint64 tailSize = qMin<qint64>(file.size(), 64 * 1024);
    file.seek(file.size() - tailSize);
    const QByteArray tail = file.read(tailSize);
    return !tail.contains(QByteArray("\xFF\xD9", 2));
}

QSize CPhotoReader::pixelSize(const QString &path)
{
    QImageReader reader(path);
    return reader.canRead() ? reader.size() : QSize();
}

QImage CPhotoReader::read(const QString &path, const QSize &decodeSize, QString *error)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        setError(error, QObject::tr("The photo \"%1\" does not exist any more.").arg(displayName(path)));
        return QImage();
    }
    QImageReader reader(path);
    if (!reader.canRead()) {
        setError(error, QObject::tr("The file \"%1\" is not a picture that can be opened.").arg(displayName(path)));
        return QImage();
    }
    if (reader.format() == "jpeg" && isTruncatedJpeg(path)) {
        setError(error, QObject::tr("The photo \"%1\" is damaged: the file is incomplete.").arg(displayName(path)));
        return QImage();
    }
    if (decodeSize.isValid() && !decodeSize.isEmpty())
        reader.setScaledSize(decodeSize);
    QImage image = reader.read();
    if (image.isNull())
        setError(error, QObject::tr("The photo \"%1\" could not be read: %2").arg(displayName(path), reader.errorString()));
    return image;
}
