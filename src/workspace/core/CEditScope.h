#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class CImageInfoFields;

// The set of photos an edit applies to, as the tool panels send it (a plain int), and the sizes the
// same-size choice compares. Works on plain values; the workspace walks its photo views with it.
class CEditScope
{
public:
    enum Scope {
        CurrentPhoto = 0,
        SameSize = 1,
        AllPhotos = 2,
        // The photo views selected in the edit page (the rotate panel only).
        SelectedViews = 4,
    };

    // Whether a walk over the edit set takes a photo. sizeOf is asked only for the same-size choice, which
    // takes a photo when that size equals the reference (an invalid reference takes none), so the other
    // choices read no file. The current photo alone is not a walk: CurrentPhoto, 3 and any unknown value
    // take nothing here.
    static bool takes(int scope, const QSize &reference, const std::function<QSize()> &sizeOf, bool inSelectedViews);

    // The pixel size in the file's header, without decoding; invalid when the file is not a picture.
    static QSize fileSize(const QString &path);
    // The size a photo is shown with under its entry: its resize target when either side is set (a side left
    // at 0 counts as 0), else the file's own size.
    static QSize shownSize(const CImageInfoFields &record, const QString &path);
    // A "W x H" size text as the selected-photo entries write it, blanks around the numbers allowed; nothing
    // when the text is not two whole numbers joined by "x".
    static std::optional<QSize> parseSizeText(const QString &text);
};
