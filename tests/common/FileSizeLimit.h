#pragma once

#include <sys/resource.h>

// Within its scope every file write of this process fails past the given size with EFBIG (SIGXFSZ ignored),
// as under "ulimit -f": the way to make a write stop part way through, as on a disk that fills.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved{};
};
