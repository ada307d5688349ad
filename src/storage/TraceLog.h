#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

// The plain-text trace of the web-service requests and replies: one line per event, appended to "log.txt"
// in the process's current folder as "FBApi " + date and time + two blanks + message, with every secret of
// the message replaced by "<hidden>" (TraceRedactor).
class TraceLog
{
public:
    static TraceLog &instance();

    // Appends one line. The file is opened and closed for every line, so nothing is lost when the program
    // ends abruptly; when it cannot be opened the line is dropped without a word.
    void log(const QString &message);
    // The current local date and time as the log lines show it.
    static QString timestamp();

private:
    TraceLog();

    QFile m_file;
    QMutex m_mutex;
};
