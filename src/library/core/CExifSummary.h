#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QString>

class CImageInfoFields;

// The summary exiv2 prints for a photo ("Camera make     : Pelican", one item a line), as label -> value, and
// the record fields those values fill.
class CExifSummary
{
public:
    CExifSummary() = default;
    explicit CExifSummary(const QString &output);

    // Splits the output of one exiv2 run over several files, whose lines each begin with the file's path as
    // it was passed, into one summary per path. A path that printed nothing has no entry.
    static QHash<QString, CExifSummary> perFile(const QByteArray &output, const QStringList &paths);

    bool isEmpty() const { return m_values.isEmpty(); }
    // True when exiv2 printed more than the lines it prints for any picture file (name, size, type, pixel
    // size): it found EXIF data.
    bool hasExif() const;
    // The value printed for the label; empty when the label was not printed.
    QString value(const QString &label) const { return m_values.value(label); }

    // Sets every EXIF text of the record that the summary provides; a label that was not printed gives an
    // empty text, so an empty summary clears them. The EXIF-available flag is left to the caller.
    void fillExifFields(CImageInfoFields &record) const;

private:
    QMap<QString, QString> m_values;
};
