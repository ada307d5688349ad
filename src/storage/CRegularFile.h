#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Opening the data folder's own files for reading. Anything may stand at their paths after a restore, a copy
// or a mistake: a fifo whose open() waits for a writer for ever, a link to a device that never ends. Only a
// regular file is read, it is opened without waiting, and no more of it is read than the caller allows.
class CRegularFile
{
public:
    enum Status {
        Opened,  // a regular file, open for reading
        Missing, // nothing at the path (a link leading nowhere included)
        Refused  // something else stands there, or it cannot be opened: *error says which
    };
    // Opens the path read-only (following links) without ever blocking, and keeps it open only when it is a
    // regular file.
    static Status openForReading(QFile *file, const QString &path, QString *error = nullptr);
    // The whole content of the regular file at the path, when it holds at most maxBytes. False, with *error
    // saying why, for anything else.
    static bool readAll(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error = nullptr);
};
