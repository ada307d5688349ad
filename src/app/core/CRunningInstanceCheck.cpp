#include "app/core/CRunningInstanceCheck.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcRunningInstanceCheck, "pelicanstone.app", QtWarningMsg)

namespace {
// Between two attempts to reach an instance that is not listening yet.
constexpr int RetryPauseMs = 100;
}

bool CRunningInstanceCheck::answers(const QString &serverPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(serverPath);
        if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            // Not listening yet (it is between taking the lock and opening its socket), or its queue is full.
            qCDebug(lcRunningInstanceCheck) << "CRunningInstanceCheck: cannot reach the running instance yet:" << socket.errorString();
            QThread::msleep(quint64(qMin<qint64>(RetryPauseMs, qMax<qint64>(0, deadline.remainingTime()))));
            continue;
        }
        socket.write(Message);
        socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));
        if (socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            return true;
        break;
    }
    qCDebug(lcRunningInstanceCheck) << "CRunningInstanceCheck: the running instance did not answer within" << timeoutMs << "ms";
    return false;
}
