#pragma once

#include <QString>

// The application settings file "appsettings.ini" in the data folder. Every call opens the file anew and
// writes at once, so there is no settings object to share.
class CAppSettings
{
public:
    // Stores the value. Returns false, writing nothing, when the file cannot be written or cannot be parsed:
    // a damaged file is never replaced by the little that could be read from it.
    static bool setAppSetting(const QString &group, const QString &key, const QString &value);
    // The stored value, or the empty text when it is missing or the file cannot be parsed.
    static QString getAppSetting(const QString &group, const QString &key);
    static bool saveWindowPosition(const QString &group, int x, int y);
};
