#include "library/core/CMetadataCarrier.h"

#include "storage/CWorkingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QObject>
#include <QRegularExpression>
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

// The source's resolution (72 from most cameras, whatever a scanner wrote) must not stand beside the one the
// new picture was written with: viewers read the EXIF tags before a JPEG's JFIF density or a PNG's pHYs.
// XMP copies of the old values go as well.
void addResolution(QStringList &options, int dotsPerInch)
{
    if (dotsPerInch <= 0)
        return;
    addCommand(options, QStringLiteral("set Exif.Image.XResolution Rational %1/1").arg(dotsPerInch));
    addCommand(options, QStringLiteral("set Exif.Image.YResolution Rational %1/1").arg(dotsPerInch));
    addCommand(options, QStringLiteral("set Exif.Image.ResolutionUnit Short 2")); // inches
    for (const char *key : {"Xmp.tiff.XResolution", "Xmp.tiff.YResolution", "Xmp.tiff.ResolutionUnit"})
        addCommand(options, QStringLiteral("del %1").arg(QLatin1String(key)));
}

// exiv2 keeps a comment only in a JPEG or a PNG file. Asked to insert one into any other kind (a TIFF) it
// refuses the whole insert, and the file would get no metadata at all; there only EXIF, IPTC and XMP go in.
QString insertOption(const QString &target)
{
    QFile file(target);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(8) : QByteArray();
    const bool holdsComment = head.startsWith("\xff\xd8\xff") || head.startsWith("\x89PNG\r\n\x1a\n");
    return holdsComment ? QStringLiteral("-ia") : QStringLiteral("-iexi");
}

// Kinds of picture that hold no metadata exiv2 reads. exiv2 calls most of them of an unknown type, but takes
// some for damaged files of another kind (a small text-coded PGM "fails to read input data"): from these
// there is nothing to carry, and nothing went wrong. Told by the file's content, as Qt reads it.
bool holdsNoMetadata(const QString &path)
{
    static const QByteArrayList kinds{"pbm", "pgm", "ppm", "xbm", "xpm", "svg", "svgz", "ico", "cur", "wbmp", "icns", "gif"};
    return kinds.contains(QImageReader::imageFormat(path));
}

struct IptcValue
{
    QByteArray key;
    QByteArray type;
    QByteArray value;
};

// The IPTC values exiv2 lists with "-b -PIkysv": per value its key, type and size in bytes, two blanks, then
// the value as stored; an empty value ends its line after its size, without the blanks. A text is taken by its
// size, so one holding line breaks stays whole; other values fill the rest of their line. A line not of that
// shape costs its own value only: its key goes to unreadable, and the listing goes on at the next line (a line
// that does not begin with a key is the rest of a value already given up).
void parseIptcListing(const QByteArray &listing, QList<IptcValue> *values, QList<QByteArray> *unreadable)
{
    static const QRegularExpression header(QStringLiteral("^(Iptc\\.\\S+) +(\\S+) +(\\d{1,9})(?:  |$)"));
    static const QRegularExpression keyOnly(QStringLiteral("^(Iptc\\.\\S+)"));
    qsizetype at = 0;
    while (at < listing.size()) {
        qsizetype lineEnd = listing.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = listing.size();
        // Latin-1 maps each byte to one character, so positions in the line are positions in the listing.
        const QString line = QString::fromLatin1(listing.constData() + at, lineEnd - at);
        const QRegularExpressionMatch match = header.match(line);
        if (!match.hasMatch()) {
            const QRegularExpressionMatch key = keyOnly.match(line);
            if (key.hasMatch())
                unreadable->append(key.captured(1).toLatin1());
            at = lineEnd + 1;
            continue;
        }
        IptcValue value;
        value.key = match.captured(1).toLatin1();
        value.type = match.captured(2).toLatin1();
        const qsizetype start = at + match.capturedLength(0);
        if (value.type == "String") {
            const qsizetype size = match.captured(3).toLongLong();
            if (size > listing.size() - start || (start + size < listing.size() && listing.at(start + size) != '\n')) {
                unreadable->append(value.key);
                at = lineEnd + 1;
                continue;
            }
            value.value = listing.mid(start, size);
            at = start + size + 1;
        } else {
            value.value = listing.mid(start, lineEnd - start);
            at = lineEnd + 1;
        }
        values->append(value);
    }
}

// A value for a line of an exiv2 command file: in quotes, so blanks at its ends stay, with exiv2's escapes
// for what would end the line or start an escape.
QByteArray commandValue(const QByteArray &value)
{
    QByteArray text = value;
    text.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r");
    return '"' + text + '"';
}

// exiv2 0.27's insert keeps one value of an IPTC dataset that occurs several times (the last of five
// keywords). The commands that write every dataset the sidecar holds more than once again after the insert:
// removed, then each value added in its order. Empty when nothing repeats. A value the listing gave in a shape
// it cannot read is named in lost when its dataset is written again without it; a dataset that occurs once
// comes through the insert whatever its listing looked like.
CExiv2Tool::Outcome repeatedIptcCommands(const QString &sidecar, int timeoutMs, QByteArray *commands,
                                         QStringList *lost)
{
    CExiv2Tool::Outcome step =
        CExiv2Tool::run({QStringLiteral("-b"), QStringLiteral("-PIkysv"), QStringLiteral("--"), sidecar}, timeoutMs);
    if (!step.ok)
        return step;
    QList<IptcValue> values;
    QList<QByteArray> unreadable;
    parseIptcListing(step.output, &values, &unreadable);
    QList<QByteArray> keys;
    QHash<QByteArray, int> occurrences;
    for (const IptcValue &value : std::as_const(values)) {
        if (occurrences[value.key]++ == 0)
            keys.append(value.key);
    }
    for (const QByteArray &key : std::as_const(unreadable)) {
        if (occurrences[key]++ == 0)
            keys.append(key);
    }
    for (const QByteArray &key : std::as_const(keys)) {
        if (occurrences.value(key) < 2)
            continue;
        *commands += "del " + key + '\n';
        for (const IptcValue &value : std::as_const(values)) {
            if (value.key == key)
                *commands += "add " + key + ' ' + value.type + ' ' + commandValue(value.value) + '\n';
        }
        for (const QByteArray &left : std::as_const(unreadable)) {
            if (left == key)
                lost->append(QString::fromLatin1(key));
        }
    }
    return step;
}

// Runs the commands on the target through a command file, which carries the values' bytes as they are.
CExiv2Tool::Outcome runCommandFile(const QByteArray &commands, const QString &target, const QString &folder,
                                   int timeoutMs)
{
    QFile file(QDir(folder).filePath(QStringLiteral("commands.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(commands) != commands.size() || !file.flush())
        return failure(QObject::tr("the IPTC entries could not be prepared (%1).").arg(file.errorString()));
    file.close();
    return CExiv2Tool::run({QStringLiteral("-m"), file.fileName(), QStringLiteral("--"), target}, timeoutMs);
}
} // namespace

QStringList CMetadataCarrier::fitTo(const QSize &size, int dotsPerInch)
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
    addResolution(options, dotsPerInch);
    return options;
}

CExiv2Tool::Outcome CMetadataCarrier::carry(const QString &source, const QString &target,
                                            const QStringList &modifications, int timeoutMs)
{
    const QFileInfo sourceFile(source);
    const QFileInfo targetFile(target);
    if (sourceFile.exists() && !sourceFile.isFile())
        return failure(QObject::tr("the photo \"%1\" to take the metadata from is not a regular file (a folder, "
                                   "a device or a pipe).")
                           .arg(sourceFile.fileName()));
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
    const bool nothingToCarry = holdsNoMetadata(sourceFile.absoluteFilePath());
    CExiv2Tool::Outcome step;
    if (!nothingToCarry)
        step = CExiv2Tool::run({QStringLiteral("-f"), QStringLiteral("-ea"), QStringLiteral("-l"), folder.path(),
                                QStringLiteral("--"), sourceFile.absoluteFilePath()},
                               timeoutMs);
    if (nothingToCarry || (!step.ok && step.message.contains(QLatin1String("unknown image type")))) {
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
    QByteArray iptcCommands;
    QStringList lost;
    step = repeatedIptcCommands(sidecar, timeoutMs, &iptcCommands, &lost);
    if (!step.ok)
        return step;
    step = CExiv2Tool::run({insertOption(targetFile.absoluteFilePath()), QStringLiteral("-l"), folder.path(),
                            QStringLiteral("--"), targetFile.absoluteFilePath()},
                           timeoutMs);
    if (step.ok && !iptcCommands.isEmpty())
        step = runCommandFile(iptcCommands, targetFile.absoluteFilePath(), folder.path(), timeoutMs);
    if (step.ok && !lost.isEmpty())
        step.message = QObject::tr("IPTC values exiv2 listed in a form that could not be read were left out "
                                   "(one of %1); everything else was carried.")
                           .arg(lost.join(QStringLiteral(", one of ")));
    return step;
}
