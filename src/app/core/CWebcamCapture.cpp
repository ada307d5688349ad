/*
 * Takes one frame from a camera source and stores it as a JPEG, giving up at the first step that
 * fails. The result carries the outcome: an error text on failure, a path on success, and the
 * frame as soon as one was grabbed, even if saving it then fails.
 */
#include "app/core/CWebcamCapture.h"

#include "app/core/CFrameSource.h"
#include "storage/CWriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QObject>
#include <QSaveFile>

QString CWebcamCapture::photoFileName(const QDateTime &when)
{
    return QStringLiteral("WebCam-%1Image.jpg").arg(when.toSecsSinceEpoch());
}

CWebcamCapture::Photo CWebcamCapture::takePhoto(CFrameSource *source, const QString &folder, const QDateTime &when)
{
    Photo photo;
    if (!source || !source->isOpen()) {
        photo.error = QObject::tr("Camera not available");
        return photo;
    }
    QString reason;
    photo.frame = source->grabFrame(&reason);
    if (photo.frame.isNull()) {
        photo.error = QObject::tr("No photo was taken: %1").arg(reason);
        return photo;
    }
    // Only the last level is made: the data folder itself exists from start-up on, and a missing one means
    // something is wrong that a new empty tree would hide.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        photo.error = QObject::tr("The photo could not be saved: the folder \"%1\" cannot be created.")
                          .arg(QDir::toNativeSeparators(folder));
        return photo;
    }
    const QString path = folder + QLatin1Char('/') + photoFileName(when);
    QSaveFile file(path);
    QImageWriter writer(&file, "jpg");
    writer.setQuality(100);
    // The order matters: the writer needs the open file, and only commit() puts the finished photo
    // under its final name. Returning before that discards the temporary data.
    if (!file.open(QIODevice::WriteOnly) || !writer.write(photo.frame) || !file.commit()) {
        const QString why = CWriteFailure::reason(writer, file);
        photo.error = QObject::tr("The photo could not be saved to \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
        return photo;
    }
    // Set only after the commit, because isSaved() looks at nothing but the path.
    photo.path = path;
    return photo;
}
