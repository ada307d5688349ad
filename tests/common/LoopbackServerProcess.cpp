/*
 * Runs a Python script as a child process and talks to it in lines of text. start() launches the
 * interpreter and reads the child's output until the line with the port comes; command() then
 * writes one line and takes the next line of output as its answer. Both wait through readLine(),
 * so a silent child ends in a false return, not in a hang. Closing the child's input is what tells
 * it to end.
 */
#include "LoopbackServerProcess.h"

#include <QDeadlineTimer>
#include <QFileInfo>

namespace {
// The system interpreter carries the Debian packages the scripts import; a python3 earlier on PATH may not.
QString pythonPath()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}
} // namespace

LoopbackServerProcess::~LoopbackServerProcess()
{
    // Also the case when start() was never called or the interpreter could not be launched.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        // The second wait lets the killed child be collected before the QProcess member is
        // destroyed.
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool LoopbackServerProcess::makeCertificate(const QString &commonName, const QString &subjectAltName,
                                            const QString &certPath, const QString &keyPath, QString *error)
{
    QProcess openssl;
    // Error output joins standard output, so the readAll() below picks up what openssl complains
    // about.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                   QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + commonName, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + subjectAltName, QStringLiteral("-keyout"), keyPath,
                   QStringLiteral("-out"), certPath});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    return true;
}

bool LoopbackServerProcess::readLine(QByteArray *line, int timeoutMs)
{
    // One deadline covers all rounds: if half a line arrives after 4 of 10 seconds, the next wait
    // gets only the remaining 6.
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    *line = m_process.readLine().trimmed();
    return true;
}

bool LoopbackServerProcess::start(const QString &script, const QStringList &arguments)
{
    // The script's error output goes to the test's own, which leaves standard output to the lines
    // parsed here.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(pythonPath(),
                    QStringList{QStringLiteral(PELICANSTONE_SOURCE_DIR "/tests/common/") + script} + arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = script + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    QByteArray line;
    // Lines before the port line are skipped, and the 20 seconds start anew for each.
    while (readLine(&line, 20000)) {
        if (line.startsWith("PORT ")) {
            // "PORT 8025" gives 8025; text that is no number gives 0, which counts as a failed
            // start.
            m_port = quint16(line.mid(5).toUInt());
            return m_port != 0;
        }
    }
    m_error = script + QStringLiteral(" did not report its port");
    return false;
}

bool LoopbackServerProcess::command(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
    QByteArray answer;
    if (!readLine(&answer, 10000)) {
        m_error = QStringLiteral("the server did not answer ") + line;
        return false;
    }
    if (answer != "OK") {
        m_error = QString::fromUtf8(answer);
        return false;
    }
    return true;
}
