/*
 * Judges an INI file by the store's own status and by a separate scan of the raw lines for a group
 * header without its closing bracket.
 */
#include "storage/CIniFileCheck.h"

#include <QFile>
#include <QSettings>

bool CIniFileCheck::hasUnclosedGroup(const QString &path)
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

bool CIniFileCheck::isReadable(QSettings &settings)
{
    // The status is asked for only after the keys.
    settings.allKeys();
    return settings.status() == QSettings::NoError && !hasUnclosedGroup(settings.fileName());
}
