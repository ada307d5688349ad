#pragma once

#include <QImage>
#include <QThread>

class CViewerThumbnail;

// The preview label's worker: renders the selected photo with its whole edit pipeline and hands the result
// back through previewPix.
class previewThread : public QThread
{
    Q_OBJECT
public:
    previewThread();
    ~previewThread() override;

signals:
    void previewPix(QImage);

protected:
    void run() override;
};
