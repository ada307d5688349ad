#include "storage/CRegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString systemMessage(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
} // namespace

CRegularFile::Status CRegularFile::openForReading(QFile *file, const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        // O_NONBLOCK: a fifo opened for reading would otherwise wait for a writer that never comes.
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int code = errno;
        setError(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, systemMessage(code)));
        // A folder on the way that is a file leads nowhere either.
        return code == ENOENT || code == ENOTDIR ? Missing : Refused;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        setError(error, QStringLiteral("Cannot read \"%1\": it is not a regular file").arg(path));
        return Refused;
    }
    // Reads of a regular file never wait anyway; the flag goes so nothing below sees a short read as an end.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file->errorString()));
        return Refused;
    }
    return Opened;
}

bool CRegularFile::readAll(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *error)
{
    QFile file;
    if (openForReading(&file, path, error) != Opened)
        return false;
    const QString tooLarge = QStringLiteral("\"%1\" is larger than %2 MB").arg(path).arg(maxBytes / (1024 * 1024));
    if (file.size() > maxBytes) {
        setError(error, tooLarge);
        return false;
    }
    // Read in pieces up to the bound: a file that grows meanwhile is still read no further than allowed.
    bytes->clear();
    bytes->reserve(file.size());
    constexpr qint64 Piece = 1024 * 1024;
    while (bytes->size() <= maxBytes) {
        const QByteArray piece = file.read(qMin(Piece, maxBytes + 1 - bytes->size()));
        if (piece.isEmpty())
            break;
        bytes->append(piece);
    }
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        setError(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
        return false;
    }
    if (bytes->size() > maxBytes) {
        bytes->clear();
        setError(error, tooLarge);
        return false;
    }
    return true;
}
