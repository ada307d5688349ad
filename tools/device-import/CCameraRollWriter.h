#pragma once

#include <QString>
#include <QStringList>

// Copies photos into the data folder's "CameraRoll", where the application takes them in from.
class CCameraRollWriter
{
public:
    // The photos among the given files and folders (folders searched through), in a stable order.
    static QStringList findPhotos(const QStringList &sources);
    // The DCIM folders of mounted cameras and memory cards of the current user.
    static QStringList mountedCameraFolders();

    // Copies each photo under a name not yet taken in the camera roll. Returns the number copied; the names
    // of photos that could not be copied are added to failures.
    static int copyPhotos(const QStringList &photos, QStringList *failures);

private:
    static QString freeName(const QString &folder, const QString &fileName);
};
