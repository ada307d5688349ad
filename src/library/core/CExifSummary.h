#pragma once

#include <QMap>
#include <QString>

class CImageInfoFields;

// The summary exiv2 prints for a photo ("Camera make     : Pelican", one item a line), as label -> value, and
// the record fields those values fill.
class CExifSummary
{
public:
    CExifSummary() = default;
    explicit CExifSummary(const QString &output);

    bool isEmpty() const { return m_values.isEmpty(); }
    // The value printed for the label; empty when the label was not printed.
    QString value(const QString &label) const { return m_values.value(label); }

    // Sets every EXIF text of the record that the summary provides; a label that was not printed gives an
    // empty text, so an empty summary clears them. The EXIF-available flag is left to the caller.
    void fillExifFields(CImageInfoFields &record) const;

private:
    QMap<QString, QString> m_values;
};
