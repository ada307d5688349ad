#pragma once

#include <QString>

#include <functional>

class QSettings;

// Reads and writes whole INI files through a private copy in the program's working folder (CWorkingFiles).
// Reading a copy means every read parses the file as it is on disk now: QSettings keeps files it parsed
// before in a cache and may hand back an old parse, or a damaged file without its error. Writing a copy and
// replacing the real file in one step (QSaveFile) means a crash, a full disk or a damaged file never leaves
// the user with half a file.
class CIniWorkingCopy
{
public:
    enum Status {
        Done,
        Missing,      // no file at that path
        Unreadable,   // it exists but cannot be opened (permissions, a folder)
        NotText,      // binary data or far too large for a settings file
        Damaged,      // text that QSettings cannot parse
        WriteFailed,  // the new content could not be put in place; the old file is untouched
    };

    // Opens a private copy of the file and hands it to the reader. On any status but Done the reader is
    // not called; detail then holds the system's reason where there is one.
    static Status read(const QString &path, const std::function<void(QSettings &)> &reader,
                       QString *detail = nullptr);

    // Hands the writer an empty store, lets it fill that, and puts the result in place of the file at once.
    static Status replace(const QString &path, const std::function<void(QSettings &)> &writer,
                          QString *detail = nullptr);

    // Hands the editor a copy of the existing file and, when the editor says it changed something, puts the
    // edited copy in its place. A missing file gives Missing and a damaged one Damaged, with the file left
    // as it was.
    static Status edit(const QString &path, const std::function<bool(QSettings &)> &editor,
                       QString *detail = nullptr);
};
