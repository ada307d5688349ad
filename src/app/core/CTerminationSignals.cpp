#include "app/core/CTerminationSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTerminationSignals, "pelicanstone.app", QtWarningMsg)

namespace {
constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read by the notifier; -1 while no object has them installed.
int s_sockets[2] = {-1, -1};

extern "C" void writeSignalNumber(int signalNumber)
{
    // Only async-signal-safe calls here. The writing end does not block: should its buffer ever be full, the
    // loop already has a signal waiting and loses nothing by missing one more.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(s_sockets[0], &byte, 1);
    errno = savedErrno;
}

void setAction(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on as if nothing happened; the loop deals with the signal.
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

CTerminationSignals::CTerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (s_sockets[0] != -1)
        return;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets) != 0) {
        qCDebug(lcTerminationSignals) << "CTerminationSignals: no socket pair, signals end the program at once" << errno;
        return;
    }
    s_sockets[0] = sockets[0];
    s_sockets[1] = sockets[1];
    m_pNotifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTerminationSignals::readSignals);
    for (int signalNumber : HandledSignals)
        setAction(signalNumber, writeSignalNumber);
}

CTerminationSignals::~CTerminationSignals()
{
    if (!m_pNotifier)
        return;
    for (int signalNumber : HandledSignals)
        setAction(signalNumber, SIG_DFL);
    delete m_pNotifier;
    ::close(s_sockets[0]);
    ::close(s_sockets[1]);
    s_sockets[0] = s_sockets[1] = -1;
}

void CTerminationSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(s_sockets[1], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            qCDebug(lcTerminationSignals) << "CTerminationSignals: received signal" << int(bytes[i]);
            Q_EMIT received(int(bytes[i]));
        }
    }
}
