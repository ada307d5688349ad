#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes one exported picture. The file is encoded in memory and put in place in one step, so an export
// that fails (a full disk, a folder without write permission) never leaves half a picture behind, and an
// existing file is only replaced by a complete one.
class CExportFileWriter
{
public:
    // format is an image writer format ("jpg", "png", "bmp", "tiff"); quality applies where the format has
    // one (-1 for the writer's default); dpiMode is the photo's output resolution choice
    // (see CRenderPipeline::setImageDPI).
    static bool write(const QImage &image, const QString &path, const QByteArray &format, int quality, int dpiMode,
                      QString *error = nullptr);
};
