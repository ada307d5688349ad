#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "render/CCropWriter.h"

#include <functional>

class CCropPanelAccess;
class CImageInfo;
class CViewerThumbnail;
class QWidget;

// Carries out what the crop, resize and rotate panels ask for over a set of photos: it walks the photos the
// scope names in the edit set (the photo views of CAppModel::getSelectedImages), changes their records (and
// for crop their files), updates their entries' size texts, crop marks and pictures, and finally asks the
// workspace to show the current photo again. The workspace's slots call it with the panels' values and what
// it needs of the workspace passed in; each call returns the sentences to show the user for the photos it
// could not change (empty when all went well).
//
// The walks take the edit set again before every photo: a rotation lets the event loop run for its progress
// dialog, and the user may change the set meanwhile.
class CEditApplication : public QObject
{
    Q_OBJECT
public:
    // How the workspace sizes the preview label after showing the current photo again.
    enum PreviewSizing {
        // As it always does: to the picture in actual-size mode, else to the drop panel.
        SizeAsUsual = 0,
        // Left as it is.
        NoSizing = 1,
        // To the drop panel, whatever the actual-size mode.
        SizeToPanel = 2,
    };

    explicit CEditApplication(QObject *parent = nullptr);

    // Crops the photos of the scope (0 current, 1 those whose file has the size of the crop panel's photo,
    // 2 all) by the band drawn on the preview. cropPanel may be null. The photos are worked on beside the
    // window (CPhotoBatchRun), which shows progress with Cancel; a cancelled crop leaves the photos not yet
    // begun as they were.
    QStringList applyCrop(CViewerThumbnail *current, const QRect &previewImageRect, const QRect &croppedRect, int scope,
                          CCropPanelAccess *cropPanel);
    // Puts the photos of the scope back from their crop backups (0 current, 1 those whose file has the
    // current photo's size, 2 all). Without a crop panel nothing happens. The backups are checked beside the
    // window, side by side; a cancelled restore leaves the photos not yet put back cut, their records with them.
    QStringList restoreCrop(CViewerThumbnail *current, int scope, CCropPanelAccess *cropPanel);
    // Stores a resize in the photos of the scope (0 current, 1 those of sourceSize as shown, 2 all, each
    // with its own target for a percent or an output resolution). The sizes are those of the current photo
    // as shown: every photo keeps its own rotation. With keepProportions the scope of all photos gives each
    // photo the panel's width on its matching side and keeps its proportions (CResizeEdit::applyToAllPhotos).
    // A size larger than CPixelLimit allows is stored in no photo and named in the sentences.
    QStringList applyResize(CViewerThumbnail *current, const QSize &sourceSize, const QSize &destSize, int publishingMode,
                            int scope, int dpiMode = 0, bool percentFlag = false, int percent = 0,
                            bool keepProportions = false);
    // Takes the resize off the photos of the scope (0 current, 1 those of size as shown, 2 all); closes
    // the crop panel when it is shown.
    QStringList restoreResize(CViewerThumbnail *current, const QSize &size, int scope, CCropPanelAccess *cropPanel);
    // Turns the photos of the scope by a quarter (rotation 1 left, else right; scope 0 current, 1 those shown
    // with the current photo's size, 2 all, 4 the views selected in the edit page), under a window-modal
    // progress dialog that is a child of progressParent.
    QStringList applyRotation(CViewerThumbnail *current, int rotation, int scope,
                              const QList<CViewerThumbnail *> &selectedViews, QWidget *progressParent,
                              CCropPanelAccess *cropPanel);
    // Takes the rotation off the photos of the scope (0 and 4 the views selected in the edit page, 1 those
    // shown with the current photo's size, 2 all); closes the crop panel when it is shown.
    QStringList restoreRotation(CViewerThumbnail *current, int scope, const QList<CViewerThumbnail *> &selectedViews,
                                CCropPanelAccess *cropPanel);

    // The last crop or crop restore was cancelled before its last photo.
    bool wasCancelled() const { return m_bCancelled; }

    // Shows the sentences of a call in one message box; nothing when there are none.
    static void showFailures(const QStringList &failures);

signals:
    // Show the current photo again, rendered with all its edits except the stage's, and size the preview
    // label as PreviewSizing says.
    void previewRefreshRequested(int stage, int sizing);

private:
    using Visit = std::function<void(CViewerThumbnail *)>;
    using SizeOf = std::function<QSize(CViewerThumbnail *)>;

    // Calls visit for every photo of the edit set the scope takes (see CEditScope::takes) and afterEach with
    // the index of every photo examined.
    void walkEditSet(int scope, const QSize &reference, const SizeOf &sizeOf, const QList<CViewerThumbnail *> &selectedViews,
                     const Visit &visit, const std::function<void(int)> &afterEach = {});
    // The record of a view's photo; null (with a debug line naming the caller) when its tile is gone.
    static CImageInfo *recordOf(CViewerThumbnail *view, const char *caller);
    static QSize fileSizeOf(CViewerThumbnail *view);
    // The photo's own size turned with its rotation, as the resize panel shows it.
    static QSize orientedSizeOf(CViewerThumbnail *view);
    // The size a resized photo comes out at.
    static QSize resizedSizeOf(const CImageInfo &record, CViewerThumbnail *view);
    static QSize shownSizeOf(CViewerThumbnail *view);
    static QSize sizeTextOf(CViewerThumbnail *view);

    // The photos of the edit set a crop or its restore reaches, in the set's order.
    QList<QPointer<CViewerThumbnail>> photosOf(int scope, CViewerThumbnail *current, const QSize &reference);
    // The window the progress of a long walk shows over: the workspace's.
    QWidget *progressParent() const;
    void restoreCropOf(CViewerThumbnail *view, const CCropWriter::CheckedRestore &checked, bool orientationWithoutBackup,
                       CCropPanelAccess *cropPanel, QStringList *failures);
    void turn(CViewerThumbnail *view, int rotation, QStringList *failures);
    void unturn(CViewerThumbnail *view);

    bool m_bCancelled = false;
};
