#include "library/core/CExifSummary.h"

#include "model/CImageInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

CExifSummary::CExifSummary(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Values hold colons of their own (times, "Copyright: me"), so only the first one ends the label.
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString label = line.left(colon).trimmed();
        // A text value may run over several lines; its later lines must not overwrite an item printed before
        // it, so the first line of a label wins.
        if (label.isEmpty() || m_values.contains(label))
            continue;
        m_values.insert(label, line.mid(colon + 1).trimmed());
    }
}

namespace {
// The text each path printed, its path taken off every line. With continuations, a line without a path goes
// on with the value of the line before it (a tag value that holds line breaks: a two-line comment or model);
// else it is dropped.
QHash<QString, QByteArray> splitByPath(const QByteArray &output, const QStringList &paths, bool continuations)
{
    // The path is padded with blanks before the label. Where one path begins another ("a" and "a b.jpg"),
    // the longest path that fits the line is the one it belongs to.
    QList<QPair<QByteArray, QString>> prefixes;
    for (const QString &path : paths)
        prefixes.append({QFile::encodeName(path) + ' ', path});
    std::sort(prefixes.begin(), prefixes.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });

    QHash<QString, QByteArray> text;
    const QList<QByteArray> lines = output.split('\n');
    const QString *current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const auto prefix = std::find_if(prefixes.cbegin(), prefixes.cend(),
                                         [&line](const auto &candidate) { return line.startsWith(candidate.first); });
        if (prefix != prefixes.cend()) {
            current = &prefix->second;
            text[*current] += line.mid(prefix->first.size()) + '\n';
        } else if (continuations && current) {
            text[*current] += line + '\n';
        }
    }
    return text;
}
} // namespace

QHash<QString, CExifSummary> CExifSummary::perFile(const QByteArray &output, const QStringList &paths)
{
    // The summary's items are one line each; the reader takes what runs over lines from the tag listing.
    const QHash<QString, QByteArray> text = splitByPath(output, paths, false);
    QHash<QString, CExifSummary> summaries;
    for (auto it = text.cbegin(); it != text.cend(); ++it)
        summaries.insert(it.key(), CExifSummary(QString::fromUtf8(it.value())));
    return summaries;
}

QHash<QString, QByteArray> CExifSummary::textPerFile(const QByteArray &output, const QStringList &paths)
{
    return splitByPath(output, paths, true);
}

QStringList CExifSummary::tagKeys()
{
    return {QStringLiteral("Exif.Photo.PixelXDimension"), QStringLiteral("Exif.Photo.PixelYDimension"),
            QStringLiteral("Exif.Image.Artist"),          QStringLiteral("Xmp.dc.creator"),
            QStringLiteral("Exif.Photo.LensModel"),       QStringLiteral("Exif.Canon.LensModel"),
            QStringLiteral("Exif.NikonLd3.LensIDNumber"), QStringLiteral("Xmp.aux.Lens"),
            QStringLiteral("Exif.Image.Rating"),          QStringLiteral("Xmp.xmp.Rating"),
            QStringLiteral("Xmp.xmp.Label"),              QStringLiteral("Exif.Photo.BodySerialNumber"),
            QStringLiteral("Exif.Image.CameraSerialNumber"), QStringLiteral("Exif.Image.ImageNumber"),
            QStringLiteral("Exif.Photo.ExifVersion"),     QStringLiteral("Exif.Photo.UserComment")};
}

void CExifSummary::addTags(const QString &listing)
{
    // In a run over several files the key follows the file's path and the blanks that pad it.
    static const QRegularExpression keyLine(QStringLiteral("^ *((Exif|Iptc|Xmp)\\.[A-Za-z0-9_]+\\.[A-Za-z0-9_.:\\[\\]/-]+)( +(.*))?$"));
    QString lastKey;
    const QStringList lines = listing.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QRegularExpressionMatch match = keyLine.match(line);
        if (match.hasMatch()) {
            lastKey = match.captured(1);
            m_tags.insert(lastKey, match.captured(4).trimmed());
        } else if (!lastKey.isEmpty() && !(i == lines.size() - 1 && line.isEmpty())) {
            m_tags[lastKey] += QLatin1Char('\n') + line;
        }
    }
}

QString CExifSummary::firstTag(std::initializer_list<const char *> keys) const
{
    for (const char *key : keys) {
        const QString value = m_tags.value(QLatin1String(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

bool CExifSummary::hasExif() const
{
    static const QStringList fileLines{QStringLiteral("File name"), QStringLiteral("File size"),
                                       QStringLiteral("MIME type"), QStringLiteral("Image size")};
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!fileLines.contains(it.key()))
            return true;
    }
    return !m_tags.isEmpty();
}

void CExifSummary::fillExifFields(CImageInfoFields &record) const
{
    const QString timestamp = value(QStringLiteral("Image timestamp"));
    // exiv2 0.27 prints no "Exif Resolution" line: the pixel size comes from its two tags.
    QString resolution = value(QStringLiteral("Exif Resolution"));
    const QString width = firstTag({"Exif.Photo.PixelXDimension"});
    const QString height = firstTag({"Exif.Photo.PixelYDimension"});
    if (resolution.isEmpty() && !width.isEmpty() && !height.isEmpty())
        resolution = width + QStringLiteral(" x ") + height;
    // The camera body's serial number; without one, the image counter the summary shows ("File number" in
    // exiv2 0.27, "Image number" before).
    QString serialNumber = firstTag({"Exif.Photo.BodySerialNumber", "Exif.Image.CameraSerialNumber"});
    if (serialNumber.isEmpty())
        serialNumber = value(QStringLiteral("Image number"));
    if (serialNumber.isEmpty())
        serialNumber = value(QStringLiteral("File number"));
    if (serialNumber.isEmpty())
        serialNumber = firstTag({"Exif.Image.ImageNumber"});
    // The summary shows only the first line of a comment; the tag has all of it.
    QString comment = firstTag({"Exif.Photo.UserComment"});
    if (comment.isEmpty())
        comment = value(QStringLiteral("Exif comment"));

    record.setCameraModel(value(QStringLiteral("Camera model")));
    record.setDateTimeOriginal(timestamp);
    record.setImageDescription(withoutCharset(comment));
    record.setExposureMode(value(QStringLiteral("Exposure mode")));
    // The summary has no exposure-program line; the bias has always been shown in that field and the export
    // writes it back from there.
    record.setExposureProgram(value(QStringLiteral("Exposure bias")));
    record.setExposureTime(value(QStringLiteral("Exposure time")));
    record.setFlash(value(QStringLiteral("Flash")));
    record.setFNumber(value(QStringLiteral("Aperture")));
    record.setFocalLength(value(QStringLiteral("Focal length")));
    record.setIsoSpeed(value(QStringLiteral("ISO speed")));
    record.setCopyright(value(QStringLiteral("Copyright")));
    record.setDateTime(timestamp);
    record.setMake(value(QStringLiteral("Camera make")));
    record.setMeteringMode(value(QStringLiteral("Metering mode")));
    record.setExifResolutionX(resolution);
    record.setExifResolutionY(resolution);
    record.setSerialNumber(serialNumber);
    record.setArtist(firstTag({"Exif.Image.Artist", "Xmp.dc.creator"}));
    record.setLens(firstTag({"Exif.Photo.LensModel", "Exif.Canon.LensModel", "Exif.NikonLd3.LensIDNumber", "Xmp.aux.Lens"}));
    record.setRating(firstTag({"Exif.Image.Rating", "Xmp.xmp.Rating"}));
    record.setLabel(firstTag({"Xmp.xmp.Label"}));
    record.setVersion(firstTag({"Exif.Photo.ExifVersion"}));
}

QString CExifSummary::withoutCharset(const QString &comment)
{
    // exiv2 shows the comment's character set before its text ("charset=Ascii Harbour at dawn"); the text is
    // what the photo says. Only exiv2's own names are taken off, once.
    static const QRegularExpression prefix(QStringLiteral("^charset=(\"?)(Ascii|Unicode|Jis|Undefined)\\1 ?"));
    QString text = comment;
    text.remove(prefix);
    return text;
}
