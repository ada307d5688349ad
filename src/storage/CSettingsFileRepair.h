#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Settings files the program writes through QSettings. A damaged one (binary data, a group line that never
// closes, text QSettings cannot parse) would otherwise be rewritten from the little that could be read, or
// leave every setting ignored and unsaveable. At start it is kept as a ".damaged" copy and removed, so the
// program starts from its defaults and the next save writes a whole new file.
class CSettingsFileRepair
{
public:
    struct Repair
    {
        QString path;
        QString copyPath;     // empty when no copy could be kept: the file is then left as it is
        bool madeNewCopy = false;
        QString error;
    };

    // Every settings file of the program: those in the data folder and the stores QSettings keeps in the
    // user's configuration folder.
    static QStringList settingsFilePaths();

    // True when the file exists and cannot be read as a settings file.
    static bool isDamaged(const QString &path);

    // Keeps a copy of each damaged file of the list and removes the file. Files that read cleanly, or do
    // not exist, are not mentioned in the result.
    static QList<Repair> repairDamaged(const QStringList &paths);
};
