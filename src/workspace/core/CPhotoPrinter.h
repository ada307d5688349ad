#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CImageInfo;
class QPagedPaintDevice;
class QPainter;

// Prints photos one per page, each rendered with all its edits as the export writes it (rotation, flips,
// resize, effect, frame and watermarks) and fitted to the printable page, centred. Works on any paged device
// (a printer, a PDF writer). Only one photo is decoded at a time, so memory stays the same however many pages
// are printed.
class CPhotoPrinter
{
public:
    struct Photo {
        QString path;
        // A copy of the photo's record taken when printing starts, so the printout shows the edits as
        // they were then even when the user goes on editing while the pages are made.
        std::shared_ptr<const CImageInfo> record;
    };

    struct Result {
        int pagesPrinted = 0;
        bool cancelled = false;
        bool deviceFailed = false;
        // One sentence per photo that was left out, and for a device that could not be started.
        QStringList problems;
    };

    // Called before each photo with the number of photos handled so far, and once at the end with the
    // total; returning false stops before the next page.
    using Progress = std::function<bool(int handled)>;

    // Prints the photos in list order. A photo that cannot be read (moved or deleted since it was selected,
    // damaged) is left out with a sentence in Result::problems rather than wasting a blank sheet. When no
    // photo can be printed the device is never started, so no empty document is made.
    static Result print(QPagedPaintDevice *device, const QList<Photo> &photos, const Progress &progress = {});

    // The rectangle of a picture fitted into the page keeping its aspect ratio, centred (offsets truncated).
    static QRect pictureRect(const QSize &pictureSize, const QSize &pageSize);
    // Draws the picture fitted and centred on a page of the given size (in device pixels).
    static void paintPicture(QPainter *painter, const QImage &picture, const QSize &pageSize);
};
