#include "library/core/CExifSummary.h"

#include "model/CImageInfo.h"

#include <QFile>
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

QHash<QString, CExifSummary> CExifSummary::perFile(const QByteArray &output, const QStringList &paths)
{
    // The path is padded with blanks before the label. Where one path begins another ("a" and "a b.jpg"),
    // the longest path that fits the line is the one it belongs to.
    QList<QPair<QByteArray, QString>> prefixes;
    for (const QString &path : paths)
        prefixes.append({QFile::encodeName(path) + ' ', path});
    std::sort(prefixes.begin(), prefixes.end(),
              [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });

    QHash<QString, QByteArray> text;
    for (const QByteArray &line : output.split('\n')) {
        for (const auto &prefix : prefixes) {
            if (line.startsWith(prefix.first)) {
                text[prefix.second] += line.mid(prefix.first.size()) + '\n';
                break;
            }
        }
    }
    QHash<QString, CExifSummary> summaries;
    for (auto it = text.cbegin(); it != text.cend(); ++it)
        summaries.insert(it.key(), CExifSummary(QString::fromUtf8(it.value())));
    return summaries;
}

bool CExifSummary::hasExif() const
{
    static const QStringList fileLines{QStringLiteral("File name"), QStringLiteral("File size"),
                                       QStringLiteral("MIME type"), QStringLiteral("Image size")};
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!fileLines.contains(it.key()))
            return true;
    }
    return false;
}

void CExifSummary::fillExifFields(CImageInfoFields &record) const
{
    const QString timestamp = value(QStringLiteral("Image timestamp"));
    const QString resolution = value(QStringLiteral("Exif Resolution"));
    // exiv2 0.27 calls the camera's image counter "File number"; older releases printed "Image number".
    QString serialNumber = value(QStringLiteral("Image number"));
    if (serialNumber.isEmpty())
        serialNumber = value(QStringLiteral("File number"));

    record.setCameraModel(value(QStringLiteral("Camera model")));
    record.setDateTimeOriginal(timestamp);
    record.setImageDescription(value(QStringLiteral("Exif comment")));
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
}
