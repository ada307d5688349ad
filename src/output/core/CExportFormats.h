#pragma once

#include <QByteArray>
#include <QString>

// The picture formats an export writes, in the order the export dialog offers them.
class CExportFormats
{
public:
    enum Format { Jpeg = 0, Png = 1, Bmp = 2, Tiff = 3 };

    static int count() { return 4; }
    // The text of the format's entry in the dialog's format list.
    static QString caption(int format);
    // The name the image writer knows the format by ("jpg").
    static QByteArray writerFormat(int format);
    // The extension the written files get, with its dot (".jpg").
    static QString extension(int format);
    // Only JPEG weighs size against quality; the other formats are lossless.
    static bool hasQuality(int format) { return format == Jpeg; }

private:
    static int valid(int format);
};
