#include "output/core/CExportFileWriter.h"

#include "output/core/CExportStaging.h"
#include "render/CRenderPipeline.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CWriteFailure.h"
#include "storage/CWrittenFileMode.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A finished PDF file begins with its header and ends with its end-of-file marker.
bool isPdf(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF-");
}

// The picture as the image writers get it: its pixels, colour profile and resolution, without its text keys.
// The image reader fills those from the photo file (a PNG's text chunks, among them its raw EXIF, IPTC and
// XMP; a JPEG's comment) and a writer writes every one back, as text chunks or comments. The photo's metadata
// reaches an export only through exiv2, and only when it is asked for.
// The result is a second image on the same pixel buffer, so nothing is copied: it must not outlive image,
// and its pixels are only ever read (a writer that converts them works on a copy of its own).
QImage withoutTextKeys(const QImage &image)
{
    if (image.textKeys().isEmpty())
        return image;
    QImage bare(const_cast<uchar *>(image.constBits()), image.width(), image.height(), image.bytesPerLine(),
                image.format());
    bare.setColorTable(image.colorTable());
    bare.setColorSpace(image.colorSpace());
    bare.setDotsPerMeterX(image.dotsPerMeterX());
    bare.setDotsPerMeterY(image.dotsPerMeterY());
    bare.setOffset(image.offset());
    bare.setDevicePixelRatio(image.devicePixelRatio());
    return bare;
}
} // namespace

QByteArray CExportFileWriter::encodePdf(const QImage &image, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        // Screen resolution, as a printer in screen-resolution mode would lay the page out.
        pdf.setResolution(96);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&pdf)) {
            setError(error, QStringLiteral("the PDF page could not be started"));
            return QByteArray();
        }
        const QRect viewport = painter.viewport();
        const QSize size = image.size().scaled(viewport.size(), Qt::KeepAspectRatio);
        painter.setViewport(QRect(viewport.topLeft(), size));
        painter.setWindow(image.rect());
        painter.drawImage(0, 0, image);
        painter.end();
    }
    buffer.close();
    return bytes;
}

QByteArray CExportFileWriter::encode(const QImage &image, const Encoding &encoding, const QString &fileName,
                                     QString *error)
{
    if (image.isNull()) {
        setError(error, QStringLiteral("%1: there is no picture to write").arg(fileName));
        return QByteArray();
    }
    QImage picture = withoutTextKeys(image);
    CRenderPipeline::setImageDPI(&picture, encoding.dpiMode);
    if (encoding.format == "pdf") {
        QString reason;
        const QByteArray bytes = encodePdf(picture, &reason);
        if (bytes.isEmpty())
            setError(error, QStringLiteral("%1: %2").arg(fileName, reason));
        return bytes;
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, encoding.format);
    writer.setQuality(encoding.quality);
    writer.setCompression(encoding.compression);
    if (!writer.write(picture)) {
        setError(error, QStringLiteral("%1: the picture could not be encoded (%2)").arg(fileName, writer.errorString()));
        return QByteArray();
    }
    buffer.close();
    return bytes;
}

bool CExportFileWriter::write(const QImage &image, const QString &path, const QByteArray &format, int quality,
                              int dpiMode, QString *error)
{
    Encoding encoding;
    encoding.format = format;
    encoding.quality = quality;
    encoding.dpiMode = dpiMode;
    const QByteArray bytes = encode(image, encoding, QFileInfo(path).fileName(), error);
    return !bytes.isEmpty() && CSafeFileWriter::writeAtomically(path, bytes, error);
}

bool CExportFileWriter::isWholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-"))
        return false;
    file.seek(qMax<qint64>(0, file.size() - 32));
    return file.readAll().contains("%%EOF");
}

bool CExportFileWriter::readsBackWhole(const QString &path, const QByteArray &written, const QSize &expectedSize)
{
    if (isPdf(written))
        return isWholePdf(path);
    QImageReader header(path);
    const QSize size = header.size();
    if (!header.canRead() || (expectedSize.isValid() && size.isValid() && size != expectedSize))
        return false;
    // JPEG and PNG keep their compressed pixels verbatim at the end of the file whatever exiv2 adds before
    // them: the file is whole when it still ends with exactly those bytes.
    const qsizetype pixels = compressedPixelsStart(written);
    if (pixels > 0) {
        const QByteArray tail = QByteArray::fromRawData(written.constData() + pixels, written.size() - pixels);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() < tail.size() || !file.seek(file.size() - tail.size()))
            return false;
        return file.read(tail.size()) == tail;
    }
    // Other formats are decoded in full: a cut-off file does not read.
    QImageReader reader(path);
    const QImage picture = reader.read();
    return !picture.isNull() && (!expectedSize.isValid() || picture.size() == expectedSize);
}

qsizetype CExportFileWriter::compressedPixelsStart(const QByteArray &bytes)
{
    const auto byteAt = [&bytes](qsizetype at) { return quint8(bytes.at(at)); };
    if (bytes.startsWith("\xff\xd8")) {
        // Marker segments up to the start of scan.
        qsizetype at = 2;
        while (at + 4 <= bytes.size() && byteAt(at) == 0xff) {
            const quint8 marker = byteAt(at + 1);
            if (marker == 0xda)
                return at;
            at += 2 + (qsizetype(byteAt(at + 2)) << 8 | byteAt(at + 3));
        }
        return -1;
    }
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        // Chunks up to the first image data chunk.
        qsizetype at = 8;
        while (at + 8 <= bytes.size()) {
            const qsizetype length = qsizetype(byteAt(at)) << 24 | qsizetype(byteAt(at + 1)) << 16
                | qsizetype(byteAt(at + 2)) << 8 | byteAt(at + 3);
            if (bytes.mid(at + 4, 4) == "IDAT")
                return at;
            at += 12 + length;
        }
        return -1;
    }
    return -1;
}

namespace {
// 0 when the file is in place, else the error number.
int putInPlace(const QString &stagedPath, const QString &path, QString *reason)
{
    if (std::rename(QFile::encodeName(stagedPath).constData(), QFile::encodeName(path).constData()) == 0)
        return 0;
    const int failure = errno;
    *reason = qt_error_string(failure);
    return failure;
}
} // namespace

bool CExportFileWriter::writeChecked(const QByteArray &bytes, const QString &path, const QSize &expectedSize,
                                     const Finish &finish, QString *error)
{
    const QFileInfo target(path);
    const QString fileName = target.fileName();
    QString reason;
    // Staged on the target's disk under a short name of its own (see CExportStaging), keeping the extension,
    // which tells exiv2 and the reader what the file is.
    std::unique_ptr<QTemporaryFile> staged = CExportStaging::create(path, &reason);
    if (!staged) {
        setError(error, QStringLiteral("%1: %2").arg(fileName, reason));
        return false;
    }
    if (staged->write(bytes) != bytes.size() || !staged->flush()) {
        setError(error, QStringLiteral("%1: the file could not be written completely (%2)").arg(fileName, CWriteFailure::reason(*staged)));
        return false;
    }
    staged->close();
    const QString stagedPath = staged->fileName();
    if (finish && !finish(stagedPath, error))
        return false;
    if (!readsBackWhole(stagedPath, bytes, expectedSize)) {
        // exiv2 ends well after a write the disk or the file size limit cut short: the file says why.
        const QString why = CWriteFailure::cutShortReason(stagedPath);
        if (!why.isEmpty())
            setError(error, QStringLiteral("%1: the file could not be written completely (%2)").arg(fileName, why));
        else
            setError(error, QStringLiteral("%1: the written file does not read back whole").arg(fileName));
        return false;
    }

    // The staged file is private to its owner; the export gets the user's ordinary mode, or that of the file
    // it replaces. A link in the way is replaced by the rename below, never written through.
    const mode_t mode = CWrittenFileMode::forTarget(path);
    CWrittenFileMode::apply(stagedPath, mode);
    // rename() replaces the target in one step: a reader sees the old file or the new one, never a mixture.
    const int failure = putInPlace(stagedPath, path, &reason);
    bool placed = failure == 0;
    if (failure == EXDEV) {
        // The Working folder looked like the target's disk but is another mount of it: the checked file is
        // copied beside the target and put in place from there.
        std::unique_ptr<QTemporaryFile> beside = CExportStaging::create(path, &reason, true);
        QFile checked(stagedPath);
        if (beside && checked.open(QIODevice::ReadOnly)) {
            const QByteArray content = checked.readAll();
            if (beside->write(content) == content.size() && beside->flush()) {
                beside->close();
                CWrittenFileMode::apply(beside->fileName(), mode);
                placed = putInPlace(beside->fileName(), path, &reason) == 0;
                if (placed)
                    beside->setAutoRemove(false);
            }
        }
    } else if (placed) {
        staged->setAutoRemove(false);
    }
    if (!placed) {
        setError(error, QStringLiteral("%1: the file could not be put in place (%2)").arg(fileName, reason));
        return false;
    }
    return true;
}
