#pragma once

#include "model/CImageInfo.h"
#include "storage/CStorageResult.h"

#include <QList>
#include <QString>

class CWatermark;

// Watermark project files ("*.wlt") and the saved-watermark store "watermarkSettings.ini": the watermarks
// of one photo with its effect, resize, crop, frame and rename settings, so the same look can be put on
// another photo later. Every function leaves the user's files and the photo as they were when it fails,
// and says why in its result.
class CWatermarkProjectFiles
{
public:
    // Writes the photo's watermarks and edit settings as the whole new content of the file, replacing any
    // earlier project at that path in one step. A photo without watermarks writes nothing.
    static CStorageResult saveWatermarkProjectFile(const QString &filePath, const CImageInfo *imageInfo);
    // True when saveWatermarkProjectFile would write the photo: a project is a set of watermarks, so a photo
    // without one has nothing it could keep.
    static bool canSave(const CImageInfo *imageInfo);

    // The most watermarks a project may hold; a file with more is refused.
    static constexpr int MaxWatermarks = 1000;

    // Reads a project onto the photo: appends to loadedWatermarks a new watermark for each one of the file
    // the photo does not hold yet (the caller takes them over), and stores the file's effect and, where the
    // file records them, its resize, crop, frame and rename settings in the photo. Numbers are kept within
    // the editors' ranges; a resize size outside the resize panel's range or beyond CPixelLimit refuses the
    // file, named as the file holds it. A missing, unreadable, damaged or foreign file, or one with more than
    // MaxWatermarks watermarks, changes nothing.
    static CStorageResult loadWatermarkProjectFile(const QString &filePath, CImageInfo *imageInfo,
                                                   QList<CWatermarkPtr> &loadedWatermarks);

    // True when the photo holds a picture or text watermark with the same WatermarkID.
    static bool isWatermarkAlreadyAdded(const CWatermark *watermark, const CImageInfo *imageInfo);

    // Deletes the watermark with that WatermarkID from the saved-watermark store. "Count" keeps its value;
    // a later read of the emptied position finds nothing there.
    static CStorageResult removeSavedWatermark(const QString &watermarkId);
};
