#include "storage/CAppSettings.h"

#include "storage/CDataFolder.h"

#include <QDebug>
#include <QFile>
#include <QSettings>

namespace {
// A group header that never closes makes the whole file unreadable to QSettings. Its own status cannot be
// relied on alone: a file already parsed in this process is taken from a cache without a new status.
bool hasUnclosedGroup(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[') && !line.contains(']'))
            return true;
    }
    return false;
}

bool isReadable(QSettings &settings)
{
    settings.allKeys();
    return settings.status() == QSettings::NoError && !hasUnclosedGroup(settings.fileName());
}
} // namespace

bool CAppSettings::setAppSetting(const QString &group, const QString &key, const QString &value)
{
    QSettings settings(CDataFolder::getAppSettingsFilePath(), QSettings::IniFormat);
    if (!isReadable(settings)) {
        qWarning() << "CAppSettings::setAppSetting: the settings file cannot be read, not writing" << group << key;
        return false;
    }
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (!isReadable(settings)) {
        qWarning() << "CAppSettings::setAppSetting: the settings file cannot be written" << group << key;
        return false;
    }
    return true;
}

QString CAppSettings::getAppSetting(const QString &group, const QString &key)
{
    QSettings settings(CDataFolder::getAppSettingsFilePath(), QSettings::IniFormat);
    if (!isReadable(settings))
        return QString();
    settings.beginGroup(group);
    return settings.value(key).toString();
}

bool CAppSettings::saveWindowPosition(const QString &group, int x, int y)
{
    const bool xStored = setAppSetting(group, QStringLiteral("xPos"), QString::asprintf("%d", x));
    const bool yStored = setAppSetting(group, QStringLiteral("yPos"), QString::asprintf("%d", y));
    return xStored && yStored;
}
