/*
 * Answers every question about an export format from one table indexed by the format number, which
 * valid() first brings into range.
 */
#include "output/core/CExportFormats.h"

#include <QFileInfo>
#include <QImageWriter>

namespace {
struct FormatEntry
{
    const char *caption;
    const char *writerFormat;
    const char *extension;
};

// Rows must stay in the order of the Format enum, whose values are the indexes here.
const FormatEntry Formats[] = {
    {"Joint Photographic Experts GROUP - *.jpg", "jpg", ".jpg"},
    {"Portable Network Graphics - *.png", "png", ".png"},
    {"Windows Bitmap - *.bmp", "bmp", ".bmp"},
    {"PDF -*.pdf", "pdf", ".pdf"},
    {"Tagged Image File Format -*.tiff", "tiff", ".tiff"},
    {"Keep Original Format and Rename Only", "", ""},
};
} // namespace

// An unknown number, such as -1 or 6, falls back to Jpeg.
int CExportFormats::valid(int format)
{
    return (format >= 0 && format < count()) ? format : Jpeg;
}

QString CExportFormats::caption(int format)
{
    return QLatin1String(Formats[valid(format)].caption);
}

QString CExportFormats::extension(int format)
{
    return QLatin1String(Formats[valid(format)].extension);
}

QByteArray CExportFormats::writerFormat(int format, const QString &path)
{
    if (valid(format) != KeepOriginal)
        return Formats[valid(format)].writerFormat;
    // Lower-cased to match Qt's list of format names: "A.PNG" gives "png".
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (suffix.isEmpty() || !QImageWriter::supportedImageFormats().contains(suffix))
        return QByteArray();
    return suffix;
}

bool CExportFormats::carriesExif(const QByteArray &writerFormat)
{
    // "jpeg" and "tif" come only from a kept extension; the table itself says "jpg" and "tiff".
    static const QByteArrayList withExif{"jpg", "jpeg", "png", "tif", "tiff"};
    return withExif.contains(writerFormat.toLower());
}
