#include "storage/CAppSettings.h"

#include "storage/CDataFolder.h"
#include "storage/CIniFileCheck.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcAppSettings, "pelicanstone.storage", QtWarningMsg)

bool CAppSettings::setAppSetting(const QString &group, const QString &key, const QString &value)
{
    QSettings settings(CDataFolder::getAppSettingsFilePath(), QSettings::IniFormat);
    if (!CIniFileCheck::isReadable(settings)) {
        qCWarning(lcAppSettings) << "CAppSettings::setAppSetting: the settings file cannot be read, not writing" << group << key;
        return false;
    }
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
    if (!CIniFileCheck::isReadable(settings)) {
        qCWarning(lcAppSettings) << "CAppSettings::setAppSetting: the settings file cannot be written" << group << key;
        return false;
    }
    return true;
}

QString CAppSettings::getAppSetting(const QString &group, const QString &key)
{
    QSettings settings(CDataFolder::getAppSettingsFilePath(), QSettings::IniFormat);
    if (!CIniFileCheck::isReadable(settings))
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
