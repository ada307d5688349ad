#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class CImageInfo;
class CTextWatermark;
class QPainter;

// Text watermarks drawn for one photo: measured, rendered into a picture of their own, or drawn straight
// onto the photo. All work on images, so they run on worker threads too.
class CTextWatermarkRenderer
{
public:
    // The size of a block of lines in the given font: the widest line, and the line count times the font
    // height (an empty text is one empty line).
    static void getTextBlockSize(const QFont &font, const QString &text, int *width, int *height);
    // The watermark, tokens expanded for the photo, in a transparent picture just large enough for its
    // text, background, shadow and relief; null when there is no text to draw.
    static QImage renderTextWatermarkImage(const CTextWatermark *watermark, const CImageInfo *info);
    // Draws the watermark onto the painter's device with its top-left at (x, y), turned by its rotation
    // about its centre. The painter's opacity is the caller's.
    static void drawTextWatermark(int x, int y, QPainter *painter, const CTextWatermark *watermark,
                                  const CImageInfo *info);
};
