/*
 * Replaces a file through QSaveFile, whose temporary file takes the target's name only at commit,
 * and keeps numbered copies of damaged files. The overload for a whole byte array passes it as a
 * single piece to the piecewise one, so both share the same failure handling. The damaged copies
 * are written through that path too.
 */
#include "storage/CSafeFileWriter.h"

#include "storage/CRegularFile.h"
#include "storage/CWriteFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

bool CSafeFileWriter::writeAtomically(const QString &path, const QByteArray &bytes, QString *error, Access access)
{
    return writeAtomically(
        path, [&bytes](const PieceWriter &write, QString *) { return write(bytes); }, error, access);
}

bool CSafeFileWriter::writeAtomically(const QString &path,
                                      const std::function<bool(const PieceWriter &write, QString *error)> &produce,
                                      QString *error, Access access)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk, a file size limit) shows in write()'s result: through the
    // buffer it would be lost in the final flush and the truncated file committed as if complete.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    if (access == OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        setError(error, QStringLiteral("Cannot make \"%1\" private: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    QString writeError;
    // A failure is kept in writeError as well as returned, so a producer that ignores the result
    // still cannot get a truncated file committed.
    const PieceWriter write = [&](QByteArrayView piece) {
        if (file.write(piece.data(), piece.size()) == piece.size())
            return true;
        writeError = QStringLiteral("Cannot write \"%1\": %2").arg(path, CWriteFailure::reason(file));
        return false;
    };
    QString produceError;
    if (!produce(write, &produceError) || !writeError.isEmpty()) {
        setError(error, writeError.isEmpty() ? produceError : writeError);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QString CSafeFileWriter::keepDamagedCopy(const QString &path, bool *madeNewCopy, QString *error, const QString &copyBase)
{
    const QString base = copyBase.isEmpty() ? path : copyBase;
    if (madeNewCopy)
        *madeNewCopy = false;
    QByteArray damaged;
    if (!CRegularFile::readAll(path, MaxDamagedCopyBytes, &damaged, error))
        return QString();
    // The first free name is taken: with ".damaged" holding other content and ".damaged-2" free, n
    // = 2 writes the latter. After ".damaged-999" the call gives up.
    for (int n = 1; n < 1000; ++n) {
        const QString copyPath = base + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        // exists() follows links and is false for one leading nowhere; the second test keeps such
        // a name from counting as free.
        if (QFileInfo::exists(copyPath) || QFileInfo(copyPath).isSymLink()) {
            QByteArray earlier;
            // A copy larger than the damaged file cannot equal it, so its size is bound enough. A
            // copy that cannot be read just moves the search to the next name, hence no error is
            // passed.
            if (!QFileInfo(copyPath).isSymLink() && CRegularFile::readAll(copyPath, damaged.size(), &earlier)
                && earlier == damaged)
                return copyPath;
            continue;
        }
        if (!writeAtomically(copyPath, damaged, error))
            return QString();
        if (madeNewCopy)
            *madeNewCopy = true;
        return copyPath;
    }
    setError(error, QStringLiteral("Too many damaged copies of \"%1\"").arg(path));
    return QString();
}
