#pragma once

#include <QString>

class QSettings;

// Whether an INI file can be trusted as read. A file that does not parse must never be written back: the
// store would replace it with the little it understood and the user's other settings would be lost.
class CIniFileCheck
{
public:
    // True when the store parsed its file without an error (a missing file counts as readable: it is empty).
    static bool isReadable(QSettings &settings);
    // A group header that never closes makes the whole file unreadable to QSettings. Its own status cannot be
    // relied on alone: a file already parsed in this process is taken from a cache without a new status.
    static bool hasUnclosedGroup(const QString &path);
};
