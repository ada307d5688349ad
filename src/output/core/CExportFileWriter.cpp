#include "output/core/CExportFileWriter.h"

#include "render/CRenderPipeline.h"
#include "storage/CSafeFileWriter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

bool CExportFileWriter::write(const QImage &image, const QString &path, const QByteArray &format, int quality,
                              int dpiMode, QString *error)
{
    const QString fileName = QFileInfo(path).fileName();
    if (image.isNull()) {
        if (error)
            *error = QStringLiteral("%1: there is no picture to write").arg(fileName);
        return false;
    }
    QImage picture = image;
    CRenderPipeline::setImageDPI(&picture, dpiMode);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(picture)) {
        if (error)
            *error = QStringLiteral("%1: the picture could not be encoded (%2)").arg(fileName, writer.errorString());
        return false;
    }
    buffer.close();
    return CSafeFileWriter::writeAtomically(path, bytes, error);
}
