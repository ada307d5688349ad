/*
 * Runs a program as a child with its own environment and watches it through one merged stream. The
 * constructor only prepares the environment; start() copies it into the process, so later changes
 * do not reach a running child. output() drains the process into one growing buffer, which
 * waitForOutput() searches again while the event loop turns. Kills wait up to ten seconds for the
 * process to end.
 */
#include "StartedProgram.h"

#include "TestFixtures.h"

#include "app/core/CSingleInstanceLock.h"

#include <QLocalSocket>
#include <QTest>

StartedProgram::StartedProgram(const QString &home, const QString &program, const QStringList &arguments)
    : m_program(program)
    , m_arguments(arguments)
    , m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(QStringLiteral("HOME"), home);
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir(home));
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("pelicanstone.*.debug=true"));
    m_environment.insert(QStringLiteral("PELICANSTONE_STARTUP_DELAY_MS"), QStringLiteral("0"));
    // The port is chosen when the object is made, and nothing holds it between here and the
    // child's own bind.
    m_environment.insert(QStringLiteral("PELICANSTONE_DEVICE_PORT"), QString::number(TestFixtures::freeLocalPort()));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

StartedProgram::~StartedProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString StartedProgram::runtimeDir(const QString &home)
{
    return home + QStringLiteral("/runtime");
}

bool StartedProgram::sendMessage(const QString &home, const QByteArray &message)
{
    QLocalSocket socket;
    // The socket path is built from the same runtime folder the constructor puts in
    // XDG_RUNTIME_DIR.
    socket.connectToServer(CSingleInstanceLock::serverPath(QStringLiteral("pelicanstone"), runtimeDir(home)));
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(message);
    // The local socket dies on return, so buffered bytes are pushed out first; the result stays
    // true once connected.
    socket.waitForBytesWritten(5000);
    socket.disconnectFromServer();
    return true;
}

void StartedProgram::setEnvironmentValue(const QString &name, const QString &value)
{
    m_environment.insert(name, value);
}

void StartedProgram::start()
{
    m_process.setProcessEnvironment(m_environment);
    m_process.start(m_program, m_arguments);
}

bool StartedProgram::isRunning() const
{
    return m_process.state() != QProcess::NotRunning;
}

QByteArray StartedProgram::output()
{
    m_output += m_process.readAll();
    return m_output;
}

bool StartedProgram::waitForOutput(const QByteArray &text, int timeoutMs)
{
    // An ended program stops the wait early. The second look then decides the result and still
    // finds text written just before the exit.
    return QTest::qWaitFor([&] { return output().contains(text) || !isRunning(); }, timeoutMs) && output().contains(text);
}

bool StartedProgram::waitForExit(int timeoutMs)
{
    return QTest::qWaitFor([&] { return !isRunning(); }, timeoutMs);
}

bool StartedProgram::exitedCleanly() const
{
    // A process ended by a signal has no meaningful exit code, so the exit status is asked first.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

void StartedProgram::crash()
{
    m_process.kill();
    m_process.waitForFinished(10000);
}
