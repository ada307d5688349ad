#pragma once

#include "model/CImageInfo.h"
#include "render/CCropWriter.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// What the crop panel asks for: the rectangle of the picture shown in the preview, the band drawn on it (in
// that picture's coordinates), the scope and the band as the panel showed it (given back on restore).
struct CCropRequest {
    QRect previewImageRect;
    QRect croppedRect;
    int scope = 0;
    QRect panelBandRect;
};

// Crop apply and restore for one photo: the record and the photo's file together. Crop is the one edit that
// rewrites a library file, so each step either completes or leaves both as they were.
class CCropEdit
{
public:
    // Crops the photo's file. The band is taken at the same relative place of the photo's own pixels, after
    // the record's rotation and flips were made part of the picture (they are then cleared in the record, the
    // rotation kept for the restore); the resize stays a setting, its target following the cut side by side.
    // The first crop keeps a verified backup.
    // Returns the cut's size, which also becomes the record's own size. On failure the record and the file
    // are exactly as before, the size is invalid and *error says why.
    static QSize cropPhoto(CImageInfo *record, const QString &path, const CCropRequest &request, QString *error = nullptr);

    // cropPhoto on a copy of the record's values, for a worker thread: the record itself stays with the
    // window's thread, which takes the outcome over with takeCrop.
    struct CropOutcome {
        // The work ran (it does not when its run was cancelled first).
        bool ran = false;
        QSize cut;
        CImageInfoFields fields;
        QString error;
    };
    static CropOutcome cropCopy(const CImageInfoFields &fields, const QString &path, const CCropRequest &request);
    // Gives the record what a successful cropCopy changed in its copy, and nothing else: values that came in
    // meanwhile (the EXIF reading) stay.
    static void takeCrop(CImageInfoFields &record, const CImageInfoFields &cropped);

    struct RestoreOutcome {
        bool ok = true;
        // The photo was marked cropped; band is the panel's band to show again.
        bool wasCropped = false;
        QRect band;
        // The size to show under the photo's entry when the restore changed it.
        std::optional<QSize> shownSize;
    };
    // Puts the backup back over the photo's file and marks the photo uncropped. The rotation and flips saved
    // before the crop come back when the file did, and a resize target follows the whole photo back;
    // orientationWithoutBackup brings the orientation back even when there
    // was no backup (the current photo's restore). On failure nothing changes, ok is false and *error says
    // why.
    static RestoreOutcome restorePhoto(CImageInfo *record, const QString &path, bool orientationWithoutBackup,
                                       QString *error = nullptr);
    // The record's part of restorePhoto, once the file's part (CCropWriter::restoreBackup or restoreChecked)
    // gave result.
    static RestoreOutcome restoreRecord(CImageInfo *record, const QString &path, CCropWriter::RestoreResult result,
                                        bool orientationWithoutBackup);
};
