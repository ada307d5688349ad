#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <QString>

#include <initializer_list>

class CImageInfoFields;

// The summary exiv2 prints for a photo ("Camera make     : Pelican", one item a line), as label -> value, the
// tags that the summary does not show (artist, lens, rating, label, the pixel size ...), read from exiv2's
// tag listing ("Exif.Image.Artist    Ann", key and interpreted value), and the record fields they fill.
class CExifSummary
{
public:
    CExifSummary() = default;
    explicit CExifSummary(const QString &output);

    // Splits the output of one exiv2 run over several files, whose lines each begin with the file's path as
    // it was passed, into one summary per path. A path that printed nothing has no entry.
    static QHash<QString, CExifSummary> perFile(const QByteArray &output, const QStringList &paths);
    // The same split for a tag listing: the text each path printed, its path taken off every line; a line
    // without a path goes on with the value of the line before it (a value that holds line breaks).
    static QHash<QString, QByteArray> textPerFile(const QByteArray &output, const QStringList &paths);

    // The tags read besides the summary, for exiv2's "-K" options.
    static QStringList tagKeys();
    // Adds the tags of exiv2's "-Pkt" listing of this photo. A line that does not begin with a key continues
    // the value before it.
    void addTags(const QString &listing);
    // The interpreted value of a tag from the listing; empty when it was not listed.
    QString tag(const QString &key) const { return m_tags.value(key); }

    bool isEmpty() const { return m_values.isEmpty(); }
    // True when exiv2 printed more than the lines it prints for any picture file (name, size, type, pixel
    // size): it found EXIF data.
    bool hasExif() const;
    // The value printed for the label; empty when the label was not printed.
    QString value(const QString &label) const { return m_values.value(label); }

    // Sets every EXIF text of the record that the summary provides; a label that was not printed gives an
    // empty text, so an empty summary clears them. The EXIF-available flag is left to the caller.
    void fillExifFields(CImageInfoFields &record) const;
    // A user comment as exiv2 shows it, without the character set it names first.
    static QString withoutCharset(const QString &comment);

private:
    // The first of the tags that has a value.
    QString firstTag(std::initializer_list<const char *> keys) const;

    QMap<QString, QString> m_values;
    QMap<QString, QString> m_tags;
};
