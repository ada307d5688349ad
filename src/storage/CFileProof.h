#pragma once

#include <QByteArray>
#include <QString>

// What can be checked of a file the program wrote, so that a later step that moves or removes it acts only
// on that very file: its size, its modification time and a hash of its content. A file of the same name put
// there since (another photo, a copy the user made) does not match. The content decides: a file that only
// got a new time (touched, copied with the data folder, restored from an archive that keeps whole seconds)
// still matches, and one of another size is told apart without reading it.
class CFileProof
{
public:
    qint64 size = -1;
    qint64 modifiedMs = 0; // milliseconds since the epoch, as the file system gives them
    QByteArray hash;       // hex digits of the content's hash

    // False for a proof that was never taken (a note of an earlier version, a file that could not be read).
    bool isSet() const { return size >= 0 && !hash.isEmpty(); }

    // The proof of the regular file at the path, read in slices; unset when it is anything else (a link,
    // a fifo, a folder) or cannot be read whole.
    static CFileProof of(const QString &path);
    // The proof of the copy when it holds exactly the original's bytes, made in the one pass that compares
    // them; unset otherwise.
    static CFileProof ofCopy(const QString &copy, const QString &original);
    // True when a regular file (not a link) stands at the path with this size and content, whatever its time.
    // An unset proof matches nothing.
    bool matches(const QString &path) const;
    // True when the file at the path shows this size and time, without reading it.
    bool looksLike(const QString &path) const;

    // "<size> <time> <hash>"; fromText gives an unset proof for anything else.
    QByteArray toText() const;
    static CFileProof fromText(const QByteArray &text);

    bool operator==(const CFileProof &other) const
    {
        return size == other.size && modifiedMs == other.modifiedMs && hash == other.hash;
    }
};
