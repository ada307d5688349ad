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
        // A photo (or a folder that may hold some) that stays only on the card: unreadable, a name that
        // cannot be passed on, a copy that failed. Files that are no photo, empty files and links are not.
        bool photoStays = false;
    };

    // Whether a source named by the user that is itself a link is followed. Links found inside the folders
    // searched never are.
    enum SourceLinks { FollowSourceLinks, LeaveSourceLinks };

    struct Batch
    {
        QStringList photos; // in a stable order
        QList<Left> left;
    };

    // The photos among the given files and folders. Folders are searched through; hidden entries are passed
    // over. A link found in them, to a file or a folder, is never followed: a card copies only what is on it,
    // never a file elsewhere a link points to (nor one of its own twice). Every other entry is named in left:
    // links, files that are no photo (CPhotoFileTypes), and photos that are empty, unreadable or whose names
    // hold a line break. A source that is a link is followed or left as sourceLinks says.
    static Batch findPhotos(const QStringList &sources, SourceLinks sourceLinks = FollowSourceLinks);
    // The DCIM folders of mounted cameras and memory cards of the current user (a DCIM that is a link
    // included: the card chose it, so findPhotos is to leave it with LeaveSourceLinks).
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
