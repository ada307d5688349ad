#pragma once

#include "model/CWatermark.h"

#include <QList>
#include <QString>

class CImageWatermark;
class CImageWatermarkWidget;
class CTextWatermarkWidget;
class CViewerThumbnail;

// Loads a watermark project onto the current photo: the file's edit settings go on the photo, and its
// watermarks go on the photos of the edit set as Apply in their editors would put them, each by its own
// apply-to choice, all in one go (a project of hundreds of watermarks loads in a moment, not one editor round
// each). Each editor is then left on the last loaded watermark of its kind, so whatever the user changes next
// (the "More Effects" window included) reaches the photos. A picture watermark shows the picture the file
// names, or one of the same name in its category folder on this computer; one whose picture is in neither
// place or is no readable picture is left out, and the user is told which.
class CWatermarkProjectLoader
{
public:
    CWatermarkProjectLoader(CTextWatermarkWidget *textEditor, CImageWatermarkWidget *imageEditor);

    // False, after telling the user why, when the file cannot be read or there is no current photo.
    bool load(const QString &path, CViewerThumbnail *current);
    // The watermarks the last load put on the photos that the current photo did not hold before, in the
    // file's order: each wants a row in the watermark list.
    const QList<CWatermarkPtr> &listed() const { return m_listed; }

    // The picture a loaded picture watermark shows here: the file's own path when that file is a readable
    // picture, else a readable picture of the same name in the watermark's category folder; empty when
    // there is none.
    static QString pictureOnThisComputer(const CImageWatermark &watermark);

private:
    CTextWatermarkWidget *m_pTextEditor;
    CImageWatermarkWidget *m_pImageEditor;
    QList<CWatermarkPtr> m_listed;
};
