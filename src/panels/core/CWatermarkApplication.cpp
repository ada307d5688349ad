/*
 * Puts watermarks on the current photo first and then on the others, each photo deciding by two
 * tests: it does not hold the WatermarkID yet, and the watermark's filter accepts it. The store is
 * written from the current photo's list, so saving has to follow the adding. apply handles one
 * watermark and asks the project files whether it is held, while applyLoaded handles many and
 * keeps a set of IDs per photo instead.
 */
#include "panels/core/CWatermarkApplication.h"

#include "model/CImageInfo.h"
#include "model/CWatermarkApplyFilter.h"
#include "storage/CWatermarkProjectFiles.h"

#include <QSet>

namespace {
// The WatermarkIDs of the picture and text watermarks the photo holds, the ones isWatermarkAlreadyAdded
// compares with.
QSet<QString> heldIds(const CImageInfo *record)
{
    QSet<QString> ids;
    for (const CWatermarkPtr &held : record->getWatermarks()) {
        if (held && (held->isImageWatermark() || held->isTextWatermark()))
            ids.insert(held->getWatermarkID());
    }
    return ids;
}
} // namespace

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
    // Runs even when the filter refused the current photo; the other photos do not affect what is
    // saved.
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
    // The handle is passed on, not a clone, so the photos share one watermark object.
    record->addWatermark(watermark);
    return true;
}

QList<CWatermarkPtr> CWatermarkApplication::applyLoaded(const QList<CWatermarkPtr> &watermarks, CImageInfo *current,
                                                        const QList<CImageInfo *> &others,
                                                        const QString &savedWatermarkFile, CStorageResult *saved)
{
    QList<CWatermarkPtr> listed;
    if (!current)
        return listed;
    struct Photo {
        CImageInfo *record;
        QSet<QString> ids;
    };
    // The current photo stays first, as the loop below relies on photos.first(). Others should
    // name a record once, because each entry keeps its own ID set.
    QList<Photo> photos{{current, heldIds(current)}};
    for (CImageInfo *record : others) {
        if (record && record != current)
            photos.append({record, heldIds(record)});
    }
    for (const CWatermarkPtr &watermark : watermarks) {
        // Since the set grows as watermarks are added, a repeated ID in the loaded list is skipped
        // once the current photo has taken the first.
        if (!watermark || photos.first().ids.contains(watermark->getWatermarkID()))
            continue;
        // Listed before the filter is asked, so a watermark that the current photo refuses still
        // gets its row.
        listed.append(watermark);
        for (Photo &photo : photos) {
            if (photo.ids.contains(watermark->getWatermarkID())
                || !CWatermarkApplyFilter::acceptsPhoto(watermark.data(), photo.record))
                continue;
            photo.record->addWatermark(watermark);
            // Same condition as in heldIds, so the set stays what a fresh scan of the photo would
            // give.
            if (watermark->isImageWatermark() || watermark->isTextWatermark())
                photo.ids.insert(watermark->getWatermarkID());
        }
    }
    // With nothing new the store is left alone and success is reported.
    const CStorageResult result = listed.isEmpty()
        ? CStorageResult::success()
        : CWatermarkProjectFiles::saveWatermarkProjectFile(savedWatermarkFile, current);
    if (saved)
        *saved = result;
    return listed;
}
