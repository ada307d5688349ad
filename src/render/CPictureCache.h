#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// The decoded pictures of watermark files and frame patterns, kept between renders. A picture is known by
// its path, the file's modification time and size, and how it was prepared, so a file replaced on disk is
// read afresh while an unchanged one is decoded and scaled only once. Safe to use from several threads.
class CPictureCache
{
public:
    // The watermark picture decoded at its own size plus the extra pixels, brightness and contrast applied
    // (contrast as stored in the watermark: 0 unchanged, else ten times the value). Null when the file is
    // missing or not a picture, or the size comes out empty.
    static QImage watermarkPicture(const QString &path, int extraWidth, int extraHeight, int brightness,
                                   int contrast);
    // A frame pattern or template decoded at the given percentage of its own size; null when unreadable.
    static QImage scaledPicture(const QString &path, int percent);
    // The picture make() gives for the photo file at path, kept for as long as the file is unchanged and
    // the same settings (a text naming everything else the picture depends on) are asked for. Null, without
    // calling make(), when the file does not exist.
    static QImage photoPicture(const QString &path, const QString &settings, const std::function<QImage()> &make);
    // Forgets every picture.
    static void clear();

private:
    using SizeRule = std::function<QSize(const QSize &ownSize)>;
    // The file decoded at the size the rule gives for its own size, scaled by the reader while decoding.
    static QImage decodeAtSize(const QString &path, const SizeRule &sizeFor);
    // The cached picture of (path as it is on disk now, how) or, when there is none, make()'s result, kept.
    static QImage cached(const QString &path, const QString &how, const std::function<QImage()> &make);
};
