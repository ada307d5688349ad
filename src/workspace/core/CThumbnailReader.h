#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Reads the small pictures the workspace shows: a thumbnail whose longer side is 200 pixels, decoded straight
// at that size (a JPEG is then decoded at a reduced scale, never in full), and many of them at once on every
// core, handed out in their list order. A file that is missing or not a picture gives a null picture and a
// sentence saying why; it never stops the others.
class CThumbnailReader
{
public:
    static constexpr int LongSide = 200;

    // One file's outcome: the picture, or a null picture with the reason. exists is false when the file was
    // gone by the time it was to be read.
    struct Result {
        QImage image;
        QString error;
        bool exists = true;
    };

    // The size a picture of the given size is read at: the longer side becomes longSide, the other is scaled
    // in proportion and truncated; a square gives longSide both ways. Invalid for an invalid size.
    static QSize scaledSize(const QSize &ownSize, int longSide = LongSide);
    // The file read at scaledSize of its own size.
    static Result read(const QString &path, int longSide = LongSide);
    // The photo's thumbnail: its thumbnail file when that reads, else the photo itself read small.
    static Result readThumbnail(const QString &thumbnailPath, const QString &photoPath);
    // The picture shown in place of a photo that cannot be read: a grey field with a cross.
    static QImage placeholder();

    // Runs work(0) ... work(count - 1) on a reading pool of its own, all cores at once, and calls deliver(i,
    // result) on the calling thread in index order as soon as result i and those before it are ready. Stops
    // early, without further deliveries, once cancelled() says so (checked before each delivery).
    static void mapInOrder(int count, const std::function<Result(int)> &work,
                           const std::function<void(int, const Result &)> &deliver,
                           const std::function<bool()> &cancelled = {});
};
