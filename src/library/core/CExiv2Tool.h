#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <atomic>

// Where the external exiv2 program is and how it must be started. The program folder is searched first, so a
// copy shipped next to Pelicanstone wins over the one installed on the system.
class CExiv2Tool
{
public:
    // The program to start, or an empty text when exiv2 is nowhere to be found.
    static QString program();
    // The same search with an explicit program folder.
    static QString findProgram(const QString &programFolder);
    // The environment every exiv2 run gets: the plain C locale, because the summary labels the reader relies on
    // are translated otherwise ("Camera make" becomes "Kamerahersteller" under a German desktop).
    static QProcessEnvironment environment();
    // The sentence shown when exiv2 cannot be found.
    static QString missingMessage();

    // exiv2's error output as one message: it names the file on one line and the reason on the next
    // ("Exiv2 exception in print action for file ...:" then "Failed to read input data"), so every line is
    // kept, joined, and a runaway report is bounded.
    static QString wholeReport(const QByteArray &text);

    // What one exiv2 run gave: ok, or exiv2's whole report of what went wrong (its exit code and every line
    // it wrote to its error output, or that it was missing, could not start, crashed or was cut off).
    struct Outcome
    {
        bool ok = false;
        bool stopped = false; // ended by a StopWhen flag, not by exiv2
        QString message;
        QByteArray output; // standard output, for the runs that print
        int exitCode = -1;     // exiv2's own exit code; -1 when it did not end by itself
        bool reported = false; // exiv2 wrote to its error output
    };

    // While it lives, every exiv2 run on this thread ends as soon as the flag is raised: a run under way is
    // killed, a later one does not start, and both give a stopped Outcome. The runs of a job that is cancelled
    // are not left to finish or to reach their time-out, which can be long for a hanging exiv2. The flag is
    // the caller's and may be raised from any thread. Scopes nest; other threads are not affected.
    class StopWhen
    {
    public:
        explicit StopWhen(const std::atomic_bool *stop);
        ~StopWhen();
        StopWhen(const StopWhen &) = delete;
        StopWhen &operator=(const StopWhen &) = delete;

    private:
        const std::atomic_bool *m_outer;
    };

    // Runs exiv2 with the argument list and waits for it, at most timeoutMs (then it is stopped). Blocking:
    // call it from a worker thread or for short runs only. A run that ends with code 0 but reports a value it
    // failed to read or write ("Failed to ...") did not work either.
    static Outcome run(const QStringList &arguments, int timeoutMs);
};
