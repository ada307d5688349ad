#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (the session ends, the system shuts down, kill), SIGHUP (the terminal or the session went away) and
// SIGINT (Ctrl+C) handed to the event loop as the Qt signal received(), so the program ends through its
// ordinary close, with the close-time work, instead of dying in the middle of it. A signal handler may do
// next to nothing safely: it only writes the signal's number into one end of a socket pair, and a socket
// notifier on the other end reads it on the thread that made this object.
//
// One object at a time installs the handlers; a second one stays inert (isInstalled() false). The default
// actions come back when the installing object goes.
class CTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit CTerminationSignals(QObject *parent = nullptr);
    ~CTerminationSignals() override;

    bool isInstalled() const { return m_pNotifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readSignals();

    QSocketNotifier *m_pNotifier = nullptr;
};
