#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A picture tile the user picks from a grid (watermark pictures, frame pictures, effects). It draws its
// picture inside its margins and outlines itself with a 6-pixel frame: orange while the pointer is over it,
// blue while it is the chosen one; the pointer's frame wins. Pressing a tile that is not chosen makes it the
// chosen one and announces it; the grid unmarks the others. A tile that is not interactive ignores the
// pointer and draws no frame.
class CSelectableTile : public QWidget
{
    Q_OBJECT
public:
    bool isSelected() const { return m_bSelected; }
    // Ignored while the tile is not interactive.
    void setSelected(bool selected);
    bool isHovered() const { return m_bHovered; }
    bool isInteractive() const { return m_bInteractive; }
    void setInteractive(bool interactive);

    void setImagePath(const QString &path) { m_strImagePath = path; }
    QString getImagePath() const { return m_strImagePath; }
    QPixmap picture() const { return m_picture; }
    // A picture made later than the tile (off the GUI thread); the tile keeps its size.
    void setPicture(const QPixmap &picture);
    // Shown in place of a picture that could not be read.
    void setUnreadable(const QString &reason);

    // The width of the hover and selection frames.
    static constexpr int FrameWidth = 6;

signals:
    // The user chose this tile (it was not the chosen one).
    void chosen(CSelectableTile *tile);

protected:
    CSelectableTile(const QPixmap &picture, int margin, bool interactive, QWidget *parent);
    // The subclass's own signal for a choice.
    virtual void announceChosen() = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The orange frame while the pointer is over an interactive tile.
    void showPointer(bool over);

    QPixmap m_picture;
    QString m_strImagePath;
    QString m_strUnreadable;
    int m_nMargin;
    bool m_bSelected = false;
    bool m_bHovered = false;
    bool m_bInteractive;
};
