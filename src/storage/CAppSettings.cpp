/*
 * Reads and changes the settings file through CIniWorkingCopy, resolving the path anew on each
 * call. The single-value and window-position writers wrap their changes in a lambda for
 * editAppSettings, which edits the existing file or, when there is none, builds one from the same
 * lambda. Lookups go through readAppSettings in the same way.
 */
#include "storage/CAppSettings.h"

#include "storage/CDataFolder.h"
#include "storage/CIniWorkingCopy.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcAppSettings, "pelicanstone.storage", QtWarningMsg)

bool CAppSettings::editAppSettings(const std::function<void(QSettings &)> &editor)
{
    const QString path = CDataFolder::getAppSettingsFilePath();
    QString detail;
    CIniWorkingCopy::Status status = CIniWorkingCopy::edit(
        path, [&](QSettings &settings) {
            // This editor also fills the new file when the old one is missing, so it must not rely
            // on values already being there.
            editor(settings);
            return true;
        },
        &detail);
    // Only a file that is not there at all is made anew; anything unreadable stays as it is.
    if (status == CIniWorkingCopy::Missing)
        status = CIniWorkingCopy::replace(path, editor, &detail);
    // Covers both attempts: status holds the outcome of the replacement if one was made, otherwise
    // that of the edit.
    if (status != CIniWorkingCopy::Done) {
        qCWarning(lcAppSettings) << "CAppSettings: the settings file is left as it is, nothing was stored:" << path
                                 << status << detail;
        return false;
    }
    return true;
}

bool CAppSettings::readAppSettings(const std::function<void(QSettings &)> &reader)
{
    return CIniWorkingCopy::read(CDataFolder::getAppSettingsFilePath(), reader) == CIniWorkingCopy::Done;
}

bool CAppSettings::setAppSetting(const QString &group, const QString &key, const QString &value)
{
    return editAppSettings([&](QSettings &settings) {
        settings.beginGroup(group);
        settings.setValue(key, value);
        settings.endGroup();
    });
}

QString CAppSettings::getAppSetting(const QString &group, const QString &key)
{
    QString value;
    readAppSettings([&](QSettings &settings) {
        settings.beginGroup(group);
        value = settings.value(key).toString();
    });
    // Still empty if the reader was never called, so callers cannot tell a failed read from a
    // missing key.
    return value;
}

bool CAppSettings::saveWindowPosition(const QString &group, int x, int y)
{
    return editAppSettings([&](QSettings &settings) {
        settings.beginGroup(group);
        settings.setValue(QStringLiteral("xPos"), QString::asprintf("%d", x));
        settings.setValue(QStringLiteral("yPos"), QString::asprintf("%d", y));
        settings.endGroup();
    });
}
