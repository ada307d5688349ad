/*
 * Builds a fresh set of tiles for each list of paths and keeps one of them selected. A pressed
 * tile and setCurrentRow() both go through mark() and then emit pictureChosen(), while
 * showPictures() marks without emitting, so filling the grid chooses nothing. The mark is not
 * stored apart: currentRow() finds it by asking the tiles, and a tile's place in m_tiles is its
 * row number.
 */
#include "panels/CPictureTileGrid.h"

#include "panels/CSelectableTile.h"
#include "render/CPhotoReader.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QScrollBar>

namespace {
constexpr int Columns = 2;
} // namespace

CPictureTileGrid::CPictureTileGrid(const QSize &readSize, TileMaker makeTile, QWidget *parent)
    : QScrollArea(parent)
    , m_readSize(readSize)
    , m_makeTile(std::move(makeTile))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    m_pContents = new QWidget(this);
    m_pContents->setObjectName(QStringLiteral("tileGrid"));
    m_pGrid = new QGridLayout(m_pContents);
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    m_pGrid->setSpacing(4);
    m_pGrid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setWidget(m_pContents);
    // setWidget() turns on the background filling of the contents, so it can be turned off only
    // after that call.
    viewport()->setAutoFillBackground(false);
    m_pContents->setAutoFillBackground(false);
}

void CPictureTileGrid::showPictures(const QStringList &paths, const QString &marked)
{
    // A tile may be the one whose press led here: it goes once that press is done.
    for (CSelectableTile *tile : std::as_const(m_tiles)) {
        // Deletion waits for the event loop, so the old tile leaves the layout and the view now,
        // before the new ones take its place.
        m_pGrid->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    CSelectableTile *toMark = nullptr;
    for (const QString &path : paths) {
        // Read at tile size: a folder may hold large pictures, and only the tiles are shown.
        QImageReader reader(path);
        reader.setScaledSize(m_readSize);
        const QString notAFile = CPhotoReader::notAFileReason(path);
        // A path refused by the check is not read at all; its tile shows that reason instead of
        // the reader's error.
        const QImage picture = notAFile.isEmpty() ? reader.read() : QImage();
        CSelectableTile *tile = m_makeTile(picture, m_pContents);
        tile->setImagePath(path);
        tile->setInteractive(m_bInteractive);
        if (picture.isNull())
            tile->setUnreadable(notAFile.isEmpty() ? tr("\"%1\" cannot be read: %2").arg(QFileInfo(path).fileName(), reader.errorString())
                                                   : notAFile);
        else
            tile->setToolTip(QFileInfo(path).fileName());
        // The tile's place follows from how many came before it: the fifth has index 4 and goes to
        // row 2, column 0.
        const int index = int(m_tiles.size());
        m_pGrid->addWidget(tile, index / Columns, index % Columns, Qt::AlignTop);
        tile->show();
        connect(tile, &CSelectableTile::chosen, this, [this](CSelectableTile *chosen) {
            mark(chosen);
            emit pictureChosen(chosen->getImagePath());
        });
        m_tiles.append(tile);
        if (!toMark && path == marked)
            toMark = tile;
    }
    if (!toMark && !m_tiles.isEmpty())
        toMark = m_tiles.first();
    // With no paths this is null, and no tile is marked.
    mark(toMark);
    // The grid starts at its top, and the marked tile is in sight.
    verticalScrollBar()->setValue(0);
    if (toMark)
        ensureWidgetVisible(toMark, 0, 0);
}

void CPictureTileGrid::setTilesInteractive(bool interactive)
{
    m_bInteractive = interactive;
    for (CSelectableTile *tile : std::as_const(m_tiles))
        tile->setInteractive(interactive);
}

int CPictureTileGrid::currentRow() const
{
    for (int row = 0; row < m_tiles.size(); ++row) {
        if (m_tiles[row]->isSelected())
            return row;
    }
    return -1;
}

void CPictureTileGrid::setCurrentRow(int row)
{
    // Choosing the tile that is already marked emits nothing either.
    if (row < 0 || row >= m_tiles.size() || m_tiles[row]->isSelected())
        return;
    mark(m_tiles[row]);
    emit pictureChosen(m_tiles[row]->getImagePath());
}

QString CPictureTileGrid::markedPicture() const
{
    // Without a marked tile the row is -1, which pictureAt() answers with an empty text.
    return pictureAt(currentRow());
}

QString CPictureTileGrid::pictureAt(int row) const
{
    return row >= 0 && row < m_tiles.size() ? m_tiles[row]->getImagePath() : QString();
}

void CPictureTileGrid::mark(CSelectableTile *tile)
{
    for (CSelectableTile *other : std::as_const(m_tiles))
        other->setSelected(other == tile);
}
