#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Writing files that hold the user's data. A file is replaced only once its new content is completely on
// disk, so a crash or a full disk leaves the old file as it was.
class CSafeFileWriter
{
public:
    // Who may read the written file: as the umask allows, or the user alone (mode 0600, set before the
    // content is written, so the secret is never readable by others, not even for a moment).
    enum Access { Readable, OwnerOnly };

    // Writes the bytes to a temporary file beside the target and renames it over the target.
    // False, with *error saying why, when any step fails; the target is then untouched.
    static bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                                Access access = Readable);
    // The same for content made piece by piece, too large to be held whole: produce hands each piece to
    // write, in order, and returns false (with *error saying why) to give up, as write does when it fails.
    using PieceWriter = std::function<bool(QByteArrayView piece)>;
    static bool writeAtomically(const QString &path, const std::function<bool(const PieceWriter &write, QString *error)> &produce,
                                QString *error = nullptr, Access access = Readable);

    // No copy is kept of a larger file: more than any file the program reads back holds.
    static constexpr qint64 MaxDamagedCopyBytes = 1024LL * 1024 * 1024;

    // Keeps a copy of a damaged file beside it ("<name>.damaged", then "<name>.damaged-2", ...) before it is
    // rewritten from what could be read. A copy with the same content made earlier is reused, so a file that
    // stays damaged gets one copy only. Returns the copy's path, or the empty text when no copy could be
    // made (*error says why: among others, a file that is not a regular file or is larger than
    // MaxDamagedCopyBytes); *madeNewCopy tells whether this call made it. A copy of a file the program must
    // not write beside (a library kept outside the data folder) is kept as "<copyBase>.damaged" instead.
    static QString keepDamagedCopy(const QString &path, bool *madeNewCopy = nullptr, QString *error = nullptr,
                                   const QString &copyBase = QString());
};
