#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

// The tile area of one library panel row. It places its tiles one under the other like a vertical box
// would, but shows only those inside its scroll area's viewport and hides the rest: a row may hold
// 100,000 libraries, and a shown widget costs style, layout and paint work that a hidden one does not.
// A tile that is deleted or given another parent leaves the column by itself.
class CTileColumn : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TileWidth = 250;
    static constexpr int TileHeight = 50;
    static constexpr int Spacing = 5;
    static constexpr int LeftMargin = 4;
    static constexpr int TopMargin = 2;

    explicit CTileColumn(QScrollArea *scrollArea);
    ~CTileColumn() override;

    // Appends a tile below the others; the column becomes its parent when the tile first comes into view, and
    // deletes it with itself if it never did.
    void appendTile(QWidget *tile);
    // The tile is no longer placed; it keeps its parent and whether it is shown, which are its owner's.
    void takeTile(QWidget *tile);
    // False hides every tile; true shows again those in view.
    void setTilesShown(bool shown);
    // Where the tile at this index lies, in the column's coordinates.
    static QRect tileRect(int index);
    // Tiles are placed again when control returns to the event loop, so that a burst of additions or
    // removals costs one pass. Also called directly when the caller needs the tiles placed now.
    void placeTiles();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void schedulePlacing();
    // The part of the column inside the viewport; before the viewport has its real size, as much as a
    // screen could show.
    QRect viewedRect() const;

    QScrollArea *m_pScrollArea = nullptr;
    QList<QPointer<QWidget>> m_tiles;
    QList<QPointer<QWidget>> m_shown;
    bool m_bTilesShown = true;
    bool m_bPlacingScheduled = false;
    bool m_bTilesLeft = false;
};
