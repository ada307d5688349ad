#pragma once

#include <functional>

// Splits a picture's rows into bands and works them side by side (CParallelSteps): the pixel loops of the
// effects run on full-size photos, from the window's thread as well as from inside pool tasks.
class CRowBands
{
public:
    // Calls work(first, end) for consecutive row ranges covering 0..height, several at once; returns when
    // all are done.
    static void forEachBand(int height, const std::function<void(int first, int end)> &work);
};
