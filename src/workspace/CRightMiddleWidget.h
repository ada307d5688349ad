#pragma once

#include <QList>
#include <QWidget>

class CStripThumbnail;

// The drop panel of the edit page, the middle area that also shows the preview of the current photo. A
// drop adds every marked strip photo to the set being edited; what was dragged does not matter, only the
// strip's marks do. It reports each photo that enters the set through addImage; the workspace builds the
// photo views.
class CRightMiddleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CRightMiddleWidget(QWidget *parent = nullptr);

    // The workspace's list of strip thumbnails, not owned; read at every drop.
    void setStripThumbnailList(QList<CStripThumbnail *> *stripThumbnails) { m_pStripThumbnails = stripThumbnails; }
    // Adds the thumbnail's photo to the set being edited, unless its tile is already selected, so no photo
    // enters the set twice.
    void addStripThumbnail(CStripThumbnail *stripThumbnail);

signals:
    // Once for every photo that enters the set being edited.
    void addImage(CStripThumbnail *);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QList<CStripThumbnail *> *m_pStripThumbnails = nullptr;
};
