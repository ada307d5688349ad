#pragma once

#include <QString>

#include <functional>

class QSettings;

// The application settings file "appsettings.ini" in the data folder. Every call reads the file as it is on
// disk now and writes at once, so there is no settings object to share.
//
// A file that is damaged (binary data, text that does not parse) is never written over, however the damage
// came about while the program runs: the write is refused and the file is left byte for byte as it is, for
// the next start to keep aside and tell the user about. Reads and writes go through a private copy
// (CIniWorkingCopy): QSettings' own cache of a file it parsed before would hide the damage from every check
// after the first one and let a later write replace the file with the little it understood.
class CAppSettings
{
public:
    // Stores the value. Returns false, writing nothing, when the file cannot be written or cannot be parsed.
    static bool setAppSetting(const QString &group, const QString &key, const QString &value);
    // The stored value, or the empty text when it is missing or the file cannot be parsed.
    static QString getAppSetting(const QString &group, const QString &key);
    static bool saveWindowPosition(const QString &group, int x, int y);

    // Several values in one write: the editor changes a store holding the whole file, which then replaces
    // the file in one step. False, writing nothing, where setAppSetting would be.
    static bool editAppSettings(const std::function<void(QSettings &)> &editor);
    // Hands the reader the whole file as it is now; false (the reader not called) when it is missing or
    // cannot be read as a settings file.
    static bool readAppSettings(const std::function<void(QSettings &)> &reader);
};
