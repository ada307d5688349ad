#pragma once

#include <QLockFile>
#include <QString>

// The lock that keeps the program to one running instance per user. It is a lock file in the user's
// runtime folder: creating it is atomic, so of two programs started together exactly one wins, and a lock
// left behind by a program that crashed is recognised (its process is gone) and taken over.
class CSingleInstanceLock
{
public:
    enum Result {
        Acquired,    // this process is the one instance
        HeldByOther, // another running process holds the key
        Unavailable  // the lock file cannot be made at all (unwritable folder...)
    };

    explicit CSingleInstanceLock(const QString &key);

    Result tryLock();

    // The user's private runtime folder (XDG_RUNTIME_DIR), or the temporary folder where there is none.
    static QString runtimeDirPath();
    static QString lockFilePath(const QString &key, const QString &dirPath = runtimeDirPath());
    // The full path of the local socket the first instance listens on.
    static QString serverPath(const QString &key, const QString &dirPath = runtimeDirPath());

private:
    // Milliseconds after which a lock file whose owner cannot be read (a crash while it was being written)
    // counts as left over. A readable one is judged by its process alone, however old it is.
    static constexpr int UnreadableLockAgeMs = 5000;

    bool removeUnreadableLeftover();

    QLockFile m_lockFile;
};
