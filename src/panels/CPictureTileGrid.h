#pragma once

#include "panels/CSelectableTile.h"

#include <QList>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QGridLayout;
class QImage;

// The picture files of a folder as tiles in a scrolling grid of two columns (watermark pictures, frame
// patterns and templates), one of them marked: the one in use.
class CPictureTileGrid : public QScrollArea
{
    Q_OBJECT
public:
    using TileMaker = std::function<CSelectableTile *(const QImage &picture, QWidget *parent)>;

    // Pictures are read at readSize; makeTile builds the tile of one picture.
    CPictureTileGrid(const QSize &readSize, TileMaker makeTile, QWidget *parent = nullptr);

    // One tile per picture file; marks the one at the marked path, or the first when that is not there.
    // A file that cannot be read gets a tile that says so.
    void showPictures(const QStringList &paths, const QString &marked);
    // Whether the tiles can be picked; new tiles take the last value given (true at first).
    void setTilesInteractive(bool interactive);

    int count() const { return int(m_tiles.size()); }
    // The position of the marked tile; -1 when there is none.
    int currentRow() const;
    // Marks the tile at row as the user would by pressing it; out of range does nothing.
    void setCurrentRow(int row);
    // The path of the marked tile; empty when there is none.
    QString markedPicture() const;
    QString firstPicture() const { return pictureAt(0); }
    QString pictureAt(int row) const;
    const QList<CSelectableTile *> &tiles() const { return m_tiles; }

signals:
    // The user marked the tile of that picture.
    void pictureChosen(QString path);

private:
    void mark(CSelectableTile *tile);

    QSize m_readSize;
    TileMaker m_makeTile;
    QWidget *m_pContents = nullptr;
    QGridLayout *m_pGrid = nullptr;
    QList<CSelectableTile *> m_tiles;
    bool m_bInteractive = true;
};
