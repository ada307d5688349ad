#pragma once

#include "app/core/CSingleInstanceLock.h"

#include <QApplication>
#include <QString>

class CInstanceMessageServer;
class CTerminationSignals;

// The application object, kept to one running instance per user. The first instance holds the key's lock
// and listens on the key's local socket; a later start finds the lock held and is told so by isRunning().
// A "close_app" message always ends the running instance: the main window, told through closeRequested(),
// closes first with its close-time work, and no window that would rather stay open holds the program.
// SIGTERM, SIGHUP and SIGINT end the program through that same close.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv, const QString &key);
    ~SingleApplication() override;

    bool isRunning() const { return m_bRunning; }
    // For a later start (isRunning()): whether the running instance answers its socket, waiting for it as
    // long as a busy machine may take. False for one that is stopped, hung or never opened its socket.
    bool runningInstanceAnswers() const;
    // True once "close_app" arrived. Start-up asks before it goes on: a message that arrives while a
    // start-up message box runs its own event loop ends only that loop, not a main loop that has not begun.
    bool isCloseRequested() const { return m_bCloseRequested; }

Q_SIGNALS:
    void messageAvailable(const QString &message);
    // "close_app" arrived; the event loops end as soon as the receivers return.
    void closeRequested();

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    void closeForMessage();

private:
    QString m_strKey;
    bool m_bRunning = false;
    bool m_bCloseRequested = false;
    CSingleInstanceLock m_lock;
    CInstanceMessageServer *m_pLocalServer = nullptr;
    CTerminationSignals *m_pTerminationSignals = nullptr;
};
