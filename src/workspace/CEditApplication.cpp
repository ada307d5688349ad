/*
 * Carries out crops, resizes and rotations over a chosen set of photos, and takes them back, so
 * that each photo's record and its entry on screen stay in step. A scope picks the photos: resizes
 * and rotations act on the live edit set through walkEditSet, while crops and their restores first
 * gather guarded pointers with photosOf and then work through them in a CPhotoBatchRun. For each
 * photo recordOf finds the record, a helper from workspace/core changes it, and the entry's size
 * text, crop mark or picture is set from the changed record. The preview refresh is emitted after
 * the changes, so that it shows the new state.
 */
#include "workspace/CEditApplication.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "render/CPixelLimit.h"
#include "render/CRenderPipeline.h"
#include "storage/CStyleSheets.h"
#include "workspace/CCropPanelAccess.h"
#include "workspace/CPhotoBatchRun.h"
#include "workspace/core/CCropEdit.h"
#include "workspace/core/CEditScope.h"
#include "workspace/core/CResizeEdit.h"
#include "workspace/core/CRotationEdit.h"

#include <QDebug>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QThread>

#include <memory>

// The threshold is warning, so the debug lines written below stay silent until a logging rule
// turns this category's debug output on.
Q_LOGGING_CATEGORY(lcEditApplication, "pelicanstone.workspace", QtWarningMsg)

namespace {
// Asked anew at each call and never kept, so a loop that tests against it follows a set that grows
// or shrinks while the loop runs.
int editSetSize()
{
    return int(CAppModel::getInstance()->getSelectedImages().size());
}

void setSizeText(CViewerThumbnail *view, const QSize &size)
{
    view->setImageSizeText(size.width(), size.height());
}
} // namespace

CEditApplication::CEditApplication(QObject *parent)
    : QObject(parent)
{
}

// Accepts a null view, so callers may pass the current photo unchecked. They must test the result,
// which is null for a missing view or tile.
CImageInfo *CEditApplication::recordOf(CViewerThumbnail *view, const char *caller)
{
    if (!view) {
        qCDebug(lcEditApplication) << QStringLiteral("CEditApplication::%1:CViewerThumbnail view is NULL").arg(QLatin1String(caller));
        return nullptr;
    }
    if (!view->getLibItemThumbnail()) {
        qCDebug(lcEditApplication) << QStringLiteral("CEditApplication::%1:CLibraryItemThumbnail pSelectdLibItemThumb is NULL").arg(QLatin1String(caller));
        return nullptr;
    }
    return view->getLibItemThumbnail()->getImageInfo();
}

// Needs a view that is not null; walkEditSet tests each view before it asks for a size.
QSize CEditApplication::fileSizeOf(CViewerThumbnail *view)
{
    return CEditScope::fileSize(view->getImagePath());
}

// Finds the record itself instead of through recordOf, so comparing sizes during a walk writes no
// debug line for an entry without a tile. Such an entry gets an invalid size.
QSize CEditApplication::orientedSizeOf(CViewerThumbnail *view)
{
    const CImageInfo *record = view->getLibItemThumbnail() ? view->getLibItemThumbnail()->getImageInfo() : nullptr;
    return record ? CResizeEdit::ownSize(*record, view->getImagePath()) : QSize();
}

// Works from what the record holds at the time of the call, so call it after the edit has been
// stored; before that it gives the old size.
QSize CEditApplication::resizedSizeOf(const CImageInfo &record, CViewerThumbnail *view)
{
    // A side the resize leaves open keeps the photo's own.
    return record.effectiveOutputSize(CResizeEdit::orientedFileSize(record, view->getImagePath()));
}

// The candidates' side of the same-size choice for rotations. The other side is the current
// photo's size text, read by sizeTextOf.
QSize CEditApplication::shownSizeOf(CViewerThumbnail *view)
{
    const CImageInfo *record = view->getLibItemThumbnail() ? view->getLibItemThumbnail()->getImageInfo() : nullptr;
    return record ? CEditScope::shownSize(*record, view->getImagePath()) : QSize();
}

QSize CEditApplication::sizeTextOf(CViewerThumbnail *view)
{
    if (!view)
        return QSize();
    // A size text that is not "W x H" gives no reference, so the same-size choice takes no photo.
    return CEditScope::parseSizeText(view->getImageSizeText()).value_or(QSize());
}

// Handles one photo at a time and decides on each just before its visit, so a change made by an
// earlier visit is seen by the later decisions.
void CEditApplication::walkEditSet(int scope, const QSize &reference, const SizeOf &sizeOf,
                                   const QList<CViewerThumbnail *> &selectedViews, const Visit &visit,
                                   const std::function<void(int)> &afterEach)
{
    // These pointers are only compared by address and never followed, so an entry that has gone
    // since the selection was made does no harm here.
    const QSet<CViewerThumbnail *> selected(selectedViews.cbegin(), selectedViews.cend());
    CAppModel *model = CAppModel::getInstance();
    for (int i = 0; i < editSetSize(); ++i) {
        CViewerThumbnail *view = model->getSelectedImageAt(i);
        // The size goes in as a function, not a value, because finding it may mean reading the
        // photo's file; a scope that does not compare sizes can leave it uncalled. Without a
        // sizeOf the answer is an invalid size.
        if (view && CEditScope::takes(scope, reference, [&]() { return sizeOf ? sizeOf(view) : QSize(); }, selected.contains(view)))
            visit(view);
        // Runs for skipped and missing photos too, so progress moves by position in the set and
        // not by photos changed.
        if (afterEach)
            afterEach(i);
    }
}

// Gathers the whole list before any file is touched, so cutting or restoring one photo cannot
// change which others match. The pointers are guarded because an entry may go before its turn
// comes; users must test each one.
QList<QPointer<CViewerThumbnail>> CEditApplication::photosOf(int scope, CViewerThumbnail *current, const QSize &reference)
{
    QList<QPointer<CViewerThumbnail>> photos;
    // The current photo is taken directly, whether or not it is in the edit set.
    if (scope == CEditScope::CurrentPhoto) {
        if (current)
            photos << current;
    } else {
        // Compares the sizes of the files themselves, unlike the resize and rotation walks, which
        // compare sizes with the record's edits counted in.
        walkEditSet(scope, reference, fileSizeOf, {}, [&](CViewerThumbnail *view) { photos << view; });
    }
    return photos;
}

// Null when the parent is missing or is not a widget.
QWidget *CEditApplication::progressParent() const
{
    return qobject_cast<QWidget *>(parent());
}

QStringList CEditApplication::applyCrop(CViewerThumbnail *current, const QRect &previewImageRect, const QRect &croppedRect,
                                        int scope, CCropPanelAccess *cropPanel)
{
    QStringList failures;
    // The band is read once, before the run starts, so all photos are cut by the same band even if
    // the panel changes or closes meanwhile.
    const CCropRequest request{previewImageRect, croppedRect, scope, cropPanel ? cropPanel->shownBandRect() : QRect()};
    QSize reference;
    if (scope == CEditScope::SameSize) {
        // The photo the crop panel was opened on; the current one when there is no panel to ask.
        QString referencePath = cropPanel ? cropPanel->imagePath() : QString();
        if (referencePath.isEmpty() && current)
            referencePath = current->getImagePath();
        // Measured before the first cut. If the panel's photo is 4000 by 3000 and gets cut to 2000
        // by 1500, the other 4000 by 3000 photos still match.
        reference = CEditScope::fileSize(referencePath);
    }
    // Called for its debug line alone. The list below is then empty and no photo is cut.
    if (scope == CEditScope::CurrentPhoto && !current)
        recordOf(current, "applyCrop");
    const QList<QPointer<CViewerThumbnail>> photos = photosOf(scope, current, reference);

    // Each photo is decoded, cut, written and backed up on the pool, one after another: the files are written
    // in turn, and a cancelled crop stops between two photos.
    CPhotoBatchRun batch(progressParent());
    // Each step has two halves: the first does the file work from copies alone, the second takes
    // the result into the record and the entry. Keep views and records out of the first half,
    // since it runs on a pool thread.
    batch.run(int(photos.size()), [&](int i) -> CPhotoBatchRun::Step {
        const QPointer<CViewerThumbnail> view = photos.at(i);
        const CImageInfo *record = view ? recordOf(view, "applyCrop") : nullptr;
        if (!record)
            return {};
        // Shared by both halves: the first fills it, the second reads it, and it lives as long as
        // either of them.
        auto outcome = std::make_shared<CCropEdit::CropOutcome>();
        // A copy, so the pool thread never reads a record that the window may be changing.
        const CImageInfoFields fields = *record;
        const QString path = view->getImagePath();
        // The failures list is held by reference, which relies on run() returning only after the
        // last second half is done.
        return {[outcome, fields, path, request] { *outcome = CCropEdit::cropCopy(fields, path, request); },
                [&failures, outcome, view](bool) {
                    // Still unset when the cut never took place, as after a cancel; there is then
                    // nothing to store or report.
                    if (!outcome->ran)
                        return;
                    // Without a valid cut the record stays as it was, and only the sentence is
                    // kept for the user.
                    if (!outcome->cut.isValid()) {
                        failures << outcome->error;
                        return;
                    }
                    // The file is cut and noted whatever became of the entry; its record takes the cut.
                    CImageInfo *record = view ? recordOf(view, "applyCrop") : nullptr;
                    if (!record)
                        return;
                    // Must come before the size text, which is worked out from the record's new
                    // fields.
                    CCropEdit::takeCrop(*record, outcome->fields);
                    view->setCropButtonHidden(false);
                    // What an export makes of the cut: its resize follows it.
                    setSizeText(view, resizedSizeOf(*record, view));
                }};
    });
    // Kept for wasCancelled(), which callers can ask once this call has returned.
    m_bCancelled = batch.wasCancelled();
    // Sent after a cancel or a failure too, because some photos may have been cut by then.
    emit previewRefreshRequested(CRenderPipeline::FullRender, SizeAsUsual);
    return failures;
}

// Moves the files back first and then brings the record in line with what the move achieved.
// cropPanel must not be null; restoreCrop turns back early without one.
void CEditApplication::restoreCropOf(CViewerThumbnail *view, const CCropWriter::CheckedRestore &checked,
                                     bool orientationWithoutBackup, CCropPanelAccess *cropPanel, QStringList *failures)
{
    CImageInfo *record = recordOf(view, "restoreCrop");
    // Leaving before the files are moved keeps a photo without a record cut, so file and record
    // cannot drift apart.
    if (!record)
        return;
    QString error;
    const CCropWriter::RestoreResult result = CCropWriter::restoreChecked(checked, &error);
    const CCropEdit::RestoreOutcome outcome = CCropEdit::restoreRecord(record, view->getImagePath(), result,
                                                                       orientationWithoutBackup);
    if (!outcome.ok)
        failures->append(error);
    else if (outcome.wasCropped)
        cropPanel->setCropRect(outcome.band);
    // A restore that failed leaves the photo cropped, and its mark with it.
    view->setCropButtonHidden(!record->getIsImageCropped());
    if (outcome.shownSize)
        setSizeText(view, *outcome.shownSize);
}

QStringList CEditApplication::restoreCrop(CViewerThumbnail *current, int scope, CCropPanelAccess *cropPanel)
{
    QStringList failures;
    // Cleared before the early return below, so a cancel from an earlier call is not reported for
    // this one.
    m_bCancelled = false;
    if (!cropPanel) {
        qCDebug(lcEditApplication) << "CEditApplication::restoreCrop:CCropWidget m_pCropWidget is NULL";
        return failures;
    }
    if (scope == CEditScope::CurrentPhoto && !current)
        recordOf(current, "restoreCrop");
    // The current photo's file as it is now, that is its cropped size.
    const QSize reference = scope == CEditScope::SameSize && current ? fileSizeOf(current) : QSize();
    // The list is settled before any file moves back, since a restore changes the very file sizes
    // that are compared.
    const QList<QPointer<CViewerThumbnail>> photos = photosOf(scope, current, reference);

    // Checking a backup against its proof reads the backup and the cut whole: the photos are checked side by
    // side on the pool, and the moves, which only rename files, follow one photo after another here.
    CPhotoBatchRun batch(progressParent(), QThread::idealThreadCount());
    batch.run(int(photos.size()), [&](int i) -> CPhotoBatchRun::Step {
        const QPointer<CViewerThumbnail> view = photos.at(i);
        if (!view)
            return {};
        auto checked = std::make_shared<CCropWriter::CheckedRestore>();
        const QString path = view->getImagePath();
        // Only a restore of the current photo alone passes true here; restores over several photos
        // pass false.
        const bool orientationWithoutBackup = scope == CEditScope::CurrentPhoto;
        // The pool half only checks and leaves its finding in the shared object; the moves wait
        // for the second half, where the record is changed with them.
        return {[checked, path] { *checked = CCropWriter::checkRestore(path); },
                [this, &failures, checked, view, orientationWithoutBackup, cropPanel](bool cancelled) {
                    // A photo not yet put back when the run was cancelled stays cut, its record with it.
                    if (!cancelled && view)
                        restoreCropOf(view, *checked, orientationWithoutBackup, cropPanel, &failures);
                }};
    });
    m_bCancelled = batch.wasCancelled();
    emit previewRefreshRequested(CRenderPipeline::FullRender, SizeAsUsual);
    return failures;
}

// The current and same-size scopes store the panel's size as given, so one check up front covers
// them. The scope of all photos works out a target for each photo, so there a refusal concerns
// single photos and the walk goes on.
QStringList CEditApplication::applyResize(CViewerThumbnail *current, const QSize &sourceSize, const QSize &destSize,
                                          int publishingMode, int scope, int dpiMode, bool percentFlag, int percent,
                                          bool keepProportions)
{
    QStringList failures;
    const CResizeRequest request{sourceSize, destSize, publishingMode, dpiMode, percentFlag, percent, keepProportions};
    // The panel's size goes as it is on these photos: one that cannot be made is stored in none of them.
    if (scope != CEditScope::AllPhotos && !CPixelLimit::allows(destSize))
        return {CPixelLimit::refusal(destSize)};
    if (scope == CEditScope::CurrentPhoto) {
        // Without a current photo nothing is stored, but the refresh below is still sent.
        if (CImageInfo *record = recordOf(current, "applyResize")) {
            CResizeEdit::applyAsGiven(*record, request, scope);
            setSizeText(current, resizedSizeOf(*record, current));
        }
    } else if (scope == CEditScope::SameSize) {
        // Compares sizes as turned: a 3000 by 2000 file turned by a quarter counts as 2000 by 3000
        // and matches a sourceSize of 2000 by 3000.
        walkEditSet(scope, sourceSize, orientedSizeOf, {}, [&](CViewerThumbnail *view) {
            if (CImageInfo *record = recordOf(view, "applyResize")) {
                CResizeEdit::applyAsGiven(*record, request, scope);
                setSizeText(view, resizedSizeOf(*record, view));
            }
        });
    } else {
        // This scope compares no sizes, so neither a reference nor a size function is given.
        walkEditSet(scope, QSize(), {}, {}, [&](CViewerThumbnail *view) {
            CImageInfo *record = recordOf(view, "applyResize");
            if (!record)
                return;
            QString error;
            const QSize target = CResizeEdit::applyToAllPhotos(*record, view->getImagePath(), request, &error);
            // An invalid target means the resize was refused for this photo: its size text stays
            // and the reason joins the failures.
            if (target.isValid())
                setSizeText(view, resizedSizeOf(*record, view));
            else
                failures << error;
        });
    }
    emit previewRefreshRequested(CRenderPipeline::FullRender, SizeAsUsual);
    return failures;
}

QStringList CEditApplication::restoreResize(CViewerThumbnail *current, const QSize &size, int scope,
                                            CCropPanelAccess *cropPanel)
{
    if (cropPanel)
        cropPanel->closeIfVisible();
    // One function for both branches. The size text comes from what CResizeEdit::restore returns,
    // and a null current photo ends in recordOf.
    auto restore = [&](CViewerThumbnail *view) {
        if (CImageInfo *record = recordOf(view, "restoreResize"))
            setSizeText(view, CResizeEdit::restore(*record, view->getImagePath(), size, scope));
    };
    if (scope == CEditScope::CurrentPhoto)
        restore(current);
    else
        walkEditSet(scope, size, orientedSizeOf, {}, restore);
    emit previewRefreshRequested(CRenderPipeline::FullRender, SizeAsUsual);
    return {};
}

// Makes the turned picture first and changes the record only once that has worked. The order also
// matters for the angle: nextAngle starts from the record's present angle, so with the record
// turned first the picture would come out a quarter too far.
void CEditApplication::turn(CViewerThumbnail *view, int rotation, QStringList *failures)
{
    CImageInfo *record = recordOf(view, "applyRotation");
    if (!record)
        return;
    QString error;
    const QImage picture = CRotationEdit::turnedPicture(view->getImagePath(),
                                                        CRotationEdit::nextAngle(record->getRotateAngle(), rotation), &error);
    // A photo whose file cannot be read is left as it was: nothing could show the turn.
    if (picture.isNull()) {
        failures->append(tr("%1 It was not rotated.").arg(error));
        return;
    }
    CRotationEdit::turnRecord(*record, rotation);
    view->setPreviewPixmap(QPixmap::fromImage(picture));
}

// Shows progress in a dialog of its own instead of a CPhotoBatchRun; the photos are turned right
// here, one after another.
QStringList CEditApplication::applyRotation(CViewerThumbnail *current, int rotation, int scope,
                                            const QList<CViewerThumbnail *> &selectedViews, QWidget *progressParent,
                                            CCropPanelAccess *cropPanel)
{
    QStringList failures;
    // The dialog and the current entry may go while the dialog lets the event loop run.
    QPointer<CViewerThumbnail> currentView(current);
    QPointer<QProgressDialog> progress = new QProgressDialog(tr("Applying..."), QString(), 0, 100, progressParent);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setStyleSheet(CStyleSheets::progressDialogStyleSheet());
    progress->setWindowModality(Qt::WindowModal);
    // Shown at once rather than after the dialog's own delay; a shown window-modal dialog lets the event loop
    // run on every step, so it repaints between photos.
    QMetaObject::invokeMethod(progress, "forceShow", Qt::DirectConnection);
    // Tests the guarded pointer each time, since the dialog can be destroyed along with its parent
    // while events run.
    auto setProgress = [&progress](int value) {
        if (progress)
            progress->setValue(value);
    };

    switch (scope) {
    case CEditScope::CurrentPhoto:
        // At least 1, because a range of 0 to 0 would turn the bar into a busy indicator.
        progress->setMaximum(qMax(1, editSetSize()));
        if (currentView)
            turn(currentView, rotation, &failures);
        // Sent before the crop panel is closed, and with its own sizing: the preview is fitted to
        // the drop panel.
        emit previewRefreshRequested(CRenderPipeline::FullRender, SizeToPanel);
        if (cropPanel)
            cropPanel->closeIfVisible();
        setProgress(1);
        break;
    case CEditScope::SameSize:
    case CEditScope::AllPhotos:
    case CEditScope::SelectedViews:
        progress->setMaximum(qMax(1, editSetSize()));
        // The reference is read once, before the first turn. Progress gets the index of each
        // photo, so three photos with a maximum of 3 report 0, 1 and 2; the maximum is not
        // reached, and the dialog does not reset itself before it is deleted below.
        walkEditSet(scope, scope == CEditScope::SameSize ? sizeTextOf(currentView) : QSize(), shownSizeOf, selectedViews,
                    [&](CViewerThumbnail *view) { turn(view, rotation, &failures); }, setProgress);
        emit previewRefreshRequested(CRenderPipeline::FullRender, NoSizing);
        break;
    // An unknown scope turns nothing and asks for no refresh, but the dialog is still deleted
    // below.
    default:
        break;
    }
    // Deletes nothing when the dialog has already gone, as the guarded pointer is null by then.
    delete progress.data();
    return failures;
}

// Asks for the picture at angle 0 outright, not from the record, so unlike in turn() the order of
// the two steps does not affect the angle.
void CEditApplication::unturn(CViewerThumbnail *view)
{
    CImageInfo *record = recordOf(view, "restoreRotation");
    if (!record)
        return;
    CRotationEdit::resetRecord(*record);
    view->setPreviewPixmap(QPixmap::fromImage(CRotationEdit::turnedPicture(view->getImagePath(), 0)));
}

QStringList CEditApplication::restoreRotation(CViewerThumbnail *current, int scope,
                                              const QList<CViewerThumbnail *> &selectedViews, CCropPanelAccess *cropPanel)
{
    if (cropPanel)
        cropPanel->closeIfVisible();
    // The current photo's restore acts on the views selected in the edit page, which hold it.
    const int walkScope = scope == CEditScope::CurrentPhoto ? int(CEditScope::SelectedViews) : scope;
    // CurrentPhoto has become SelectedViews by now, so the current photo itself serves only as the
    // size reference for SameSize.
    switch (walkScope) {
    case CEditScope::SameSize:
    case CEditScope::AllPhotos:
    case CEditScope::SelectedViews:
        walkEditSet(walkScope, walkScope == CEditScope::SameSize ? sizeTextOf(current) : QSize(), shownSizeOf,
                    selectedViews, [&](CViewerThumbnail *view) { unturn(view); });
        emit previewRefreshRequested(CRenderPipeline::FullRender, NoSizing);
        break;
    default:
        break;
    }
    // No failures are gathered on this path, so the list is empty whatever happened.
    return {};
}

// Puts one sentence on each line, so a run over many photos ends in a single box and not one per
// photo.
void CEditApplication::showFailures(const QStringList &failures)
{
    if (failures.isEmpty())
        return;
    CMessageBoxes::showInformation(tr("Not every photo could be changed:\n%1").arg(failures.join(QLatin1Char('\n'))));
}
