/*
 * Counting and replacing share one walk over a record's image watermarks and its frame pattern.
 * The visitor gets a copy of each path, and its return value decides whether that copy is written
 * back.
 */
#include "panels/core/CPictureUse.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"

#include <QFileInfo>

namespace {
bool samePicture(const QString &a, const QString &b)
{
    // Empty paths match nothing, or records without a picture would count as users of an empty
    // path. Making both absolute lets a relative path match; links are not resolved.
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Visits every place of the record that names a picture; the visitor may rewrite it.
template <typename Visit>
void forEachPicture(CImageInfo *record, Visit visit)
{
    for (const CWatermarkPtr &watermark : record->getWatermarks()) {
        // The cast gives null for text watermarks and for null handles, so both are skipped.
        if (auto *image = dynamic_cast<CImageWatermark *>(watermark.data())) {
            QString path = image->getWatermarkSrcFile();
            if (visit(path))
                image->setWatermarkSrcFile(path);
        }
    }
    QString pattern = record->getPatternImagePath();
    if (visit(pattern))
        record->setPatternImagePath(pattern);
}
} // namespace

int CPictureUse::countUsers(const QString &picture, const QList<CImageInfo *> &records)
{
    int users = 0;
    for (CImageInfo *record : records) {
        bool uses = false;
        if (record)
            forEachPicture(record, [&](QString &path) {
                uses = uses || samePicture(path, picture);
                return false;
            });
        // A record counts once, however many of its places use the picture.
        users += uses ? 1 : 0;
    }
    return users;
}

void CPictureUse::replace(const QString &picture, const QString &replacement, const QList<CImageInfo *> &records)
{
    for (CImageInfo *record : records) {
        if (!record)
            continue;
        forEachPicture(record, [&](QString &path) {
            if (!samePicture(path, picture))
                return false;
            // Photos may share one watermark object, so the first record's visit can already
            // change it for the others; they then find no match, which is harmless.
            path = replacement;
            return true;
        });
    }
}
