#include "panels/core/CSharedWatermarks.h"

#include "model/CImageInfo.h"

#include <QHash>
#include <QMutex>
#include <QWeakPointer>

namespace {
// Weak entries only: the index never keeps a watermark alive. An address reused by a later object finds
// the expired entry of the earlier one and falls through to the records.
struct Index {
    QMutex mutex;
    QHash<const CWatermark *, QWeakPointer<CWatermark>> entries;
};

Index &index()
{
    static Index theIndex;
    return theIndex;
}

void forgetExpired(QHash<const CWatermark *, QWeakPointer<CWatermark>> &entries)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (it.value().isNull())
            it = entries.erase(it);
        else
            ++it;
    }
}
} // namespace

void CSharedWatermarks::remember(const CWatermarkPtr &watermark)
{
    if (!watermark)
        return;
    Index &idx = index();
    QMutexLocker locker(&idx.mutex);
    // Sweeping now and then keeps the index as small as the set of living watermarks.
    if (idx.entries.size() > 64 && idx.entries.size() % 64 == 0)
        forgetExpired(idx.entries);
    idx.entries.insert(watermark.data(), watermark.toWeakRef());
}

CWatermarkPtr CSharedWatermarks::find(const CWatermark *watermark, const QList<CImageInfo *> &records)
{
    if (!watermark)
        return {};
    {
        Index &idx = index();
        QMutexLocker locker(&idx.mutex);
        if (const CWatermarkPtr known = idx.entries.value(watermark).toStrongRef())
            return known;
    }
    for (const CImageInfo *record : records) {
        if (!record)
            continue;
        for (const CWatermarkPtr &held : record->getWatermarks()) {
            if (held.data() == watermark) {
                remember(held);
                return held;
            }
        }
    }
    return {};
}
