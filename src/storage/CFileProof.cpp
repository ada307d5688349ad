#include "storage/CFileProof.h"

#include "storage/CRegularFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// A 256-bit BLAKE2b of the content: the fastest of Qt's own strong hashes in plain code, and a proof is taken
// of every photo a restore puts back.
class ContentHash
{
public:
    void add(const QByteArray &bytes) { m_hash.addData(bytes); }
    // Hex digits.
    QByteArray hex() const { return m_hash.result().toHex(); }

private:
    QCryptographicHash m_hash{QCryptographicHash::Blake2b_256};
};

// Photos may be hundreds of megabytes: read in slices, never whole.
constexpr qint64 Slice = 1 << 20;
// The hash's length in hex digits, to refuse a proof written by anything else.
constexpr int HashDigits = 64;

// The file's own entry, never what a link at the path leads to.
bool statOf(const QString &path, qint64 *size, qint64 *modifiedMs)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    *size = info.size();
    *modifiedMs = info.lastModified().toMSecsSinceEpoch();
    return true;
}

bool open(QFile *file, const QString &path)
{
    return !QFileInfo(path).isSymLink() && CRegularFile::openForReading(file, path) == CRegularFile::Opened;
}

QByteArray hashOf(const QString &path, qint64 expectedSize)
{
    QFile file;
    if (!open(&file, path))
        return QByteArray();
    ContentHash hash;
    qint64 read = 0;
    while (true) {
        const QByteArray slice = file.read(Slice);
        if (slice.isEmpty())
            break;
        read += slice.size();
        if (read > expectedSize)
            return QByteArray(); // grew while read: not the file measured
        hash.add(slice);
    }
    if (read != expectedSize || file.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.hex();
}
} // namespace

CFileProof CFileProof::of(const QString &path)
{
    CFileProof proof;
    qint64 size = 0;
    qint64 modified = 0;
    if (!statOf(path, &size, &modified))
        return proof;
    const QByteArray hash = hashOf(path, size);
    if (hash.isEmpty())
        return proof;
    proof.size = size;
    proof.modifiedMs = modified;
    proof.hash = hash;
    return proof;
}

CFileProof CFileProof::ofCopy(const QString &copy, const QString &original)
{
    CFileProof proof;
    qint64 size = 0;
    qint64 modified = 0;
    QFile first;
    QFile second;
    // The original may be reached through a link (a photo the crop then replaces); the copy is the crop's own.
    if (!statOf(copy, &size, &modified) || !open(&first, copy)
        || CRegularFile::openForReading(&second, original) != CRegularFile::Opened || second.size() != size)
        return proof;
    ContentHash hash;
    qint64 read = 0;
    while (true) {
        const QByteArray slice = first.read(Slice);
        if (slice != second.read(Slice))
            return proof;
        if (slice.isEmpty())
            break;
        read += slice.size();
        hash.add(slice);
    }
    if (read != size || first.error() != QFileDevice::NoError || second.error() != QFileDevice::NoError)
        return proof;
    proof.size = size;
    proof.modifiedMs = modified;
    proof.hash = hash.hex();
    if (proof.hash.isEmpty())
        return CFileProof();
    return proof;
}

bool CFileProof::looksLike(const QString &path) const
{
    qint64 fileSize = 0;
    qint64 modified = 0;
    return isSet() && statOf(path, &fileSize, &modified) && fileSize == size && modified == modifiedMs;
}

bool CFileProof::matches(const QString &path) const
{
    // The time spares nothing: the same bytes under a new time are still the file. Only a size that differs
    // tells a changed file without reading it.
    qint64 fileSize = 0;
    qint64 modified = 0;
    return isSet() && statOf(path, &fileSize, &modified) && fileSize == size && hashOf(path, size) == hash;
}

QByteArray CFileProof::toText() const
{
    return QByteArray::number(size) + ' ' + QByteArray::number(modifiedMs) + ' ' + hash;
}

CFileProof CFileProof::fromText(const QByteArray &text)
{
    CFileProof proof;
    const QList<QByteArray> parts = text.split(' ');
    if (parts.size() != 3 || parts.at(2).size() != HashDigits)
        return proof;
    bool sizeOk = false;
    bool timeOk = false;
    const qint64 size = parts.at(0).toLongLong(&sizeOk);
    const qint64 modified = parts.at(1).toLongLong(&timeOk);
    const QByteArray &hash = parts.at(2);
    const bool hex = std::all_of(hash.begin(), hash.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
    if (!sizeOk || !timeOk || size < 0 || !hex)
        return proof;
    proof.size = size;
    proof.modifiedMs = modified;
    proof.hash = hash;
    return proof;
}
