#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class CImageInfoFields;

// The largest picture the renderer makes. Every size that asks the renderer for pixels (a resize target, a
// crop band, a frame) is held to it wherever it comes from: typed in a panel, read from a project file, the
// saved-watermark store or the catalogue, or worked out from a percent or a print resolution. A size beyond
// it is refused with a sentence for the user before anything is allocated for it.
class CPixelLimit
{
public:
    // The widest and highest side: the most a JPEG file can hold, so every size allowed can also be exported.
    static constexpr int MaxSide = 65500;
    // The most pixels in all; the photo reader opens no larger photo either.
    static constexpr qint64 MaxPixels = 250'000'000;

    // Whether the renderer can make a picture of the size. A side of 0 or less is "not set" and passes; a
    // stored side that is set must be within MaxSide, and both sides together within MaxPixels.
    static bool allows(const QSize &size);
    static bool allows(const QRect &rect) { return allows(rect.size()); }
    // The sentence that refuses a picture of the size: what was asked for, and what can be made.
    static QString refusal(const QSize &size);
    // The sentence that refuses a side typed as the digits given, a number too large even to be held.
    static QString sideRefusal(const QString &side);
    // Whether the record's stored sizes (resize target and source, crop rectangles) are all within the
    // limit; when not, *why names the first one that is not.
    static bool allowsRecord(const CImageInfoFields &record, QString *why = nullptr);
};
