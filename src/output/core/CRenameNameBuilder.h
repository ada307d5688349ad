#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Builds new file names from the rename editor's presets. A name is the preset's text for the photo,
// trimmed, followed by the photo file's own extension; the extension never appears twice.
class CRenameNameBuilder
{
public:
    enum Preset {
        CustomName = 0,         // "Untitled"
        CustomNameOfTotal,      // "Untitled3 of 12"
        CustomNameSequence,     // "Untitled- 3"
        FileName,               // "beach.jpg"
        FileNameSequence,       // "beach.jpg7"
        DateFileName,           // "20240131 - beach.jpg"
    };

    struct Context
    {
        QString customName;
        QString sequence; // the running number as text, e.g. "1" or "007"
        int total = 1;    // how many photos are renamed together
        QString filePath; // the photo file
        QDateTime now = QDateTime::currentDateTime();
    };

    static QStringList presetCaptions();
    // Whether a preset uses the start number, and the custom name.
    static bool usesSequence(int preset);
    static bool usesCustomName(int preset);

    static QString presetValue(int preset, const Context &context);
    // appendSequence adds the running number after the preset's text, so photos renamed together with a
    // preset that has no number of its own still get different names.
    static QString buildName(int preset, const Context &context, bool appendSequence = false);
    // The number after the given one, as wide as it (zero-padded "007" gives "008") but never cut.
    static QString nextSequence(const QString &sequence);
    // True when photos renamed together with this preset would all get the same name without a number.
    static bool needsSequenceForMany(int preset) { return preset == CustomName; }
};
