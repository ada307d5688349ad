#pragma once

#include "model/CWatermark.h"

#include <QList>
#include <QString>

class CImageWatermark;
class CImageWatermarkWidget;
class CTextWatermarkWidget;
class CViewerThumbnail;

// Loads a watermark project onto the current photo: the file's edit settings go on the photo, and each of
// its watermarks is applied by its editor as if the user had made it there. The editors go on editing the
// very watermarks the photos hold, so whatever the user changes next (the "More Effects" window included)
// reaches the photos. A picture watermark shows the picture the file names, or one of the same name in its
// category folder on this computer; one whose picture is in neither place is left out, and the user is told
// which.
class CWatermarkProjectLoader
{
public:
    CWatermarkProjectLoader(CTextWatermarkWidget *textEditor, CImageWatermarkWidget *imageEditor);

    // False, after telling the user why, when the file cannot be read or there is no current photo.
    bool load(const QString &path, CViewerThumbnail *current);

    // The picture a loaded picture watermark shows here: the file's own path when that file exists, else a
    // file of the same name in the watermark's category folder; empty when there is none.
    static QString pictureOnThisComputer(const CImageWatermark &watermark);

private:
    CTextWatermarkWidget *m_pTextEditor;
    CImageWatermarkWidget *m_pImageEditor;
};
