#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

class CFrameSource;

// Takes one photo from a camera and keeps it as a JPEG file in the data folder's "webcam" folder.
class CWebcamCapture
{
public:
    struct Photo {
        QString path;   // the written file; empty when no photo was kept
        QImage frame;   // the picture taken; null when the camera gave none
        QString error;  // why no photo was kept
        bool isSaved() const { return !path.isEmpty(); }
    };

    // Grabs one frame and writes it at full JPEG quality. A camera without a picture, a folder that cannot
    // be made or a failed write keeps no file at all (never a blank or half-written photo) and says why.
    static Photo takePhoto(CFrameSource *source, const QString &folder, const QDateTime &when = QDateTime::currentDateTimeUtc());
    // "WebCam-<seconds since 1970 UTC>Image.jpg".
    static QString photoFileName(const QDateTime &when);
};
