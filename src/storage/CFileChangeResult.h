#pragma once

#include <QString>

// What one change of a catalogue file did, for the caller to report.
struct CFileChangeResult
{
    bool ok = true;       // false: the change is not on disk (error says why)
    bool changed = false; // a file was written
    QString error;
    // Set when the file was found damaged: the copy kept beside it, and whether this change made that copy
    // (the user is told about a damaged file once, when its copy is made).
    QString damagedCopyPath;
    bool madeDamagedCopy = false;

    static CFileChangeResult failure(const QString &why)
    {
        CFileChangeResult result;
        result.ok = false;
        result.error = why;
        return result;
    }
};
