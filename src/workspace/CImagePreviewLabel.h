#pragma once

#include "workspace/previewThread.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

class CViewerThumbnail;

// The large preview of the edit page: shows one picture of the current photo scaled to fit, keeps it at full
// size so it can scale it again on resize, and renders the selected photo with all its edits on its own
// worker thread.
class CImagePreviewLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CImagePreviewLabel(QWidget *parent = nullptr);
    // Waits for a running render (the worker thread member does).
    ~CImagePreviewLabel() override;

    // Shows the photo as stored at once, then the rendered photo when the worker delivers it.
    void setImage(CViewerThumbnail *viewer);
    // Shows a picture rendered elsewhere, scaled to the label.
    void showPixmap(const QPixmap &picture);
    // Where the picture lies in the label; empty while none is shown.
    QRect pictureRect() const;

signals:
    void imagePreviewLabelSizeChanged(QSize newSize);
    // A new picture is shown (another photo, or the photo turned or cut): it may have another shape.
    void pictureShown();

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void setSelectedPreviewImage(QImage img);

private:
    // The current picture scaled into the box, keeping its shape, smoothly.
    void showScaled(const QSize &box);

    previewThread m_previewThread;
    QPixmap m_currentPixmap;
};
