#include "library/core/CMetadataCarrier.h"

#include "storage/CWorkingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace {
// Tags of a TIFF's first directory that describe how that file stores its pixels. Carried into another file
// they would describe pixels it does not have; exiv2 keeps a TIFF target's own anyway.
const char *const SourceLayoutTags[] = {
    "Exif.Image.ImageWidth",     "Exif.Image.ImageLength",     "Exif.Image.BitsPerSample",
    "Exif.Image.Compression",    "Exif.Image.PhotometricInterpretation", "Exif.Image.FillOrder",
    "Exif.Image.StripOffsets",   "Exif.Image.SamplesPerPixel", "Exif.Image.RowsPerStrip",
    "Exif.Image.StripByteCounts", "Exif.Image.PlanarConfiguration", "Exif.Image.PageNumber",
    "Exif.Image.TileWidth",      "Exif.Image.TileLength",      "Exif.Image.TileOffsets",
    "Exif.Image.TileByteCounts", "Exif.Image.SampleFormat",    "Exif.Image.ExtraSamples",
    "Exif.Image.Predictor",      "Exif.Image.InterColorProfile",
};
// The embedded thumbnail shows the picture before its edits and in its old orientation.
const char *const ThumbnailTags[] = {
    "Exif.Thumbnail.JPEGInterchangeFormat", "Exif.Thumbnail.JPEGInterchangeFormatLength",
    "Exif.Thumbnail.Compression",           "Exif.Thumbnail.XResolution",
    "Exif.Thumbnail.YResolution",           "Exif.Thumbnail.ResolutionUnit",
    "Exif.Thumbnail.Orientation",           "Exif.Thumbnail.ImageWidth",
    "Exif.Thumbnail.ImageLength",           "Exif.Thumbnail.BitsPerSample",
    "Exif.Thumbnail.PhotometricInterpretation", "Exif.Thumbnail.StripOffsets",
    "Exif.Thumbnail.SamplesPerPixel",       "Exif.Thumbnail.RowsPerStrip",
    "Exif.Thumbnail.StripByteCounts",
};
// XMP copies of values that no longer hold for the new picture.
const char *const StaleXmpProperties[] = {
    "Xmp.tiff.Orientation", "Xmp.tiff.ImageWidth", "Xmp.tiff.ImageLength",
    "Xmp.exif.PixelXDimension", "Xmp.exif.PixelYDimension",
};

void addCommand(QStringList &options, const QString &command)
{
    options << QStringLiteral("-M") << command;
}

CExiv2Tool::Outcome failure(const QString &message)
{
    CExiv2Tool::Outcome outcome;
    outcome.message = message;
    return outcome;
}
} // namespace

QStringList CMetadataCarrier::fitTo(const QSize &size)
{
    QStringList options;
    for (const char *key : SourceLayoutTags)
        addCommand(options, QStringLiteral("del %1").arg(QLatin1String(key)));
    for (const char *key : ThumbnailTags)
        addCommand(options, QStringLiteral("del %1").arg(QLatin1String(key)));
    for (const char *key : StaleXmpProperties)
        addCommand(options, QStringLiteral("del %1").arg(QLatin1String(key)));
    // The new picture's pixels are upright as they are shown.
    addCommand(options, QStringLiteral("set Exif.Image.Orientation Short 1"));
    if (size.width() > 0 && size.height() > 0) {
        addCommand(options, QStringLiteral("set Exif.Photo.PixelXDimension Long %1").arg(size.width()));
        addCommand(options, QStringLiteral("set Exif.Photo.PixelYDimension Long %1").arg(size.height()));
    }
    return options;
}

CExiv2Tool::Outcome CMetadataCarrier::carry(const QString &source, const QString &target,
                                            const QStringList &modifications, int timeoutMs)
{
    const QFileInfo sourceFile(source);
    const QFileInfo targetFile(target);
    if (!sourceFile.isFile())
        return failure(QObject::tr("the photo \"%1\" to take the metadata from does not exist any more.")
                           .arg(sourceFile.fileName()));
    if (!targetFile.isFile())
        return failure(QObject::tr("the file \"%1\" is not there any more.").arg(targetFile.fileName()));
    // The sidecar lives in a private folder of the program's working folder, cleared at the next start
    // should this run be killed.
    QString folderError;
    const std::unique_ptr<QTemporaryDir> workingFolder = CWorkingFiles::newWorkingDir(&folderError);
    if (!workingFolder)
        return failure(QObject::tr("no folder for the metadata could be made (%1).").arg(folderError));
    const QTemporaryDir &folder = *workingFolder;

    // exiv2 names the sidecar after the file: "<name without its extension>.exv" in the folder given.
    CExiv2Tool::Outcome step = CExiv2Tool::run(
        {QStringLiteral("-f"), QStringLiteral("-ea"), QStringLiteral("-l"), folder.path(), QStringLiteral("--"),
         sourceFile.absoluteFilePath()},
        timeoutMs);
    if (!step.ok && step.message.contains(QLatin1String("unknown image type"))) {
        if (modifications.isEmpty()) {
            CExiv2Tool::Outcome nothingToDo;
            nothingToDo.ok = true;
            return nothingToDo;
        }
        return CExiv2Tool::run(modifications + QStringList{QStringLiteral("--"), targetFile.absoluteFilePath()},
                               timeoutMs);
    }
    if (!step.ok)
        return failure(QObject::tr("the metadata of \"%1\" could not be read: %2").arg(sourceFile.fileName(), step.message));
    const QStringList sidecars = QDir(folder.path()).entryList({QStringLiteral("*.exv")}, QDir::Files | QDir::Hidden);
    if (sidecars.size() != 1)
        return failure(QObject::tr("the metadata of \"%1\" could not be read: exiv2 wrote no metadata file.")
                           .arg(sourceFile.fileName()));
    const QString sidecar = QDir(folder.path()).filePath(targetFile.completeBaseName() + QStringLiteral(".exv"));
    const QString extracted = QDir(folder.path()).filePath(sidecars.first());
    if (extracted != sidecar && !QFile::rename(extracted, sidecar))
        return failure(QObject::tr("the metadata file could not be prepared."));

    if (!modifications.isEmpty()) {
        step = CExiv2Tool::run(modifications + QStringList{QStringLiteral("--"), sidecar}, timeoutMs);
        if (!step.ok)
            return step;
    }
    step = CExiv2Tool::run({QStringLiteral("-ia"), QStringLiteral("-l"), folder.path(), QStringLiteral("--"),
                            targetFile.absoluteFilePath()},
                           timeoutMs);
    return step;
}
