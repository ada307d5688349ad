#include "storage/CSessionSettingsFiles.h"

#include "storage/CWorkingFiles.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace {
struct StandIns
{
    std::unique_ptr<QTemporaryDir> folder;
    QHash<QString, QString> byOriginal;
};

StandIns &standIns()
{
    static StandIns instance;
    return instance;
}
} // namespace

void CSessionSettingsFiles::keepUnwritten(const QStringList &paths)
{
    StandIns &state = standIns();
    state.byOriginal.clear();
    state.folder.reset();
    if (paths.isEmpty())
        return;
    state.folder = CWorkingFiles::newWorkingDir();
    for (int i = 0; i < paths.size(); ++i) {
        // Without a working folder the stand-in lies in a folder that does not exist: settings then stay
        // at their defaults and are not saved at all, which still leaves the damaged file alone.
        const QString folder = state.folder ? state.folder->path() : CWorkingFiles::workingDirPath() + QStringLiteral("/unavailable");
        state.byOriginal.insert(paths.at(i), QStringLiteral("%1/%2-%3").arg(folder).arg(i).arg(QFileInfo(paths.at(i)).fileName()));
    }
}

QString CSessionSettingsFiles::fileFor(const QString &path)
{
    return standIns().byOriginal.value(path, path);
}

QString CSessionSettingsFiles::originalOf(const QString &path)
{
    const QHash<QString, QString> &byOriginal = standIns().byOriginal;
    for (auto it = byOriginal.cbegin(); it != byOriginal.cend(); ++it) {
        if (it.value() == path)
            return it.key();
    }
    return path;
}

QString CSessionSettingsFiles::storePath(const QString &organisation, const QString &application)
{
    return fileFor(QSettings(organisation, application).fileName());
}
