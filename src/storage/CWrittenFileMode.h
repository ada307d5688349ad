#pragma once

#include <QString>

#include <sys/types.h>

// The permissions a file gets when it is written beside its target and renamed over it. The staged file is
// private to its owner, so its mode is set before the rename.
class CWrittenFileMode
{
public:
    // The mode of the regular file at path, which the new one replaces; for anything else (no file, a link,
    // a device) the user's ordinary mode. A link is replaced, never written through, so what it points at
    // tells nothing about the new file: a link to /dev/zero must not make a file everyone may write.
    static mode_t forTarget(const QString &path);
    // What a new file of the user gets: 0666 less the process's umask.
    static mode_t ordinary();
    // Gives the staged file the mode; false when it cannot be set.
    static bool apply(const QString &stagedPath, mode_t mode);
};
