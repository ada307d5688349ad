#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// Writes one exported picture. The file is encoded in memory and put in place in one step, so an export
// that fails (a full disk, a folder without write permission) never leaves half a picture behind, and an
// existing file is only replaced by a complete one.
class CExportFileWriter
{
public:
    struct Encoding
    {
        QByteArray format;     // an image writer format ("jpg", "png", "bmp", "tiff") or "pdf"
        int quality = -1;      // the writer's quality, 0 to 100 (-1 for its default)
        int compression = -1;  // the writer's compression, 0 to 100 (-1 for its default)
        int dpiMode = 0;       // the photo's output resolution choice (see CRenderPipeline::setImageDPI)
    };

    // The file's bytes: the picture's pixels, colour profile and resolution, none of its text keys (the photo's
    // metadata, which only the EXIF writer adds); empty, with *error naming the file, when it cannot be encoded.
    static QByteArray encode(const QImage &image, const Encoding &encoding, const QString &fileName,
                             QString *error = nullptr);
    // One page holding the picture as large as it fits, at the page's top-left corner.
    static QByteArray encodePdf(const QImage &image, QString *error = nullptr);

    // format is an image writer format ("jpg", "png", "bmp", "tiff"); quality applies where the format has
    // one (-1 for the writer's default).
    static bool write(const QImage &image, const QString &path, const QByteArray &format, int quality, int dpiMode,
                      QString *error = nullptr);

    // Stages the bytes on the target's disk (CExportStaging), lets finish work on that file (the EXIF writer
    // adds its tags there), checks that it reads back whole as a picture of expectedSize (a PDF: a whole PDF
    // file) and only then renames it over the target. Whatever fails or is stopped on the way, the staged
    // file goes and the target stays as it was. finish may be empty.
    using Finish = std::function<bool(const QString &stagedPath, QString *error)>;
    static bool writeChecked(const QByteArray &bytes, const QString &path, const QSize &expectedSize,
                             const Finish &finish, QString *error = nullptr);

    // Whether the file at path is still the whole picture that was written as bytes, whatever metadata was
    // added to it since: a JPEG or PNG ends with the same compressed pixels, other formats decode in full to
    // expectedSize (when valid), a PDF has its end marker.
    static bool readsBackWhole(const QString &path, const QByteArray &written, const QSize &expectedSize);

    // Whether the file is a PDF document that ends with its trailer, as only one written whole does.
    static bool isWholePdf(const QString &path);

private:
    // Where a JPEG's scan or a PNG's first image data chunk begins in the bytes; -1 for other formats.
    static qsizetype compressedPixelsStart(const QByteArray &bytes);
};
