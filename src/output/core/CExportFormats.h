#pragma once

#include <QByteArray>
#include <QString>

// The formats an export writes, in the order the export dialog offers them. The last one keeps each
// photo's own format: the file keeps its extension and is written in the format that extension names.
class CExportFormats
{
public:
    enum Format { Jpeg = 0, Png = 1, Bmp = 2, Pdf = 3, Tiff = 4, KeepOriginal = 5 };

    static int count() { return KeepOriginal + 1; }
    // The text of the format's entry in the dialog's format list.
    static QString caption(int format);
    // The extension the written files get, with its dot (".jpg"); empty for KeepOriginal, whose files keep
    // their own.
    static QString extension(int format);
    // The name the writer knows the format of a file at this path by ("jpg", "pdf"): fixed for every format
    // but KeepOriginal, which reads it from the path's extension. Empty when nothing can write that
    // extension (a camera's raw file, say).
    static QByteArray writerFormat(int format, const QString &path = QString());
    // Whether exiv2 can add EXIF data to a file written in this writer format (JPEG, PNG and TIFF can;
    // BMP and PDF have no place for it).
    static bool carriesExif(const QByteArray &writerFormat);

private:
    static int valid(int format);
};
