#include "library/core/CMetadataCarrier.h"

#include "library/core/CExvSidecarTags.h"
#include "storage/CWorkingFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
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
    QByteArray value; // as a command file gives it to exiv2
};

// What one listing of the sidecar gave: every IPTC value, the IPTC keys whose value could not be read, and
// which of the asked EXIF keys the photo holds a value for.
struct SidecarListing
{
    QList<IptcValue> iptc;
    QList<QByteArray> unreadable;
    QSet<QString> exifKeys;
};

// An IPTC value's bytes as a command file's "add" takes it: a text as it is; a date ("20240102") and a time
// ("101112+0100") in the forms exiv2 reads ("2024-01-02", "10:11:12+01:00"). False for what has no such form.
bool commandForm(const QByteArray &type, const QByteArray &bytes, QByteArray *value)
{
    static const QRegularExpression date(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression time(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2})([+-]\\d{2})(\\d{2})$"));
    if (type == "String") {
        *value = bytes;
        return true;
    }
    const QString text = QString::fromLatin1(bytes);
    if (type == "Date") {
        const QRegularExpressionMatch match = date.match(text);
        *value = match.captured(1).toLatin1() + '-' + match.captured(2).toLatin1() + '-' + match.captured(3).toLatin1();
        return match.hasMatch();
    }
    if (type == "Time") {
        const QRegularExpressionMatch match = time.match(text);
        *value = match.captured(1).toLatin1() + ':' + match.captured(2).toLatin1() + ':' + match.captured(3).toLatin1()
            + match.captured(4).toLatin1() + ':' + match.captured(5).toLatin1();
        return match.hasMatch();
    }
    return false;
}

// The listing exiv2 gives with "-b -PEIkysh": per value a line with its key, type and size in bytes, then its
// bytes as a hex dump ("  0000  68 61 72 ...  har", sixteen to a line), then an empty line. Every byte of a
// value comes from the dump, never from the text beside it, so a value that holds line breaks, or lines that
// look like other entries, is read exactly as stored. An entry not of that shape costs its own value only:
// an IPTC key goes to unreadable, and the listing goes on at the next entry.
SidecarListing parseListing(const QByteArray &listing)
{
    static const QRegularExpression header(QStringLiteral("^((?:Exif|Iptc)\\.\\S+) +(\\S+) +(\\d{1,9})$"));
    static const QRegularExpression anyKey(QStringLiteral("^((?:Exif|Iptc)\\.\\S+)"));
    static const QRegularExpression dumpLine(QStringLiteral("^  ([0-9a-f]{4,8})  ((?:[0-9a-f]{2} ){1,16})"));
    SidecarListing result;
    QByteArray key;
    QByteArray type;
    qsizetype size = 0;
    QByteArray bytes;
    bool broken = false;
    const auto close = [&] {
        if (key.isEmpty())
            return;
        if (key.startsWith("Exif.")) {
            // Only whether the photo holds the tag counts.
            result.exifKeys.insert(QString::fromLatin1(key));
        } else {
            IptcValue value{key, type, {}};
            if (!broken && bytes.size() == size && commandForm(type, bytes, &value.value))
                result.iptc.append(value);
            else
                result.unreadable.append(key);
        }
        key.clear();
    };
    for (const QByteArray &rawLine : listing.split('\n')) {
        const QString line = QString::fromLatin1(rawLine);
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch dump = dumpLine.match(line);
        if (dump.hasMatch()) {
            if (key.isEmpty() || broken)
                continue;
            bool ok = false;
            if (dump.captured(1).toLongLong(&ok, 16) != bytes.size() || !ok) {
                broken = true;
                continue;
            }
            const QByteArray hex = dump.captured(2).remove(u' ').toLatin1();
            bytes += QByteArray::fromHex(hex.left(2 * qMin<qsizetype>(16, size - bytes.size())));
            continue;
        }
        close();
        const QRegularExpressionMatch match = header.match(line);
        if (match.hasMatch()) {
            key = match.captured(1).toLatin1();
            type = match.captured(2).toLatin1();
            size = match.captured(3).toLongLong();
            bytes.clear();
            broken = false;
            continue;
        }
        const QRegularExpressionMatch keyOnly = anyKey.match(line);
        if (keyOnly.hasMatch() && keyOnly.captured(1).startsWith(QLatin1String("Iptc.")))
            result.unreadable.append(keyOnly.captured(1).toLatin1());
    }
    close();
    return result;
}

// A text for a line of an exiv2 command file, with exiv2's escapes for what would end the line or start an
// escape.
QByteArray commandEscaped(const QByteArray &value)
{
    QByteArray text = value;
    return text.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r");
}

// A value for a line of an exiv2 command file: in quotes, so blanks at its ends stay.
QByteArray commandValue(const QByteArray &value)
{
    return '"' + commandEscaped(value) + '"';
}

// A target without room for a comment (a TIFF) gets the photo's comment as its XMP description, where every
// reader looks for a picture's caption, unless the photo has a description of its own there. The command goes
// into the sidecar before it is put into the target. Empty when there is nothing to carry this way.
CExiv2Tool::Outcome commentAsDescription(const QString &sidecar, int timeoutMs, QByteArray *command)
{
    command->clear();
    CExiv2Tool::Outcome step = CExiv2Tool::run({QStringLiteral("-pc"), QStringLiteral("--"), sidecar}, timeoutMs);
    if (!step.ok)
        return step;
    // exiv2 ends the comment with a line break of its own. A comment has no character set: bytes that are not
    // UTF-8 become U+FFFD, and characters XMP cannot hold go.
    QString comment = QString::fromUtf8(step.output.endsWith('\n') ? step.output.chopped(1) : step.output);
    comment.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\n' && c != u'\t'; });
    comment = comment.trimmed();
    if (comment.isEmpty())
        return step;
    CExiv2Tool::Outcome held = CExiv2Tool::run(
        {QStringLiteral("-K"), QStringLiteral("Xmp.dc.description"), QStringLiteral("-Pv"), QStringLiteral("--"), sidecar}, timeoutMs);
    // Like grep, exiv2 ends with code 1 and says nothing when the key is not there.
    const bool absent = !held.ok && held.exitCode == 1 && !held.reported && held.output.isEmpty();
    if (!absent && (!held.ok || !held.output.trimmed().isEmpty()))
        return held;
    // A language alternative is given unquoted after its qualifier; the escapes keep it on its line.
    *command = "set Xmp.dc.description LangAlt lang=\"x-default\" " + commandEscaped(comment.toUtf8()) + '\n';
    held.ok = true;
    held.message.clear();
    return held;
}

// The key a "-M" modification ("set Exif.Image.Make Ascii ...") is about.
QString modifiedKey(const QString &modification)
{
    return modification.section(u' ', 1, 1);
}

// Lists the sidecar once for both things the carry needs to know: the IPTC values, and which of the keys the
// photo's own EXIF data holds.
CExiv2Tool::Outcome listSidecar(const QString &sidecar, const QStringList &exifKeys, int timeoutMs, SidecarListing *listing)
{
    QStringList arguments{QStringLiteral("-b"), QStringLiteral("-PEIkysh"), QStringLiteral("-g"), QStringLiteral("Iptc.")};
    // Without a key of its own the EXIF part of the listing would be every tag, maker notes included.
    for (const QString &key : exifKeys)
        arguments << QStringLiteral("-g") << key;
    CExiv2Tool::Outcome step = CExiv2Tool::run(arguments + QStringList{QStringLiteral("--"), sidecar}, timeoutMs);
    // Like grep, exiv2 ends with code 1 and says nothing when no tag matched: the photo holds none of them.
    if (!step.ok && step.exitCode == 1 && !step.reported && step.output.isEmpty()) {
        step.ok = true;
        step.message.clear();
    }
    if (step.ok)
        *listing = parseListing(step.output);
    return step;
}

// Most photos carry EXIF data alone: their sidecar is read here, which saves the listing's exiv2 run. False
// leaves it to the listing (IPTC data, a layout or a tag the program does not read itself, a large sidecar).
bool readSidecarInProgram(const QString &sidecar, const QStringList &exifKeys, SidecarListing *listing)
{
    // Far more than EXIF and XMP need; a larger sidecar holds something the listing had better read.
    constexpr qint64 MaxSidecarBytes = 4 * 1024 * 1024;
    QFile file(sidecar);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxSidecarBytes)
        return false;
    const QByteArray bytes = file.read(MaxSidecarBytes + 1);
    QSet<QString> held;
    if (bytes.size() > MaxSidecarBytes || !CExvSidecarTags::readWithoutIptc(bytes, exifKeys, &held))
        return false;
    *listing = SidecarListing();
    listing->exifKeys = held;
    return true;
}

// exiv2 0.27's insert keeps one value of an IPTC dataset that occurs several times (the last of five
// keywords). The commands that write every dataset the sidecar holds more than once again after the insert:
// removed, then each value added in its order. Empty when nothing repeats. A value the listing gave in a shape
// it cannot read is named in lost when its dataset is written again without it; a dataset that occurs once
// comes through the insert whatever its listing looked like.
QByteArray repeatedIptcCommands(const SidecarListing &listing, QStringList *lost)
{
    QByteArray commands;
    QList<QByteArray> keys;
    QHash<QByteArray, int> occurrences;
    for (const IptcValue &value : listing.iptc) {
        if (occurrences[value.key]++ == 0)
            keys.append(value.key);
    }
    for (const QByteArray &key : listing.unreadable) {
        if (occurrences[key]++ == 0)
            keys.append(key);
    }
    for (const QByteArray &key : std::as_const(keys)) {
        if (occurrences.value(key) < 2)
            continue;
        commands += "del " + key + '\n';
        for (const IptcValue &value : listing.iptc) {
            if (value.key == key)
                commands += "add " + key + ' ' + value.type + ' ' + commandValue(value.value) + '\n';
        }
        for (const QByteArray &left : listing.unreadable) {
            if (left == key)
                lost->append(QString::fromLatin1(key));
        }
    }
    return commands;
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

bool CMetadataCarrier::holdsMetadata(const QString &source, int timeoutMs)
{
    if (holdsNoMetadata(source))
        return false;
    for (const QString &listing : {QStringLiteral("-pa"), QStringLiteral("-pc")}) {
        const CExiv2Tool::Outcome listed = CExiv2Tool::run({listing, QStringLiteral("--"), source}, timeoutMs);
        if (!listed.ok)
            return !listed.message.contains(QLatin1String("unknown image type"));
        if (!listed.output.trimmed().isEmpty())
            return true;
    }
    return false;
}

CExiv2Tool::Outcome CMetadataCarrier::carry(const QString &source, const QString &target,
                                            const QStringList &modifications, const QStringList &fillIns,
                                            int timeoutMs)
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
        if (modifications.isEmpty() && fillIns.isEmpty()) {
            CExiv2Tool::Outcome nothingToDo;
            nothingToDo.ok = true;
            return nothingToDo;
        }
        return CExiv2Tool::run(fillIns + modifications + QStringList{QStringLiteral("--"), targetFile.absoluteFilePath()},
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

    // One listing tells both which of the fill-ins' tags the photo holds already and what its IPTC values are;
    // the modifications and fill-ins touch no IPTC dataset, so it may come before them.
    QStringList fillInKeys;
    for (qsizetype i = 1; i < fillIns.size(); i += 2)
        fillInKeys << modifiedKey(fillIns.at(i));
    SidecarListing listing;
    if (!readSidecarInProgram(sidecar, fillInKeys, &listing)) {
        step = listSidecar(sidecar, fillInKeys, timeoutMs, &listing);
        if (!step.ok)
            return step;
    }
    QStringList changes;
    for (qsizetype i = 0; i + 1 < fillIns.size(); i += 2) {
        if (!listing.exifKeys.contains(modifiedKey(fillIns.at(i + 1))))
            changes << fillIns.at(i) << fillIns.at(i + 1);
    }
    // The modifications come last: they fit the metadata to the new picture, whatever a fill-in said.
    changes << modifications;
    if (!changes.isEmpty()) {
        step = CExiv2Tool::run(changes + QStringList{QStringLiteral("--"), sidecar}, timeoutMs);
        if (!step.ok)
            return step;
    }
    const QString insert = insertOption(targetFile.absoluteFilePath());
    if (insert != QLatin1String("-ia")) {
        QByteArray description;
        step = commentAsDescription(sidecar, timeoutMs, &description);
        if (step.ok && !description.isEmpty())
            step = runCommandFile(description, sidecar, folder.path(), timeoutMs);
        if (!step.ok)
            return step;
    }
    QStringList lost;
    const QByteArray iptcCommands = repeatedIptcCommands(listing, &lost);
    step = CExiv2Tool::run({insert, QStringLiteral("-l"), folder.path(),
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
