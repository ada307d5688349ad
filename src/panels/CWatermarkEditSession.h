#pragma once

#include "model/CWatermark.h"
#include "panels/core/CWatermarkApplication.h"

#include <optional>

class CViewerThumbnail;

// The watermark a watermark editor is working on: its shared handle, the copy of its values kept to undo
// an edit, and what OK does with it. The editors are handed watermarks as plain pointers; the session finds
// the shared handle the photos hold, so applying one puts the very same object on every photo.
class CWatermarkEditSession
{
public:
    // A watermark the editor has just made; nothing to undo to.
    void startNew(const CWatermarkPtr &watermark);
    // A watermark handed in for editing; with keepBackup its values are kept to undo to.
    void take(CWatermark *watermark, bool keepBackup);
    CWatermark *edited() const { return m_pEdited; }
    // Made by the editor and not applied yet.
    bool isNew() const { return m_bNew; }

    // Drops the unapplied changes: the values kept by the last take with backup or apply go back into the
    // watermark, which is returned for the preview. A new watermark was never on a photo: it stays as it
    // is and null is returned, so the preview drops it.
    CWatermark *dropChanges();

    // OK: the watermark takes the apply-to choice and goes on the current photo and, by that choice, on the
    // other photos of the edit set, and the saved-watermark store is written. Nothing without a current
    // photo or watermark. A watermark whose shared handle nobody holds is applied as a copy with the same
    // WatermarkID, which the session edits from then on.
    std::optional<CWatermarkApplication::Outcome> apply(const CViewerThumbnail *current, int applyMode);

private:
    void keepBackup();
    static void setApplyMode(CWatermark *watermark, int applyMode);
    static void copyValues(const CWatermark &from, CWatermark *to);

    CWatermarkPtr m_handle;
    CWatermark *m_pEdited = nullptr;
    CWatermarkPtr m_backup;
    bool m_bNew = false;
};
