#pragma once

#include "model/CImageRenameInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <iterator>

class CImageInfo;

// The tokens of the rename template language, one table per combo of the rename editor, in the order the
// combos show them. A template text is a token exactly when it equals one of these, case included.
inline constexpr const char *RenamePresetTokens[] = {
    "{Custom name}", "{Custom name (x of y)}", "{Custom name - Sequence}",
    "{Filename}",    "{Filename - Sequence}",  "{Date - Filename}",
};
inline constexpr const char *RenameImageNameTokens[] = {"{Filename}", "{Foldername}"};
inline constexpr const char *RenameSequenceTokens[] = {
    "{Sequence # (1)}", "{Sequence # (01)}", "{Sequence # (001)}", "{Sequence # (0001)}", "{Sequence # (00001)}",
    "{Image # (1)}",    "{Image # (01)}",    "{Image # (001)}",    "{Image # (0001)}",    "{Image # (00001)}",
    "{Total # (1)}",    "{Total # (01)}",    "{Total # (001)}",    "{Total # (0001)}",    "{Total # (00001)}",
};
inline constexpr const char *RenameDateTokens[] = {
    "{Date (Month DD, YYYY)}", "{Date (YYYYMMDD)}", "{Date (YYMMDD)}", "{Date (YYYY)}", "{Date (YY)}",
    "{Date (Month)}",          "{Date (MM)}",       "{Date (DD)}",     "{Hour}",        "{Minute}",
    "{Second}",
};
inline constexpr const char *RenameMetadataTokens[] = {
    "{Dimensions}", "{Exposure}", "{Focal Length}", "{ISO Speed Rating}", "{Flash}", "{Artist}",
    "{Lens}",       "{Model}",    "{Serial Number}", "{Rating}",          "{Label}",
};

// Builds new file names from rename templates, as a pure function of the template, the options and one
// photo's record, so the editor, the export and the benchmarks share it. A name is the template's text for
// the photo, trimmed, followed by the photo file's own extension; the extension never appears twice, and
// whatever a token or a typed character brings in is made safe for a file name on the way.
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

    using Template = RenameTokenMap;

    // The editor's More options.
    struct Options
    {
        bool underscoreBetweenVariables = false;
        bool upperCase = false;          // wins over lowerCase
        bool lowerCase = false;
        bool spacesToDash = false;       // wins over spacesToUnderscore
        bool spacesToUnderscore = false;
    };

    struct Context
    {
        QString customName;
        QString sequence; // the running number as text, e.g. "1" or "007"
        int total = 1;    // how many photos are renamed together
        QString filePath; // the photo file; when empty, the record's
        QDateTime now = QDateTime::currentDateTime();
        const CImageInfo *record = nullptr; // EXIF values; none without it
    };

    // The combo texts of a token table: the tokens without their braces.
    template <std::size_t N>
    static QStringList captions(const char *const (&tokens)[N]) { return captionsOf(tokens, int(N)); }
    static QStringList presetCaptions() { return captions(RenamePresetTokens); }
    // Whether a preset uses the start number, and the custom name.
    static bool usesSequence(int preset);
    static bool usesCustomName(int preset);

    static bool isToken(const QString &text);
    // The token's value for the photo; a text that is no token gives an empty text.
    static QString tokenValue(const QString &token, const Context &context);
    // Whether the template's name changes with the running number, so photos named together differ by it.
    static bool hasSequence(const Template &tokens);

    // The new file name of one photo; empty only when neither the template nor the photo gives a name.
    static QString buildName(const Template &tokens, const Options &options, const Context &context);
    // Names for photos renamed together, in their order: the first gets context.sequence, each next one the
    // number after it, and a name an earlier photo of the run already got is made distinct with " (2)", ...
    static QStringList buildNames(const Template &tokens, const Options &options, const Context &first,
                                  const QList<const CImageInfo *> &records);

    static QString presetValue(int preset, const Context &context);
    // appendSequence adds the running number after the preset's text, so photos renamed together with a
    // preset that has no number of its own still get different names.
    static QString buildName(int preset, const Context &context, bool appendSequence = false);
    // The number after the given one, as wide as it (zero-padded "007" gives "008") but never cut.
    static QString nextSequence(const QString &sequence);
    static void advanceSequence(QString *sequence);
    // True when photos renamed together with this preset would all get the same name without a number.
    static bool needsSequenceForMany(int preset) { return preset == CustomName; }

private:
    struct RunValues;
    struct Entry;
    static QStringList captionsOf(const char *const *tokens, int count);
    // The template with its tokens looked up and its typed characters made safe, once for a whole run.
    static QList<Entry> compile(const Template &tokens);
    static QString buildName(const QList<Entry> &entries, const Options &options, const Context &context,
                             RunValues *dates);
    static void appendTokenValue(QString *name, int token, const Context &context, RunValues *dates);
};
