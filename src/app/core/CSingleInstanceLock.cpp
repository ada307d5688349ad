#include "app/core/CSingleInstanceLock.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcSingleInstanceLock, "pelicanstone.app", QtWarningMsg)

CSingleInstanceLock::CSingleInstanceLock(const QString &key)
    : m_lockFile(lockFilePath(key))
{
    // Never judge a lock by its age alone: the first instance may run for days.
    m_lockFile.setStaleLockTime(0);
}

CSingleInstanceLock::Result CSingleInstanceLock::tryLock()
{
    QDir().mkpath(QFileInfo(m_lockFile.fileName()).path());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A lock whose process has ended is removed by QLockFile itself before it gives up.
        if (m_lockFile.tryLock(0))
            return Acquired;
        if (m_lockFile.error() != QLockFile::LockFailedError) {
            qCDebug(lcSingleInstanceLock) << "CSingleInstanceLock::tryLock: cannot create" << m_lockFile.fileName() << m_lockFile.error();
            return Unavailable;
        }
        if (!removeUnreadableLeftover())
            break;
    }
    return HeldByOther;
}

bool CSingleInstanceLock::removeUnreadableLeftover()
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (m_lockFile.getLockInfo(&pid, &hostName, &appName))
        return false;
    // An owner that is still writing its details is younger than this; an older unreadable file is debris.
    const QDateTime modified = QFileInfo(m_lockFile.fileName()).lastModified();
    if (modified.isValid() && modified.msecsTo(QDateTime::currentDateTime()) < UnreadableLockAgeMs)
        return false;
    qCDebug(lcSingleInstanceLock) << "CSingleInstanceLock: removing an unreadable left-over lock" << m_lockFile.fileName();
    return m_lockFile.removeStaleLockFile();
}

QString CSingleInstanceLock::runtimeDirPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (path.isEmpty())
        path = QDir::tempPath();
    return path;
}

QString CSingleInstanceLock::lockFilePath(const QString &key, const QString &dirPath)
{
    return dirPath + QLatin1Char('/') + key + QStringLiteral(".lock");
}

QString CSingleInstanceLock::serverPath(const QString &key, const QString &dirPath)
{
    return dirPath + QLatin1Char('/') + key + QStringLiteral(".socket");
}
