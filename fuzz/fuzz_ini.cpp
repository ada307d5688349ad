// Settings files (appsettings.ini, the saved-watermark store, the QSettings stores) as found on disk: any
// bytes, read through the working copy and judged by the start-up check.
#include "FuzzEnvironment.h"

#include "storage/CIniFileCheck.h"
#include "storage/CIniWorkingCopy.h"
#include "storage/CSettingsFileRepair.h"

#include <QSettings>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzEnvironment::writeInput(QStringLiteral("settings.ini"), data, size);
    const CIniWorkingCopy::Status status = CIniWorkingCopy::read(path, [](QSettings &settings) {
        for (const QString &key : settings.allKeys())
            settings.value(key).toString();
    });
    const bool damaged = CSettingsFileRepair::isDamaged(path);
    if (damaged != (status == CIniWorkingCopy::NotText || status == CIniWorkingCopy::Damaged))
        FuzzEnvironment::fail("the start-up check and the reader disagree");
    CIniFileCheck::hasUnclosedGroup(path);
    return 0;
}
