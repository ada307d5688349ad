/*
 * Builds a table of token and value pairs from the photo's record, its EXIF date text and a given
 * time, then runs one plain text replacement per pair over the watermark's text. The entry that
 * takes a watermark reads the clock once and hands over to the one that takes a text, so all date
 * and time tokens of one expansion show the same moment. A date that cannot be read becomes empty
 * text, and its token still disappears from the result.
 */
#include "render/CTextMacros.h"

#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"

#include <QDate>
#include <QStringList>

namespace {
// The capture date of an EXIF date-time text ("2012:05:06 10:20:30"): year, month and day are read from
// their fixed positions whatever the separators; invalid when any of them is missing, 0 or impossible.
QDate exifDate(const QString &datePart)
{
    bool yearOk = false, monthOk = false, dayOk = false;
    const int year = datePart.mid(0, 4).toInt(&yearOk);
    const int month = datePart.mid(5, 2).toInt(&monthOk);
    const int day = datePart.mid(8, 2).toInt(&dayOk);
    if (!yearOk || !monthOk || !dayOk || year == 0 || month == 0 || day == 0)
        return QDate();
    // A day that does not exist, such as 31 February, passes the checks above but gives an invalid
    // QDate here, which dateText turns into empty text.
    return QDate(year, month, day);
}

QString dateText(const QDate &date, const QString &pattern)
{
    return date.isValid() ? date.toString(pattern) : QString();
}
} // namespace

QString CTextMacros::expandTextMacros(const CImageInfo *info, const CTextWatermark *watermark)
{
    if (!watermark)
        return QString();
    return expandText(watermark->getText(), info, QDateTime::currentDateTime());
}

QString CTextMacros::expandText(const QString &text, const CImageInfo *info, const QDateTime &now)
{
    // Without a photo the tokens are filled from a default record instead of being left in the
    // text. The shared object is const, so concurrent renders only read it.
    static const CImageInfoFields noRecord;
    const CImageInfoFields &record = info ? static_cast<const CImageInfoFields &>(*info) : noRecord;

    QString exifDatePart;
    QString exifTimePart;
    const QString exifDateTime = record.getDateTimeOriginal();
    if (!exifDateTime.isEmpty()) {
        const QStringList parts = exifDateTime.split(QLatin1Char(' '), Qt::KeepEmptyParts);
        // value() gives an empty string for a part that is not there, so a date without a time
        // leaves #D6 empty. The time part is used as written, without the checks the date gets.
        exifDatePart = parts.value(0);
        exifTimePart = parts.value(1);
    }
    const QDate captured = exifDate(exifDatePart);
    const QSize processed = record.effectiveOutputSize(QSize(0, 0));
    const QString number = QStringLiteral("%1");

    // Replaced one after the other over the whole text, in this order: a value that itself holds a token
    // (a file named "#D1.jpg") gets that token expanded by the later replacements.
    const std::pair<const char *, QString> tokens[] = {
        {"#F1", record.getFileName()},
        {"#F2", record.getFileName()},
        {"#F3", record.getFileName()},
        {"#F4", record.getFileName()},
        {"#I1", number.arg(record.getImageWidth()) + QStringLiteral(" x ") + number.arg(record.getImageHeight())},
        {"#I2", number.arg(record.getImageWidth())},
        {"#I3", number.arg(record.getImageHeight())},
        {"#I4", number.arg(processed.width()) + QStringLiteral(" x ") + number.arg(processed.height())},
        {"#I5", number.arg(processed.width())},
        {"#I6", number.arg(processed.height())},
        {"#D1", now.date().toString(QStringLiteral("yy.MM.dd"))},
        {"#D2", now.date().toString(QStringLiteral("dd.MM.yy"))},
        {"#D3", now.time().toString(QStringLiteral("hh:mm"))},
        {"#D4", dateText(captured, QStringLiteral("yy.MM.dd"))},
        {"#D5", dateText(captured, QStringLiteral("dd.MM.yy"))},
        {"#D6", exifTimePart},
        {"#E1", record.getExposureMode()},
        {"#E2", record.getExposureProgram()},
        {"#E3", record.getExposureTime()},
        {"#E4", record.getFlash()},
        {"#E5", record.getFNumber()},
        {"#E6", record.getFocalLength()},
        {"#E7", record.getImageDescription()},
        {"#E8", record.getIsoSpeed()},
        {"#E9", record.getCameraModel()},
        {"#C", QString(QChar(0x00A9))},
        {"#R", QString(QChar(0x00AE))},
        {"#TM", QString(QChar(0x2122))},
    };

    // Matching is case-sensitive and ignores word ends: "#f1" stays, and "#D10" becomes the date
    // followed by 0. Since the table order counts, an image description holding "#C" gets the
    // sign, but one holding "#F1" keeps it as text.
    QString result = text;
    for (const auto &[token, value] : tokens)
        result.replace(QLatin1String(token), value, Qt::CaseSensitive);
    return result;
}
