/*
 * Turns the token flags set on a text watermark into the texts to insert. The table links a flag's
 * key to its text, and the project format's key bindings read the flag's value from the watermark,
 * so no getter is called by name here. With just "OriWidth" set, the result is one entry,
 * "Original Width: #I2", not at the cursor.
 */
#include "panels/core/CWatermarkTokenTable.h"

#include "model/CTextWatermark.h"
#include "storage/CWatermarkProjectFormat.h"

namespace {
struct Token
{
    const char *flag; // the token flag's key, as the project files and the dialog name it
    const char *text;
    bool atCursor;
};

// Row order is insertion order. A flag must equal a binding's key exactly, case included; one that
// matches none yields nothing and raises no error. Texts are read as Latin-1, so they must stay
// within it.
const Token Tokens[] = {
    {"OriNameExt", "#F1", false},
    {"OriName", "#F2", false},
    {"ProNameExt", "#F3", false},
    {"ProName", "#F4", false},
    {"Circle", "#C", true},
    {"CircledR", "#R", true},
    {"TMSymbol", "#TM", true},
    {"OriWidthHeight", "Original Size: #I1", false},
    {"OriWidth", "Original Width: #I2", false},
    {"OriHeight", "Original Height: #I3", false},
    {"ProWidthHeight", "Processed Size: #I4", false},
    {"ProWidth", "Processed Width: #I5", false},
    {"ProHeight", "Processed Height: #I6", false},
    {"ExposureMode", "Exposure Mode: #E1", false},
    {"ExposureProgram", "Exposure Program: #E2", false},
    {"ExposureTime", "Exposure Time: #E3", false},
    {"Flash", "Flash: #E4", false},
    {"FNumber", "F-Number: #E5", false},
    {"FocalLength", "Focal Length: #E6", false},
    {"ImageDescription", "Image Description: #E7", false},
    {"ISOSpeedRating", "ISO Speed Ratings: #E8", false},
    {"CameraModel", "Camera Model: #E9", false},
    {"CurYYMMDD", "#D1", false},
    {"CurDDMMYY", "#D2", false},
    {"CurSysTime", "#D3", false},
    {"EXIFYYMMDD", "#D4", false},
    {"EXIFDDMMYY", "#D5", false},
    {"EXIFTime", "#D6", false},
};
} // namespace

QList<CWatermarkTokenTable::Insertion> CWatermarkTokenTable::insertionsFor(const CTextWatermark &watermark)
{
    QList<Insertion> insertions;
    const auto &bindings = CWatermarkProjectFormat::textWatermarkKeys();
    // The table is the outer loop so that its order decides the result, whatever order the
    // bindings come in.
    for (const Token &token : Tokens) {
        for (const auto &binding : bindings) {
            if (binding.key == QLatin1String(token.flag) && binding.value(watermark).toBool())
                insertions.append({QString::fromLatin1(token.text), token.atCursor});
        }
    }
    return insertions;
}
