/*
 * Finds the exiv2 executable, starts it with a fixed environment and waits for it in the calling
 * thread, turning the way the run ends into an Outcome. run() looks the program up anew on each
 * call, then alternates short waits with looks at the deadline and at a stop flag. That flag
 * reaches run() through a pointer kept per thread, which StopWhen sets and puts back, so it is no
 * parameter. Only the last return of run() sets ok; the earlier ones carry a message instead.
 */
#include "library/core/CExiv2Tool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {
const QString ProgramName = QStringLiteral("exiv2");
// How often a run looks at its stop flag: a stop takes effect within this time.
constexpr int StopPollMs = 50;

// Null outside any StopWhen scope, so runs there cannot be stopped early. The flag is not owned
// and must outlive the scope that points to it.
thread_local const std::atomic_bool *stopFlag = nullptr;

bool stopRaised()
{
    return stopFlag && stopFlag->load();
}

CExiv2Tool::Outcome stoppedOutcome()
{
    CExiv2Tool::Outcome outcome;
    outcome.stopped = true;
    outcome.message = QObject::tr("exiv2 was stopped.");
    return outcome;
}
} // namespace

CExiv2Tool::StopWhen::StopWhen(const std::atomic_bool *stop)
    : m_outer(stopFlag)
{
    // An inner scope replaces the outer flag instead of adding to it; the destructor brings the
    // outer one back, so scopes must end in reverse order.
    stopFlag = stop;
}

CExiv2Tool::StopWhen::~StopWhen()
{
    stopFlag = m_outer;
}

QString CExiv2Tool::findProgram(const QString &programFolder)
{
    if (!programFolder.isEmpty()) {
        const QFileInfo local(QDir(programFolder).filePath(ProgramName));
        if (local.isFile() && local.isExecutable())
            return local.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(ProgramName);
}

QString CExiv2Tool::program()
{
    // The application folder is known only once an application object exists; without one the
    // empty text leaves just the system search.
    return findProgram(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString());
}

QProcessEnvironment CExiv2Tool::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the single LC_ variables, so a user's setting for one category
    // cannot bring translated labels back.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // gettext honours LANGUAGE over the locale unless the locale is C; drop it all the same.
    environment.remove(QStringLiteral("LANGUAGE"));
    return environment;
}

QString CExiv2Tool::missingMessage()
{
    return QObject::tr("The exiv2 program was not found, so EXIF data cannot be read. Install exiv2 or place "
                       "it in the program folder.");
}

QString CExiv2Tool::wholeReport(const QByteArray &text)
{
    constexpr int MaxChars = 2000;
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(text).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    QString report = lines.join(QLatin1Char(' '));
    if (report.size() > MaxChars)
        report = report.left(MaxChars) + QStringLiteral("...");
    return report;
}

CExiv2Tool::Outcome CExiv2Tool::run(const QStringList &arguments, int timeoutMs)
{
    Outcome outcome;
    const QString exiv2 = program();
    if (exiv2.isEmpty()) {
        outcome.message = QObject::tr("the exiv2 program was not found. Install exiv2 or place it in the program "
                                      "folder.");
        return outcome;
    }
    if (stopRaised())
        return stoppedOutcome();
    QProcess process;
    process.setProcessEnvironment(environment());
    // With the null device as input, an exiv2 that reads standard input gets end of file at once
    // instead of waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProgram(exiv2);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(timeoutMs)) {
        outcome.message = QObject::tr("exiv2 could not be started (%1).").arg(process.errorString());
        return outcome;
    }
    // Waited for in short slices, so a raised stop flag ends the run at once instead of at its time-out.
    const QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired() && !stopRaised()) {
        const qint64 left = deadline.remainingTime();
        // With 5000 ms left this waits 50 ms, with 30 ms left only 30. A negative remainder means
        // a deadline that never expires, as a negative timeoutMs gives. The result is ignored
        // because the loop looks at the process state itself.
        process.waitForFinished(int(left < 0 ? StopPollMs : qMin<qint64>(left, StopPollMs)));
    }
    // The state is tested first, so a run that ended just as the flag was raised keeps its real
    // result.
    if (process.state() != QProcess::NotRunning && stopRaised()) {
        // Killed and waited for: once the run is over, nothing changes the file any more.
        process.kill();
        process.waitForFinished(-1);
        return stoppedOutcome();
    }
    if (process.state() != QProcess::NotRunning) {
        // Left running it could still be rewriting the file after the caller has moved on.
        process.kill();
        process.waitForFinished(-1);
        const QString report = wholeReport(process.readAllStandardError());
        outcome.message = QObject::tr("exiv2 did not finish within %1 seconds and was stopped.").arg(timeoutMs / 1000.0);
        if (!report.isEmpty())
            outcome.message += QStringLiteral(" exiv2: ") + report;
        return outcome;
    }
    outcome.output = process.readAllStandardOutput();
    const QString report = wholeReport(process.readAllStandardError());
    // After a crash the exit code means nothing, so exitCode stays at -1; the output read so far
    // is still handed back.
    if (process.exitStatus() != QProcess::NormalExit) {
        outcome.message = QObject::tr("exiv2 stopped unexpectedly (%1).").arg(process.errorString());
        if (!report.isEmpty())
            outcome.message += QStringLiteral(" exiv2: ") + report;
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    outcome.reported = !report.isEmpty();
    // Code 0 with "Failed to read" in the report gives "exiv2 ended with code 0: ..." and ok stays
    // false. A report with code 0 and without that word leaves ok true and shows only in reported.
    if (process.exitCode() != 0 || report.contains(QLatin1String("Failed"))) {
        outcome.message = report.isEmpty() ? QObject::tr("exiv2 ended with code %1.").arg(process.exitCode())
                                           : QObject::tr("exiv2 ended with code %1: %2").arg(process.exitCode()).arg(report);
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}
