#pragma once

class CImageInfo;
class QImage;

// The effect step: the photo's effect number 0 to 22 applied to the picture; 23 means no effect.
class CEffects
{
public:
    static void applyEffectToImage(const CImageInfo *info, QImage *image);
};
