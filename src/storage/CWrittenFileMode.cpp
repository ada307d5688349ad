#include "storage/CWrittenFileMode.h"

#include <QFile>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {
// The umask as the kernel reports it, without changing it: umask() alone can only be read by setting it,
// and another thread creating a file meanwhile would get the wrong mode.
bool readUmask(mode_t *mask)
{
    FILE *status = std::fopen("/proc/self/status", "re");
    if (!status)
        return false;
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, status)) {
        unsigned int value = 0;
        if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
            *mask = mode_t(value);
            found = true;
            break;
        }
    }
    std::fclose(status);
    return found;
}
} // namespace

mode_t CWrittenFileMode::ordinary()
{
    mode_t mask = 0;
    if (!readUmask(&mask)) {
        mask = ::umask(022);
        ::umask(mask);
    }
    return 0666 & ~mask;
}

mode_t CWrittenFileMode::forTarget(const QString &path)
{
    struct stat target {};
    if (::lstat(QFile::encodeName(path).constData(), &target) == 0 && S_ISREG(target.st_mode))
        return target.st_mode & 0777;
    return ordinary();
}

bool CWrittenFileMode::apply(const QString &stagedPath, mode_t mode)
{
    return ::chmod(QFile::encodeName(stagedPath).constData(), mode) == 0;
}
