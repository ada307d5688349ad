/*
 * Ignores one signal for the whole process, all its threads included.
 */
#include "storage/CFileSizeLimit.h"

#include <csignal>

void CFileSizeLimit::failWritesPastIt()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
