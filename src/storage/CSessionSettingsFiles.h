#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

// Settings files this session must not write. A file the start-up found damaged is kept as it was found
// (or as its kept copy) for the user: every store of the program then reads and writes a stand-in of its
// own in the working folder instead, which starts empty (the defaults) and is gone with the session.
class CSessionSettingsFiles
{
public:
    // From now on path is never written in this session; a stand-in takes its place. The stand-ins of an
    // earlier session in this process are forgotten when keepUnwritten is given a new list.
    static void keepUnwritten(const QStringList &paths);
    // The file to read and write for the settings file at path: path itself, or its stand-in.
    static QString fileFor(const QString &path);
    // The settings file a path returned by fileFor stands for.
    static QString originalOf(const QString &path);

    // The store of an organisation and application name (the user's configuration folder), on its file
    // or its stand-in.
    static QString storePath(const QString &organisation, const QString &application);
};
