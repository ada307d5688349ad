/*
 * Runs the cheap tests first and the costly one last: file kind, readable format, JPEG structure,
 * pixel count, then a full decode. The first test that fails supplies the sentence, and an empty
 * string means all of them passed.
 */
#include "panels/core/CPictureCheck.h"

#include "render/CPhotoReader.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QObject>

QString CPictureCheck::whyUnusable(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (!CPhotoReader::isRegularFile(path)) {
        const QString notAFile = CPhotoReader::notAFileReason(path);
        // An empty reason is taken to mean that nothing exists at the path.
        return notAFile.isEmpty() ? QObject::tr("The picture \"%1\" does not exist.").arg(path) : notAFile;
    }
    CPhotoReader::allowLargePhotos();
    QImageReader reader(path);
    if (!reader.canRead())
        return QObject::tr("\"%1\" is not a picture the program can read.").arg(name);
    // The JPEG decoder fills what is missing with grey instead of failing: the picture's own structure tells.
    if (reader.format() == "jpeg" && CPhotoReader::isTruncatedJpeg(path))
        return QObject::tr("\"%1\" cannot be used: the file is incomplete, it ends before the picture does.").arg(name);
    const QSize size = reader.size();
    // Widened to 64 bits before multiplying, since 50000 x 50000 is 2,500,000,000, more than an
    // int holds. A format that reports no size up front skips this test and is left to the decode.
    if (size.isValid() && qint64(size.width()) * size.height() > CPhotoReader::MaxPixels)
        return QObject::tr("\"%1\" cannot be used: at %2 x %3 pixels it is larger than the %4 megapixels a picture "
                           "may have.")
            .arg(name)
            .arg(size.width())
            .arg(size.height())
            .arg(CPhotoReader::MaxPixels / 1'000'000);
    const QImage picture = reader.read();
    if (picture.isNull())
        return QObject::tr("\"%1\" cannot be used: the picture in it is damaged or incomplete (%2).")
            .arg(name, reader.errorString());
    return QString();
}
