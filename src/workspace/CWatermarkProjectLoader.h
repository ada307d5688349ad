#pragma once

#include "model/CWatermark.h"

#include <QList>
#include <QStringList>

class CImageWatermarkWidget;
class CTextWatermarkWidget;
class CViewerThumbnail;

// Loads a watermark project onto the current photo: the file's edit settings go on the photo, and each of
// its watermarks goes through its editor's Apply as if the user had made it there. The editors go on
// editing the very watermarks the photos hold, so whatever the user changes next (the "More Effects"
// window included) reaches the photos. Pictures the file names that are not on this computer are reported;
// their watermarks are kept and drawn without a picture until one is chosen.
class CWatermarkProjectLoader
{
public:
    CWatermarkProjectLoader(CTextWatermarkWidget *textEditor, CImageWatermarkWidget *imageEditor);

    // False, after telling the user why, when the file cannot be read or there is no current photo.
    bool load(const QString &path, CViewerThumbnail *current);

    // The picture files the image watermarks name that do not exist, each once, in watermark order.
    static QStringList missingPictures(const QList<CWatermarkPtr> &watermarks);

private:
    CTextWatermarkWidget *m_pTextEditor;
    CImageWatermarkWidget *m_pImageEditor;
};
