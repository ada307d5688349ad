#pragma once

#include "model/CWatermark.h"

#include <QList>

class CImageInfo;

// Watermarks travel between the editors, the watermark list rows and the workspace as plain pointers (the
// signals carry them so), while the photos' lists share their ownership. This finds the shared handle of
// such a pointer, so whoever keeps a watermark keeps it alive with the photos and never owns it twice.
class CSharedWatermarks
{
public:
    // Makes the handle findable from its plain pointer for as long as the watermark lives.
    static void remember(const CWatermarkPtr &watermark);
    // The shared handle of the watermark: the one remembered while it is still alive, else the one in any of
    // the records' lists (which is then remembered); null when neither holds it.
    static CWatermarkPtr find(const CWatermark *watermark, const QList<CImageInfo *> &records = {});
};
