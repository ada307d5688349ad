/*
 * Carries a frame from one record to another by a fixed list of getter and setter pairs, and names
 * no other field. A new frame field needs its own line here, or undoing an edit and sharing a
 * frame would lose it.
 */
#include "panels/core/CFrameFields.h"

#include "model/CImageInfo.h"

void CFrameFields::copy(const CImageInfoFields &from, CImageInfoFields *to)
{
    if (!to)
        return;
    to->setFrameMode(from.getFrameMode());
    to->setFrameColor(from.getFrameColor());
    to->setPScaleRatio(from.getPScaleRatio());
    to->setFrameSize(from.getFrameSize());
    to->setFrameOpacity(from.getFrameOpacity());
    to->setShapeType(from.getShapeType());
    to->setOuterStroke(from.getOuterStroke());
    to->setOuterStrokeWidth(from.getOuterStrokeWidth());
    to->setOuterStrokeColor(from.getOuterStrokeColor());
    to->setInnerStroke(from.getInnerStroke());
    to->setInnerStrokeWidth(from.getInnerStrokeWidth());
    to->setInnerStrokeColor(from.getInnerStrokeColor());
    to->setFrameSetting(from.getFrameSetting());
    to->setPatternImagePath(from.getPatternImagePath());
    // Copied as it stands rather than set to true, so a source that has it false also makes it
    // false in the target.
    to->setFrameSettingChanged(from.getFrameSettingChanged());
}
