#include "output/core/CExportFileWriter.h"

#include "render/CRenderPipeline.h"
#include "storage/CSafeFileWriter.h"

#include <QBuffer>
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

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A finished PDF file begins with its header and ends with its end-of-file marker.
bool isWholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-"))
        return false;
    file.seek(qMax<qint64>(0, file.size() - 32));
    return file.readAll().contains("%%EOF");
}

bool isPdf(const QByteArray &bytes)
{
    return bytes.startsWith("%PDF-");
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
    QImage picture = image;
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

bool CExportFileWriter::writeChecked(const QByteArray &bytes, const QString &path, const QSize &expectedSize,
                                     const Finish &finish, QString *error)
{
    const QFileInfo target(path);
    const QString fileName = target.fileName();
    // Hidden and in the same folder, so the final rename is one step on the same disk, and the file keeps
    // its extension, which tells exiv2 and the reader what it is.
    QTemporaryFile staged(QDir(target.path()).filePath(QStringLiteral(".%1.XXXXXX.%2").arg(target.completeBaseName(), target.suffix())));
    if (!staged.open()) {
        setError(error, QStringLiteral("%1: cannot write into \"%2\": %3")
                            .arg(fileName, QDir::toNativeSeparators(target.path()), staged.errorString()));
        return false;
    }
    if (staged.write(bytes) != bytes.size() || !staged.flush()) {
        setError(error, QStringLiteral("%1: the file could not be written completely (%2)").arg(fileName, staged.errorString()));
        return false;
    }
    staged.close();
    const QString stagedPath = staged.fileName();
    if (finish && !finish(stagedPath, error))
        return false;

    if (isPdf(bytes)) {
        if (!isWholePdf(stagedPath)) {
            setError(error, QStringLiteral("%1: the written PDF file is incomplete").arg(fileName));
            return false;
        }
    } else {
        QImageReader check(stagedPath);
        const QSize written = check.size();
        if (!check.canRead() || (expectedSize.isValid() && written.isValid() && written != expectedSize)) {
            setError(error, QStringLiteral("%1: the written file does not read back as the exported picture").arg(fileName));
            return false;
        }
    }

    // The temporary file is private to its owner; the export gets the usual permissions, or those of the
    // file it replaces.
    const QFile::Permissions permissions = target.exists()
        ? target.permissions()
        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(stagedPath, permissions);
    // rename() replaces the target in one step: a reader sees the old file or the new one, never a mixture.
    if (std::rename(QFile::encodeName(stagedPath).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("%1: the file could not be put in place (%2)").arg(fileName, qt_error_string(errno)));
        return false;
    }
    staged.setAutoRemove(false);
    return true;
}
