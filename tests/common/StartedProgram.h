#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The real program (or another one of ours) started as a child on the offscreen platform, with the home,
// XDG and runtime folders under the given home folder, no start-up wait, a free device-import port and the
// program's own debug lines on; its standard output and error are read together.
class StartedProgram
{
public:
    static constexpr int StartTimeoutMs = 30000;

    explicit StartedProgram(const QString &home, const QString &program = QStringLiteral(PELICANSTONE_BINARY),
                            const QStringList &arguments = QStringList());
    ~StartedProgram(); // kills the program when it still runs

    static QString runtimeDir(const QString &home);
    // Writes one message to the program running on that home the way any local client does: connect,
    // write, leave. False when nothing answered.
    static bool sendMessage(const QString &home, const QByteArray &message);

    // Sets one variable of the child's environment; before start().
    void setEnvironmentValue(const QString &name, const QString &value);
    void start();
    bool isRunning() const;
    // The running program's process id, for the signals a session or a terminal sends it.
    qint64 processId() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitCode(); }
    // Everything the program wrote so far.
    QByteArray output();
    // True once the output holds the text; false when the program ended or the time ran out first.
    bool waitForOutput(const QByteArray &text, int timeoutMs = StartTimeoutMs);
    bool waitForExit(int timeoutMs = StartTimeoutMs);
    bool exitedCleanly() const;
    void crash();

private:
    QString m_program;
    QStringList m_arguments;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_output;
};
