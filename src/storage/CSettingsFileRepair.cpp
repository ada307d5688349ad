#include "storage/CSettingsFileRepair.h"

#include "storage/CDataFolder.h"
#include "storage/CIniWorkingCopy.h"
#include "storage/CSafeFileWriter.h"
#include "storage/CSessionSettingsFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
// The QSettings object is made only to learn which file it would use.
QString nativeStorePath(const char *organisation, const char *application)
{
    return QSettings(QString::fromLatin1(organisation), QString::fromLatin1(application)).fileName();
}
} // namespace

QStringList CSettingsFileRepair::settingsFilePaths()
{
    // The stores the windows open by organisation and application name (the first-use note of the
    // Facebook window keeps the spelling it always had).
    // The files themselves, never the stand-ins this session may use for them.
    return {CSessionSettingsFiles::originalOf(CDataFolder::getAppSettingsFilePath()),
            CSessionSettingsFiles::originalOf(CDataFolder::getPresetsFilePath()),
            CSessionSettingsFiles::originalOf(CDataFolder::getWatermarkSettingsFilePath()),
            nativeStorePath("Pelicanstone", "wizard"),
            nativeStorePath("pelicanstone", "Mail"),
            nativeStorePath("pelicanstone", "WatermarkPath"),
            nativeStorePath("Facebbok", "runningStatus"),
            nativeStorePath("QtFlickr", "Lofthawk"),
            nativeStorePath("Quirinelle", "Facebook")};
}

bool CSettingsFileRepair::isDamaged(const QString &path)
{
    // The callback is empty because only the status matters. A missing file or one that cannot be
    // opened is not damaged, so repairDamaged leaves it alone.
    const CIniWorkingCopy::Status status = CIniWorkingCopy::read(path, [](QSettings &) {});
    return status == CIniWorkingCopy::NotText || status == CIniWorkingCopy::Damaged;
}

QList<CSettingsFileRepair::Repair> CSettingsFileRepair::repairDamaged(const QStringList &paths)
{
    QList<Repair> repairs;
    for (const QString &path : paths) {
        if (!isDamaged(path))
            continue;
        Repair repair;
        repair.path = path;
        repair.copyPath = CSafeFileWriter::keepDamagedCopy(path, &repair.madeNewCopy, &repair.error);
        // The file is removed only once a copy exists. If removal fails, the empty copyPath marks
        // the file as still in place.
        if (!repair.copyPath.isEmpty() && !QFile::remove(path)) {
            repair.error = QStringLiteral("Cannot remove \"%1\"").arg(path);
            repair.copyPath.clear();
        }
        repairs.append(repair);
    }
    return repairs;
}
