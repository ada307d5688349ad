#pragma once

#include "model/EditSettingTypes.h"

#include <QSize>

// The sizes behind the resize presets (PublishingMode) and the size the photo gets from the aspect-ratio
// lock.
class CResizePresets
{
public:
    enum Mode {
        CustomMode = 0,
        EmailMode = 1,
        MySpaceMode = 2,
        FacebookMode = 3,
        TwitterMode = 4,
        FlickrMode = 5,
        EbayMode = 6,
        FrameMode640x480 = 8,
        PercentMode = 9,
    };

    // 320 x 240 for the e-mail and web presets, 640 x 480 for the frame preset; invalid for the others,
    // whose size the user gives.
    static QSize presetSize(PublishingMode mode);
    // The height that keeps the proportions of the original size at the given width, to the nearest pixel
    // and at least one; 0 when the original size is unknown.
    static int heightForWidth(int width, const QSize &original);
};
