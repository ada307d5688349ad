/*
 * Cuts a picture's rows into bands of 64 for CParallelSteps: 150 rows give 0..64, 64..128 and
 * 128..150, while 64 or fewer run directly on the caller.
 */
#include "render/CRowBands.h"

#include "render/CParallelSteps.h"

#include <QtGlobal>

void CRowBands::forEachBand(int height, const std::function<void(int first, int end)> &work)
{
    constexpr int rowsPerBand = 64;
    if (height <= rowsPerBand) {
        if (height > 0)
            work(0, height);
        return;
    }
    const int bands = (height + rowsPerBand - 1) / rowsPerBand;
    CParallelSteps::forEach(bands, [&](int band) {
        const int first = band * rowsPerBand;
        work(first, qMin(height, first + rowsPerBand));
    });
}
