#include "render/CRowBands.h"

#include <QtConcurrent/QtConcurrentMap>

#include <vector>

void CRowBands::forEachBand(int height, const std::function<void(int first, int end)> &work)
{
    constexpr int rowsPerBand = 64;
    if (height <= rowsPerBand) {
        if (height > 0)
            work(0, height);
        return;
    }
    std::vector<int> starts;
    for (int y = 0; y < height; y += rowsPerBand)
        starts.push_back(y);
    QtConcurrent::blockingMap(starts, [&](int first) { work(first, qMin(height, first + rowsPerBand)); });
}
