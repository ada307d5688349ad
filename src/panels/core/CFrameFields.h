#pragma once

class CImageInfoFields;

// The frame fields of a photo's record (fill mode, colour, picture and its scale, size, opacity, shape,
// strokes, scope and whether the frame is applied), copied as one: the frame panel keeps them to undo an
// edit and to take a frame off, and gives one photo's frame to the others.
class CFrameFields
{
public:
    static void copy(const CImageInfoFields &from, CImageInfoFields *to);
};
