#pragma once

#include "model/CWatermark.h"
#include "storage/CStorageResult.h"

#include <QList>
#include <QString>

class CImageInfo;

// What the OK of a watermark editor does to the photo records: the watermark goes on the current photo and
// on the other photos of the edit set that its apply-to filter accepts, and the current photo's watermarks
// are written to the saved-watermark store. Works on plain records.
class CWatermarkApplication
{
public:
    struct Outcome {
        // The current photo held the watermark (by WatermarkID) before: its list row only needs refreshing.
        bool alreadyListed = false;
        bool addedToCurrent = false;
        int addedToOthers = 0;
        CStorageResult saved = CStorageResult::success();
    };

    // A photo that holds the watermark already (the same WatermarkID) never takes it a second time, so
    // pressing OK again does not stack copies on the photos.
    static Outcome apply(const CWatermarkPtr &watermark, CImageInfo *current, const QList<CImageInfo *> &others,
                         const QString &savedWatermarkFile);

    // The watermarks of a loaded project put on the photos in one go, as Apply would put each of them with
    // its own apply-to choice, and the saved-watermark store written once at the end. Returns the watermarks
    // the current photo did not hold before, in their order (each gets a row in the watermark list), and the
    // store's result in *saved. Linear in the watermarks and photos: no photo's list is searched per
    // watermark.
    static QList<CWatermarkPtr> applyLoaded(const QList<CWatermarkPtr> &watermarks, CImageInfo *current,
                                            const QList<CImageInfo *> &others, const QString &savedWatermarkFile,
                                            CStorageResult *saved = nullptr);

private:
    static bool addIfAccepted(const CWatermarkPtr &watermark, CImageInfo *record);
};
