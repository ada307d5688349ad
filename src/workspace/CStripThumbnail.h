#pragma once

#include <QString>
#include <QWidget>

class CLibraryItemThumbnail;
class QDropEvent;
class QFrame;
class QLabel;

// One small thumbnail of the edit page's upper strip, standing for a photo tile of the current library.
// A press drags it (the drop panel then takes every marked strip photo) and, once the drag is over,
// toggles its mark; a double click asks for just this photo. It only reports: the workspace and the drop
// panel decide what enters the set of photos being edited.
class CStripThumbnail : public QWidget
{
    Q_OBJECT
public:
    // The tile is not owned; the thumbnail shows the picture of the tile's photo from the library's
    // "thumb" folder.
    explicit CStripThumbnail(CLibraryItemThumbnail *libraryItem, QWidget *parent = nullptr);

    bool isSelected() const { return m_bSelected; }
    // Stores the mark and repaints.
    void setSelected(bool selected);
    CLibraryItemThumbnail *getLibraryItemThumbnail() const { return m_pLibraryItem; }

    // The drag rule of the strip and of the drop panel: only drags carrying text are taken, a drag coming
    // from the widget itself as a move, any other with the action it proposes. Returns whether the drag
    // was accepted.
    static bool acceptTextDrag(QDropEvent *event, const QObject *widget);

signals:
    // On a double click, with the thumbnail itself.
    void selectedStripThumbnail(CStripThumbnail *);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void loadPicture();
    void startDrag(const QPoint &pressPosition);

    QFrame *m_pFrame = nullptr;
    QLabel *m_pPictureLabel = nullptr;
    bool m_bSelected = false;
    bool m_bHover = false;
    QString m_strImagePath;
    CLibraryItemThumbnail *m_pLibraryItem = nullptr;
};
