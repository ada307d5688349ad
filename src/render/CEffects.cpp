#include "render/CEffects.h"

#include "model/CImageInfo.h"

#include <QImage>

void CEffects::applyEffectToImage(const CImageInfo *info, QImage *image)
{
    // The filters arrive with the effects work; until then every effect number renders as "no effect".
    Q_UNUSED(info);
    Q_UNUSED(image);
}
