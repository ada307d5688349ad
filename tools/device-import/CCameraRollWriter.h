#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finds the photos of a camera or card and copies them into the data folder's "CameraRoll", where the
// application takes them in from.
class CCameraRollWriter
{
public:
    // A file of the batch that is not copied, with the reason for the user.
    struct Left
    {
        QString path;
        QString reason;
    };

    struct Batch
    {
        QStringList photos; // in a stable order
        QList<Left> left;
    };

    // The photos among the given files and folders. Folders are searched through without following links
    // to folders; hidden entries are passed over. Every other entry is named in left: files that are no
    // photo (CPhotoFileTypes), and photos that are empty, unreadable, links that lead nowhere (a loop) or
    // whose names hold a line break.
    static Batch findPhotos(const QStringList &sources);
    // The DCIM folders of mounted cameras and memory cards of the current user.
    static QStringList mountedCameraFolders();

    // Copies each photo into the camera roll under its own name, or "<name>-<n>.<suffix>" when that is
    // taken. A name is claimed only by putting the whole copy there in one step that fails when the name
    // exists, so two programs copying at once never overwrite each other and the application never sees
    // half a photo. Returns the number copied; photos that could not be copied are added to failures.
    static int copyPhotos(const QStringList &photos, QList<Left> *failures);

    // A path as it can be shown on one line: control characters (a line break in a name) are written as
    // escapes.
    static QString printable(const QString &path);
};
