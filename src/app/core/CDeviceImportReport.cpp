/*
 * Writes the report's lines and reads them back, both through the same two prefixes, so the two
 * directions stay in step. Reading sorts each line that is not empty by how it starts.
 */
#include "app/core/CDeviceImportReport.h"

namespace {
QLatin1String filePrefix()
{
    return QLatin1String("Stayed on the card: ");
}

QLatin1String totalPrefix()
{
    return QLatin1String("Stayed on the card in all: ");
}
} // namespace

QString CDeviceImportReport::stayedLine(const QString &path, const QString &reason)
{
    return filePrefix() + path + QStringLiteral(": ") + reason;
}

QString CDeviceImportReport::totalLine(int count)
{
    return totalPrefix() + QString::number(count);
}

bool CDeviceImportReport::isStayedLine(const QString &line)
{
    return line.startsWith(filePrefix());
}

CDeviceImportReport::Stayed CDeviceImportReport::read(const QString &output)
{
    Stayed stayed;
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // The prefixes part right after "card" (" in all" against ":"), so neither matches the
        // other's lines.
        if (line.startsWith(totalPrefix())) {
            bool ok = false;
            const int total = line.mid(totalPrefix().size()).trimmed().toInt(&ok);
            // An unreadable, zero or negative figure leaves the total as it was; of several good
            // ones the last counts.
            if (ok && total > 0)
                stayed.total = total;
        } else if (line.startsWith(filePrefix())) {
            stayed.files.append(line.mid(filePrefix().size()).trimmed());
        } else {
            stayed.otherLines.append(line);
        }
    }
    // Three file lines with a total of 2, or none, give 3.
    stayed.total = qMax(stayed.total, int(stayed.files.size()));
    return stayed;
}
