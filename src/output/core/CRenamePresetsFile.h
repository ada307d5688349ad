#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One saved rename preset, with its key in the presets file.
struct RenamePreset
{
    QString name;             // "pre"
    QString customText;       // "customtxt": the "Preset Text:" box
    QString inputText;        // "InputTxt": the template box's text, each token chip as U+FFFC
    QStringList chipTokens;   // "Tokens": the token of each U+FFFC of inputText, in order
    int startNumber = 1;      // "SerialNumber"
    bool inputForAll = true;  // "InputForAll": "Apply Rename Setting to All Images"
    bool upperCase = false;   // "ConvertToUpperOrLower": "Upper Case"
};

// The rename editor's saved presets ("presets.ini" in the data folder): an INI array "prefixList" with one
// element per preset. The file is only ever replaced whole, in one step.
class CRenamePresetsFile
{
public:
    static constexpr int MinStartNumber = 1;
    static constexpr int MaxStartNumber = 100000000;

    // The presets in the file, in their order; none for a missing file. A file that cannot be read gives
    // none and a sentence saying why in *problem; elements without a name are skipped and a start number out
    // of range reads as 1.
    static QList<RenamePreset> read(const QString &path, QString *problem = nullptr);
    // Replaces the file by the presets. A damaged file is kept beside it first ("presets.ini.damaged").
    // False with a sentence in *problem when the file could not be written; the old file is then untouched.
    static bool write(const QString &path, const QList<RenamePreset> &presets, QString *problem = nullptr);
};
