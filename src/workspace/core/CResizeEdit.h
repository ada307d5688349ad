#pragma once

#include <QSize>
#include <QString>

class CImageInfoFields;

// What the resize panel asks for: its sizes, preset (PublishingMode), output resolution choice (Dpi) and
// the percent, as plain values.
struct CResizeRequest {
    QSize sourceSize;
    QSize destSize;
    int publishingMode = 0;
    int dpiMode = 0;
    bool percentFlag = false;
    int percent = 0;
    // "Lock Image Aspect Ratio": a size given for all photos sets one side of each, the other follows it.
    bool keepProportions = false;
};

// The resize settings a resize apply or restore stores in a photo's record. Records only: the rendering
// pipeline applies the resize whenever a picture is made.
//
// Targets computed per photo are rounded to the nearest pixel (halves away from zero) rather than
// truncated, so a photo keeps its aspect ratio as closely as whole pixels allow; every side is at least
// one pixel.
class CResizeEdit
{
public:
    // The panel's sizes as they are: the current photo (scope 0) or the photos of the same size (scope 1).
    // The caller has checked the size against CPixelLimit.
    static void applyAsGiven(CImageInfoFields &record, const CResizeRequest &request, int scope);
    // All photos: each photo's own target from the request, by the output resolution choice first, else the
    // percent, else the panel's size (turned for a photo shown upright when the panel's photo is shown lying,
    // and the other way round, so a turned photo keeps its turn). With keepProportions only the panel's width
    // is taken, for the photo's matching side (its height when the two photos lie differently); the other
    // side keeps the photo's own proportions. Returns the target stored; when it cannot be worked out (the
    // file has no readable size or resolution, the percent is not positive, the resolution choice is
    // unknown) or is larger than CPixelLimit allows, the record is left as it was, the size is invalid and
    // *error says why.
    static QSize applyToAllPhotos(CImageInfoFields &record, const QString &path, const CResizeRequest &request,
                                  QString *error = nullptr);
    // Back to no resize, the output resolution choice kept: scope 1 to the given size, the others to the
    // photo's own size. Returns the size stored.
    static QSize restore(CImageInfoFields &record, const QString &path, const QSize &size, int scope);

    // The photo's size at a percent of itself; invalid when the size is unknown or the percent not positive.
    static QSize percentOf(const QSize &own, int percent);
    // The pixel size that prints as large at the resolution choice as the file does at its own logical
    // resolution; invalid when that resolution is unknown (0) or the choice is not one of 1 to 4.
    static QSize atResolution(const QSize &filePixels, int logicalDpi, int dpiMode);
    // The file's horizontal logical resolution in dots per inch; 0 when the file cannot be read.
    static int fileLogicalDpiX(const QString &path);
    // The photo's own size as shown, turned with the record's rotation: the record's when it is known, else
    // the file's.
    static QSize ownSize(const CImageInfoFields &record, const QString &path);
    // The file's pixel size turned with the record's rotation.
    static QSize orientedFileSize(const CImageInfoFields &record, const QString &path);

private:
    static int scaled(int value, qint64 numerator, qint64 denominator);
};
