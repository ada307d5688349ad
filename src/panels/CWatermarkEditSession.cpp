/*
 * Carries one watermark from the start of an edit to its apply. startNew() or take() sets the
 * pointer, handle and new flag together, dropChanges() writes the backup into the same object, and
 * apply() passes the handle to CWatermarkApplication and then renews the backup. The handle can be
 * missing after take(); apply() then makes one from a clone.
 */
#include "panels/CWatermarkEditSession.h"

#include "library/CUtils.h"
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/CEditSet.h"
#include "panels/core/CSharedWatermarks.h"
#include "storage/CWatermarkProjectFiles.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWatermarkEditSession, "pelicanstone.panels", QtWarningMsg)

void CWatermarkEditSession::startNew(const CWatermarkPtr &watermark)
{
    CSharedWatermarks::remember(watermark);
    m_handle = watermark;
    m_pEdited = watermark.data();
    // dropChanges() returns null for a new watermark because there is no backup, so one left from
    // the previous edit must go.
    m_backup.reset();
    m_bNew = true;
}

void CWatermarkEditSession::take(CWatermark *watermark, bool keepBackupToo)
{
    // Taking the watermark already in hand keeps its handle and new flag. For another one the old
    // backup is dropped first, or dropChanges() could write the previous watermark's values into
    // it.
    if (watermark != m_pEdited) {
        m_handle = CSharedWatermarks::find(watermark, CEditSet::records());
        m_pEdited = watermark;
        m_backup.reset();
        m_bNew = false;
    }
    if (keepBackupToo)
        keepBackup();
}

CWatermark *CWatermarkEditSession::dropChanges()
{
    if (!m_pEdited || !m_backup)
        return nullptr;
    // The values go back into the existing object, so pointers to it held by photos and controls
    // stay valid.
    copyValues(*m_backup, m_pEdited);
    return m_pEdited;
}

std::optional<CWatermarkApplication::Outcome> CWatermarkEditSession::apply(const CViewerThumbnail *current,
                                                                           int applyMode)
{
    CImageInfo *record = CEditSet::recordOf(current);
    if (!m_pEdited || !record) {
        qCDebug(lcWatermarkEditSession) << "CWatermarkEditSession::apply: no photo or no watermark to apply";
        return std::nullopt;
    }
    // A watermark the photo holds already keeps the apply-to choice it was applied with.
    if (!CWatermarkProjectFiles::isWatermarkAlreadyAdded(m_pEdited, record))
        setApplyMode(m_pEdited, applyMode);
    if (!m_handle) {
        m_handle = m_pEdited->clone();
        CSharedWatermarks::remember(m_handle);
        // The edit moves to the clone here, so callers must read edited() again after apply().
        m_pEdited = m_handle.data();
    }
    const auto outcome = CWatermarkApplication::apply(m_handle, record, CEditSet::records(),
                                                      CUtils::getWatermarkSettingsFilePath());
    // A photo without watermarks has nothing to store; any other failure leaves the store as it was.
    if (!outcome.alreadyListed && !outcome.saved.ok() && !record->getWatermarks().isEmpty())
        qCWarning(lcWatermarkEditSession) << "CWatermarkEditSession::apply:" << outcome.saved.message();
    m_bNew = false;
    // What was applied becomes the undo point: after opacity 5 is changed to 8 and applied,
    // dropChanges() goes back to 8.
    keepBackup();
    return outcome;
}

void CWatermarkEditSession::keepBackup()
{
    if (m_pEdited)
        m_backup = m_pEdited->clone();
}

void CWatermarkEditSession::setApplyMode(CWatermark *watermark, int applyMode)
{
    if (auto *image = dynamic_cast<CImageWatermark *>(watermark))
        image->setWatermarkApplyMode(applyMode);
    else if (auto *text = dynamic_cast<CTextWatermark *>(watermark))
        text->setWatermarkApplyMode(applyMode);
}

void CWatermarkEditSession::copyValues(const CWatermark &from, CWatermark *to)
{
    // Only the field base classes are assigned. When the two kinds differ, just the common fields
    // are copied.
    static_cast<CWatermarkFields &>(*to) = static_cast<const CWatermarkFields &>(from);
    const auto *imageFrom = dynamic_cast<const CImageWatermark *>(&from);
    auto *imageTo = dynamic_cast<CImageWatermark *>(to);
    if (imageFrom && imageTo)
        static_cast<CImageWatermarkFields &>(*imageTo) = static_cast<const CImageWatermarkFields &>(*imageFrom);
    const auto *textFrom = dynamic_cast<const CTextWatermark *>(&from);
    auto *textTo = dynamic_cast<CTextWatermark *>(to);
    if (textFrom && textTo)
        static_cast<CTextWatermarkFields &>(*textTo) = static_cast<const CTextWatermarkFields &>(*textFrom);
}
