#pragma once

#include <QList>

class CImageInfo;

// Which photos carry edits that leaving them drops: the edit page's Cancel, another library and the close
// put every photo of the edit set back as it came (watermarks, frame, effect, resize, new name, turn, flips)
// and its file back from before its crop.
class CEditedPhotos
{
public:
    static bool isEdited(const CImageInfo &record);
    // How many of the records are edited; missing records count as not edited.
    static int countEdited(const QList<const CImageInfo *> &records);
};
