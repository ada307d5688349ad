/*
 * Loads and saves the rename preset list as one INI array, with CIniWorkingCopy doing the file
 * work and reporting a status. Both directions share the key constants below, so a changed key
 * would no longer match files already saved. Reading cleans up the values it finds, while writing
 * stores the presets as given.
 */
#include "output/core/CRenamePresetsFile.h"

#include "storage/CIniValue.h"
#include "storage/CIniWorkingCopy.h"
#include "storage/CSafeFileWriter.h"

#include <QFileInfo>
#include <QSettings>

namespace {
constexpr int MaxPresets = 1000;
const QString ArrayName = QStringLiteral("prefixList");
const QString NameKey = QStringLiteral("pre");
const QString CustomTextKey = QStringLiteral("customtxt");
const QString StartNumberKey = QStringLiteral("SerialNumber");
const QString InputForAllKey = QStringLiteral("InputForAll");
const QString UpperCaseKey = QStringLiteral("ConvertToUpperOrLower");
const QString InputTextKey = QStringLiteral("InputTxt");
const QString TokensKey = QStringLiteral("Tokens");

// Only the unreadable case carries the detail text. A status without a case here gives an empty
// string, which read() also stores, so a message left in the caller's variable from an earlier
// call is cleared.
QString readProblem(CIniWorkingCopy::Status status, const QString &path, const QString &detail)
{
    const QString name = QFileInfo(path).fileName();
    switch (status) {
    case CIniWorkingCopy::Unreadable:
        return QStringLiteral("The saved rename presets could not be opened (%1): %2").arg(name, detail);
    case CIniWorkingCopy::NotText:
    case CIniWorkingCopy::Damaged:
        return QStringLiteral("The saved rename presets are damaged (%1) and were not loaded.").arg(name);
    default:
        return QString();
    }
}
} // namespace

QList<RenamePreset> CRenamePresetsFile::read(const QString &path, QString *problem)
{
    QList<RenamePreset> presets;
    QString detail;
    const CIniWorkingCopy::Status status = CIniWorkingCopy::read(path, [&presets](QSettings &settings) {
        // A hand-edited size must not make the editor walk a billion empty elements.
        const int count = qMin(settings.beginReadArray(ArrayName), MaxPresets);
        for (int i = 0; i < count; ++i) {
            settings.setArrayIndex(i);
            RenamePreset preset;
            // Trimming comes before the test, so a name made only of spaces counts as missing and
            // its element is skipped.
            preset.name = CIniValue::convert(settings.value(NameKey), QString()).trimmed();
            if (preset.name.isEmpty())
                continue;
            preset.customText = CIniValue::convert(settings.value(CustomTextKey), QString());
            preset.inputText = CIniValue::convert(settings.value(InputTextKey), QString());
            preset.chipTokens = settings.value(TokensKey).toStringList();
            const int start = CIniValue::convert(settings.value(StartNumberKey), MinStartNumber);
            // Both limits are valid: 100000000 is kept, while 0 and 100000001 both become 1.
            preset.startNumber = start >= MinStartNumber && start <= MaxStartNumber ? start : MinStartNumber;
            preset.inputForAll = CIniValue::convert(settings.value(InputForAllKey), true);
            preset.upperCase = CIniValue::convert(settings.value(UpperCaseKey), false);
            presets << preset;
        }
        settings.endArray();
    }, &detail);
    if (problem)
        *problem = readProblem(status, path, detail);
    return presets;
}

bool CRenamePresetsFile::write(const QString &path, const QList<RenamePreset> &presets, QString *problem)
{
    // The callback is empty because only the status matters here. This has to run before
    // replace(), while the old content is still there to be copied.
    const CIniWorkingCopy::Status before = CIniWorkingCopy::read(path, [](QSettings &) {});
    if (before == CIniWorkingCopy::Damaged || before == CIniWorkingCopy::NotText)
        CSafeFileWriter::keepDamagedCopy(path);
    QString detail;
    const CIniWorkingCopy::Status status = CIniWorkingCopy::replace(path, [&presets](QSettings &settings) {
        // Giving the size up front records it even for an empty list, so read() then finds a count
        // of 0.
        settings.beginWriteArray(ArrayName, int(presets.size()));
        for (int i = 0; i < presets.size(); ++i) {
            const RenamePreset &preset = presets.at(i);
            settings.setArrayIndex(i);
            settings.setValue(NameKey, preset.name);
            settings.setValue(CustomTextKey, preset.customText);
            settings.setValue(StartNumberKey, preset.startNumber);
            settings.setValue(InputForAllKey, preset.inputForAll);
            settings.setValue(UpperCaseKey, preset.upperCase);
            settings.setValue(InputTextKey, preset.inputText);
            settings.setValue(TokensKey, preset.chipTokens);
        }
        settings.endArray();
    }, &detail);
    // Success leaves *problem as it was, unlike read(), which sets it on every call; callers
    // should go by the return value.
    if (status == CIniWorkingCopy::Done)
        return true;
    if (problem)
        *problem = QStringLiteral("The rename presets could not be saved to %1: %2").arg(path, detail);
    return false;
}
