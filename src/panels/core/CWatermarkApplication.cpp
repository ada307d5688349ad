#include "panels/core/CWatermarkApplication.h"

#include "model/CImageInfo.h"
#include "model/CWatermarkApplyFilter.h"
#include "storage/CWatermarkProjectFiles.h"

CWatermarkApplication::Outcome CWatermarkApplication::apply(const CWatermarkPtr &watermark, CImageInfo *current,
                                                            const QList<CImageInfo *> &others,
                                                            const QString &savedWatermarkFile)
{
    Outcome outcome;
    if (!watermark || !current)
        return outcome;
    outcome.alreadyListed = CWatermarkProjectFiles::isWatermarkAlreadyAdded(watermark.data(), current);
    // Applying again a watermark the photo holds only refreshes it: the photos that took it keep it, and
    // the others keep their say from the first Apply.
    if (outcome.alreadyListed)
        return outcome;
    outcome.addedToCurrent = addIfAccepted(watermark, current);
    outcome.saved = CWatermarkProjectFiles::saveWatermarkProjectFile(savedWatermarkFile, current);
    for (CImageInfo *record : others) {
        if (record && record != current && addIfAccepted(watermark, record))
            ++outcome.addedToOthers;
    }
    return outcome;
}

bool CWatermarkApplication::addIfAccepted(const CWatermarkPtr &watermark, CImageInfo *record)
{
    if (CWatermarkProjectFiles::isWatermarkAlreadyAdded(watermark.data(), record)
        || !CWatermarkApplyFilter::acceptsPhoto(watermark.data(), record))
        return false;
    record->addWatermark(watermark);
    return true;
}
