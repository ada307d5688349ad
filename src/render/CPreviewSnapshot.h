#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "model/CWatermark.h"

#include <memory>

class CImageInfo;

// What a preview render needs, copied on the GUI thread when the render is asked for: the photo's path, its
// record with a copy of every watermark in its list, and a copy of the watermark being edited. A worker then
// renders from these copies while the editors go on changing the originals.
class CPreviewSnapshot
{
public:
    CPreviewSnapshot() = default;
    // info and edited may be null.
    CPreviewSnapshot(const QString &path, const CImageInfo *info, const CWatermark *edited = nullptr);

    QString path() const { return m_path; }
    const CImageInfo *record() const { return m_info.get(); }

    // The photo with all its edits (rotation, flips, resize, effect, frame, watermarks); the edited watermark
    // drawn in place of the list entry it was copied from, or on top when the photo does not hold it yet, so
    // each watermark is drawn once. A null picture, with the reason in *error, when the file cannot be read.
    QImage render(QString *error = nullptr) const;
    // The largest picture the preview is shown at: render() comes out no larger (keeping the proportions),
    // so the picture handed to the screen is no larger than the screen shows. Empty: full size.
    // With a size set, the photo beneath the watermarks is made at that size once and kept between
    // renders while its file and its edits before the watermarks stay the same; the watermarks are laid
    // out as on the full render and drawn smaller. For the screen only: a saved picture is rendered in full.
    void setMaxSize(const QSize &size) { m_maxSize = size; }

private:
    QString m_path;
    std::shared_ptr<CImageInfo> m_info;
    CWatermarkPtr m_edited;
    QSize m_maxSize;
};
