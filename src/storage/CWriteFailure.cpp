/*
 * Explains a failed write by taking Qt's own message when it is specific and otherwise asking the
 * system about the size limit and the room on the disk. The picture overload and cutShortReason
 * both end in the file overload, while reasonOfCopy measures the source instead, since no written
 * file is left to look at.
 */
#include "storage/CWriteFailure.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

QString CWriteFailure::reason(const QFileDevice &file)
{
    const QString said = file.errorString();
    // A file without an error gives Qt's generic text, so comparing with it recognises that text
    // in whatever language it is shown.
    if (file.error() != QFileDevice::NoError && said != QFile().errorString())
        return said;
    struct stat info {};
    const int fd = file.handle();
    // A closed file has handle -1 and is looked up by name; the disk check below needs a handle
    // and is then skipped.
    const bool known = fd >= 0 ? ::fstat(fd, &info) == 0 : ::stat(QFile::encodeName(file.fileName()).constData(), &info) == 0;
    rlimit limit {};
    if (known && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && rlim_t(info.st_size) >= limit.rlim_cur)
        return qt_error_string(EFBIG);
    struct statvfs disk {};
    if (fd >= 0 && ::fstatvfs(fd, &disk) == 0 && disk.f_bavail == 0)
        return qt_error_string(ENOSPC);
    return said;
}

QString CWriteFailure::cutShortReason(const QString &path)
{
    QFile file(path);
    // Opened, so the disk without room is asked about through the file's own handle.
    file.open(QIODevice::ReadOnly);
    const QString why = reason(file);
    return why == QFile().errorString() ? QString() : why;
}

QString CWriteFailure::reason(const QImageWriter &writer, const QFileDevice &file)
{
    if (writer.error() == QImageWriter::DeviceError || writer.error() == QImageWriter::UnknownError)
        return reason(file);
    return writer.errorString();
}

QString CWriteFailure::reasonOfCopy(const QFile &source, const QString &copyPath)
{
    const qint64 bytes = QFileInfo(source.fileName()).size();
    rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes > qint64(limit.rlim_cur))
        return qt_error_string(EFBIG);
    struct statvfs disk {};
    const QByteArray folder = QFile::encodeName(QFileInfo(copyPath).absolutePath());
    // Free blocks count in units of f_frsize: 10 blocks of 4096 bytes leave 40960, too few for a
    // source of 50000.
    if (::statvfs(folder.constData(), &disk) == 0 && qint64(disk.f_bavail) * qint64(disk.f_frsize) < bytes)
        return qt_error_string(ENOSPC);
    return source.errorString();
}
