#include "output/core/CExportFormats.h"

namespace {
struct FormatEntry
{
    const char *caption;
    const char *writerFormat;
    const char *extension;
};

const FormatEntry Formats[] = {
    {"Joint Photographic Experts GROUP - *.jpg", "jpg", ".jpg"},
    {"Portable Network Graphics - *.png", "png", ".png"},
    {"Windows Bitmap - *.bmp", "bmp", ".bmp"},
    {"Tagged Image File Format -*.tiff", "tiff", ".tiff"},
};
} // namespace

int CExportFormats::valid(int format)
{
    return (format >= 0 && format < count()) ? format : Jpeg;
}

QString CExportFormats::caption(int format)
{
    return QLatin1String(Formats[valid(format)].caption);
}

QByteArray CExportFormats::writerFormat(int format)
{
    return Formats[valid(format)].writerFormat;
}

QString CExportFormats::extension(int format)
{
    return QLatin1String(Formats[valid(format)].extension);
}
