#include "app/SingleApplication.h"

#include "app/core/CInstanceMessageServer.h"
#include "app/core/CRunningInstanceCheck.h"
#include "app/core/CTerminationSignals.h"

#include <QDebug>
#include <QEvent>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSingleApplication, "pelicanstone.app", QtWarningMsg)

SingleApplication::SingleApplication(int &argc, char **argv, const QString &key)
    : QApplication(argc, argv)
    , m_strKey(key)
    , m_lock(key)
{
    // From the first moment on, even in a later start that only waits for the running one's answer, a
    // signal to end goes through the close.
    m_pTerminationSignals = new CTerminationSignals(this);
    connect(m_pTerminationSignals, &CTerminationSignals::received, this, &SingleApplication::closeForMessage);
    switch (m_lock.tryLock()) {
    case CSingleInstanceLock::HeldByOther:
        m_bRunning = true;
        return;
    case CSingleInstanceLock::Unavailable:
        // Better one program without a message server than none at all.
        qCDebug(lcSingleApplication) << "Unable to create single instance.";
        return;
    case CSingleInstanceLock::Acquired:
        break;
    }
    m_pLocalServer = new CInstanceMessageServer(this);
    connect(m_pLocalServer, &CInstanceMessageServer::messageAvailable, this, &SingleApplication::messageAvailable);
    connect(m_pLocalServer, &CInstanceMessageServer::closeRequested, this, &SingleApplication::closeForMessage);
    m_pLocalServer->listen(CSingleInstanceLock::serverPath(m_strKey));
}

SingleApplication::~SingleApplication()
{
    // Closing the server deletes its socket file by name, so it must go while the lock is still held: once
    // the lock is free, a new instance may already have put its own socket there.
    delete m_pLocalServer;
}

bool SingleApplication::runningInstanceAnswers() const
{
    return CRunningInstanceCheck::answers(CSingleInstanceLock::serverPath(m_strKey));
}

bool SingleApplication::event(QEvent *event)
{
    // Files handed over by the desktop are not opened this way.
    if (event->type() == QEvent::FileOpen)
        return true;
    return QApplication::event(event);
}

void SingleApplication::closeForMessage()
{
    // The main window's close runs its close-time work (crop backups put back, geometry stored, cache
    // emptied), exactly as when the user closes it. The other windows are asked to close too (a start-up
    // message box ends its own loop so), but the program ends whatever they answer: quit() would give in to
    // the first window that refuses.
    m_bCloseRequested = true;
    Q_EMIT closeRequested();
    closeAllWindows();
    exit(0);
}
