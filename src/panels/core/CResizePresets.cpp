/*
 * Works out target sizes from a fixed table and from the original's proportions, keeping no state.
 */
#include "panels/core/CResizePresets.h"

#include <QtGlobal>

QSize CResizePresets::presetSize(PublishingMode mode)
{
    switch (mode) {
    case EmailMode:
    case MySpaceMode:
    case FacebookMode:
    case TwitterMode:
    case FlickrMode:
    case EbayMode:
        return QSize(320, 240);
    case FrameMode640x480:
        return QSize(640, 480);
    default:
        return QSize();
    }
}

int CResizePresets::heightForWidth(int width, const QSize &original)
{
    if (original.width() <= 0 || original.height() <= 0 || width <= 0)
        return 0;
    // 4000 x 3000 at width 320 gives 240; 3000 x 2 gives 0.21, which rounds to 0 and is raised to
    // 1.
    return qMax(1, qRound(double(width) * original.height() / original.width()));
}
