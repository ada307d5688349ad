#include "output/core/CExportExifWriter.h"

#include "library/core/CExiv2Tool.h"
#include "library/core/CMetadataCarrier.h"
#include "model/CImageInfo.h"
#include "render/CRenderPipeline.h"

#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QRegularExpression>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcExifWriter, "pelicanstone.export.exif", QtWarningMsg)

namespace {

// exiv2 reads escapes in a value (a backslash and an n become a line break, two backslashes one): a
// backslash the text holds (a Windows path in a description) must reach the file as it is.
QString literalValue(const QString &text)
{
    return QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// One "set" modification: it replaces a value the photo's own metadata already holds, where "add" would put a
// second one beside it. The type is always named: without it exiv2 would take a first word such as "Short" or
// "Ascii" as the type. The value is always quoted: exiv2 drops one pair of surrounding quotes and keeps the
// rest, blanks, quotes and line breaks of the value included, exactly as it stands, once its backslashes are
// doubled (see literalValue).
void addTag(QStringList &arguments, const QString &key, const QString &type, const QString &value)
{
    arguments << QStringLiteral("-M")
              << QStringLiteral("set %1 %2 \"%3\"").arg(key, type, literalValue(value));
}

// The first decimal number in a text such as "F2.8", "50.0 mm" or "+1.5 EV"; NaN when there is none.
double firstNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return std::numeric_limits<double>::quiet_NaN();
    return match.captured(0).toDouble();
}

// A fraction ("1/250", "-2/3") or a plain number ("2", "0.3") as an EXIF rational text; empty when the text
// holds neither. The unit (" s", " EV") is ignored.
QString rationalOf(const QString &text)
{
    static const QRegularExpression fraction(QStringLiteral("^\\s*([-+]?)(\\d+)\\s*/\\s*(\\d+)"));
    const QRegularExpressionMatch match = fraction.match(text);
    if (match.hasMatch()) {
        bool numeratorOk = false;
        bool denominatorOk = false;
        const quint32 numerator = match.captured(2).toUInt(&numeratorOk);
        const quint32 denominator = match.captured(3).toUInt(&denominatorOk);
        if (!numeratorOk || !denominatorOk || denominator == 0)
            return {};
        const bool negative = match.captured(1) == QLatin1String("-") && numerator != 0;
        return QStringLiteral("%1%2/%3").arg(negative ? QStringLiteral("-") : QString()).arg(numerator).arg(denominator);
    }
    return CExportExifWriter::rationalText(firstNumber(text));
}

// EXIF wants "YYYY:MM:DD HH:MM:SS"; dashes in the date and a "T" before the time are accepted too.
QString exifDateTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})[:-](\\d{2})[:-](\\d{2})[ T](\\d{2}):(\\d{2}):(\\d{2})"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    return QStringLiteral("%1:%2:%3 %4:%5:%6")
        .arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4), match.captured(5),
             match.captured(6));
}

QString plainCount(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch match = digits.match(text);
    if (!match.hasMatch() || match.captured(1).toInt() > 65535)
        return {};
    return QString::number(match.captured(1).toInt());
}

// "charset=Ascii " for plain printable ASCII text, "charset=Unicode " (stored as UCS-2) for anything else.
QString commentCharset(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return QStringLiteral("charset=Unicode ");
    }
    return QStringLiteral("charset=Ascii ");
}

// The record's date and time is when the photo was taken (the reader fills it, like the original date and
// time, from the photo's timestamp), so it is written as the original's. Exif.Image.DateTime, when the file
// was last changed, is not the record's to give: the photo's own comes along with its metadata.
QString captureTime(const CImageInfo &info)
{
    return info.getDateTime().trimmed().isEmpty() ? info.getDateTimeOriginal() : info.getDateTime();
}

QString photoName(const CImageInfo &info, const QString &exportedFile)
{
    const QString name = info.getFileName().isEmpty() ? QFileInfo(info.getFilePath()).fileName() : info.getFileName();
    return name.isEmpty() ? QFileInfo(exportedFile).fileName() : name;
}

// The carried metadata made to describe the exported picture: upright, its size, and the output resolution
// chosen for the photo, which the picture itself was written with.
QStringList fitted(const QSize &exportedSize, const CImageInfo &info)
{
    return CMetadataCarrier::fitTo(exportedSize, CRenderPipeline::dotsPerInchFor(info.getDpiMode()));
}

} // namespace

int CExportExifWriter::flashCode(const QString &flashText)
{
    static const QHash<QString, int> codes{
        {QStringLiteral("No flash"), 0},
        {QStringLiteral("Fired"), 1},
        {QStringLiteral("Fired, strobe return light not detected"), 5},
        {QStringLiteral("Fired, strobe return light detected"), 7},
        {QStringLiteral("Yes, did not fire"), 8},
        {QStringLiteral("Yes, compulsory"), 9},
        {QStringLiteral("Yes, compulsory, return light not detected"), 13},
        {QStringLiteral("Yes, compulsory, return light detected"), 15},
        {QStringLiteral("No, compulsory"), 16},
        {QStringLiteral("No, did not fire, return not detected"), 20},
        {QStringLiteral("No, auto"), 24},
        {QStringLiteral("Yes, auto"), 25},
        {QStringLiteral("Yes, auto, return light not detected"), 29},
        {QStringLiteral("Yes, auto, return light detected"), 31},
        {QStringLiteral("No flash function"), 32},
        {QStringLiteral("No, no flash function"), 32},
        {QStringLiteral("Yes, red-eye reduction"), 65},
        {QStringLiteral("Yes, red-eye reduction, return light not detected"), 69},
        {QStringLiteral("Yes, red-eye reduction, return light detected"), 71},
        {QStringLiteral("Yes, compulsory, red-eye reduction"), 73},
        {QStringLiteral("Yes, compulsory, red-eye reduction, return light not detected"), 77},
        {QStringLiteral("Yes, compulsory, red-eye reduction, return light detected"), 79},
        {QStringLiteral("No, red-eye reduction"), 80},
        {QStringLiteral("No, auto, red-eye reduction"), 88},
        {QStringLiteral("Yes, auto, red-eye reduction"), 89},
        {QStringLiteral("Yes, auto, red-eye reduction, return light not detected"), 93},
        {QStringLiteral("Yes, auto, red-eye reduction, return light detected"), 95},
    };
    return codes.value(flashText, -1);
}

int CExportExifWriter::meteringCode(const QString &meteringText)
{
    // Order matters: "CenterWeightedAverage" holds "Average".
    static const QList<QPair<QString, int>> rules{
        {QStringLiteral("CenterWeightedAverage"), 2}, {QStringLiteral("Average"), 1},
        {QStringLiteral("Spot"), 3},                  {QStringLiteral("Multispot"), 4},
        {QStringLiteral("Multi-segment"), 5},         {QStringLiteral("Partial"), 6},
    };
    for (const auto &rule : rules) {
        if (meteringText.contains(rule.first))
            return rule.second;
    }
    return 255;
}

QString CExportExifWriter::rationalText(double value)
{
    if (!std::isfinite(value))
        return {};
    const bool negative = value < 0;
    const double x = std::fabs(value);
    // EXIF rationals hold 32-bit parts (signed ones 31 bits).
    constexpr double Limit = 2147483647.0;
    if (x > Limit)
        return {};
    // Continued fraction: the first convergent that matches the value to about single precision is the
    // fraction the camera meant (5.6 is 28/5, 0.004 is 1/250, a float's 5.5999999 is still 28/5).
    const double tolerance = std::max(x, 1e-9) * 1e-7;
    double p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double rest = x;
    double p = 0, q = 1;
    for (int step = 0; step < 64; ++step) {
        const double a = std::floor(rest);
        const double p2 = a * p1 + p0;
        const double q2 = a * q1 + q0;
        if (p2 > Limit || q2 > Limit)
            break;
        p = p2;
        q = q2;
        if (std::fabs(x - p / q) <= tolerance)
            break;
        const double fractionPart = rest - a;
        if (fractionPart <= 0)
            break;
        rest = 1.0 / fractionPart;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
    }
    if (q <= 0)
        return {};
    const qint64 numerator = static_cast<qint64>(p);
    const qint64 denominator = static_cast<qint64>(q);
    return QStringLiteral("%1/%2").arg(negative && numerator != 0 ? -numerator : numerator).arg(denominator);
}

QStringList CExportExifWriter::arguments(const CImageInfo &info, const QSize &exportedSize, const QString &file)
{
    QStringList list;
    const auto addText = [&list](const QString &key, const QString &text) {
        if (!text.trimmed().isEmpty())
            addTag(list, key, QStringLiteral("Ascii"), text);
    };
    const auto addValue = [&list](const QString &key, const QString &type, const QString &value) {
        if (!value.isEmpty())
            addTag(list, key, type, value);
    };

    addText(QStringLiteral("Exif.Image.Make"), info.getMake());
    addText(QStringLiteral("Exif.Image.Model"), info.getCameraModel());
    // An exposure of no time at all is a camera's "unknown", like a lens value of 0 below.
    if (firstNumber(info.getExposureTime()) > 0)
        addValue(QStringLiteral("Exif.Photo.ExposureTime"), QStringLiteral("Rational"), rationalOf(info.getExposureTime()));
    // The record's exposure program field holds the exposure bias the camera reported ("+1/3 EV").
    const QString bias = info.getExposureProgram();
    addValue(QStringLiteral("Exif.Photo.ExposureBiasValue"), QStringLiteral("SRational"),
             bias.trimmed().isEmpty() ? QString() : rationalOf(QString(bias).remove(QStringLiteral("EV"))));
    const int flash = flashCode(info.getFlash());
    if (flash >= 0)
        addValue(QStringLiteral("Exif.Photo.Flash"), QStringLiteral("Short"), QString::number(flash));
    // A lens value of 0 means "unknown"; it is left out rather than written.
    const double fNumber = firstNumber(QString(info.getFNumber()).remove(QStringLiteral("EV")));
    if (fNumber > 0)
        addValue(QStringLiteral("Exif.Photo.FNumber"), QStringLiteral("Rational"), rationalText(fNumber));
    const double focalLength = firstNumber(QString(info.getFocalLength()).remove(QStringLiteral("mm")));
    if (focalLength > 0)
        addValue(QStringLiteral("Exif.Photo.FocalLength"), QStringLiteral("Rational"), rationalText(focalLength));
    addValue(QStringLiteral("Exif.Photo.ISOSpeedRatings"), QStringLiteral("Short"), plainCount(info.getIsoSpeed()));
    // The comment is written once, with the character set its text needs. The prefix is always given, so a
    // description that itself begins with "charset=" stays text.
    if (!info.getImageDescription().trimmed().isEmpty())
        addTag(list, QStringLiteral("Exif.Photo.UserComment"), QStringLiteral("Comment"),
               commentCharset(info.getImageDescription()) + info.getImageDescription());
    if (!info.getMeteringMode().trimmed().isEmpty())
        addValue(QStringLiteral("Exif.Photo.MeteringMode"), QStringLiteral("Short"),
                 QString::number(meteringCode(info.getMeteringMode())));
    // The exported file's own pixel size: a resize, crop or turn has changed the original's.
    if (exportedSize.width() > 0 && exportedSize.height() > 0) {
        addValue(QStringLiteral("Exif.Photo.PixelXDimension"), QStringLiteral("Long"),
                 QString::number(exportedSize.width()));
        addValue(QStringLiteral("Exif.Photo.PixelYDimension"), QStringLiteral("Long"),
                 QString::number(exportedSize.height()));
    }
    addValue(QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("Ascii"), exifDateTime(captureTime(info)));

    list << QStringLiteral("--") << file;
    return list;
}

CExifWriteResult CExportExifWriter::write(const QString &exportedFile, const CImageInfo &info,
                                          const QSize &exportedSize, int timeoutMs)
{
    return writeCarrying(exportedFile, info.getFilePath(), info, exportedSize, timeoutMs);
}

CExifWriteResult CExportExifWriter::writeCarrying(const QString &exportedFile, const QString &sourceFile,
                                                  const CImageInfo &info, const QSize &exportedSize, int timeoutMs)
{
    CExifWriteResult result;
    const QString name = photoName(info, exportedFile);
    QStringList modifications = arguments(info, exportedSize, exportedFile);
    modifications.resize(modifications.size() - 2); // "--" and the file

    CExiv2Tool::Outcome outcome;
    if (!sourceFile.isEmpty()) {
        // Everything the photo carries comes along as it is, fitted to the exported picture. The record's
        // values are the reader's copies of the photo's (trimmed, rounded, cut to a line): they only fill the
        // tags the photo lacks.
        outcome = CMetadataCarrier::carry(sourceFile, exportedFile, fitted(exportedSize, info), modifications, timeoutMs);
    } else if (modifications.isEmpty()) {
        result.ok = true;
        return result;
    } else if (!QFileInfo(exportedFile).isFile()) {
        outcome.message = QObject::tr("the file \"%1\" is not there any more.").arg(QFileInfo(exportedFile).fileName());
    } else {
        outcome = CExiv2Tool::run(modifications + QStringList{QStringLiteral("--"), exportedFile}, timeoutMs);
    }
    if (!outcome.ok) {
        qCDebug(lcExifWriter) << "exiv2 failed for" << name << outcome.message;
        result.message = QObject::tr("The EXIF data of %1 was not written: %2").arg(name, outcome.message);
        return result;
    }
    result.ok = true;
    // Carried with a value left out: said, while the rest stays written.
    if (!outcome.message.isEmpty())
        result.message = QObject::tr("Not all the metadata of %1 was carried: %2").arg(name, outcome.message);
    return result;
}
