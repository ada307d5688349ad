#include "panels/CPictureList.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSignalBlocker>

CPictureList::CPictureList(int tileSide, QWidget *parent)
    : QListWidget(parent)
    , m_nTileSide(tileSide)
{
    setViewMode(QListView::IconMode);
    setIconSize(QSize(tileSide, tileSide));
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // A tile becomes the marked one by a click or by the arrow keys; either chooses its picture.
    connect(this, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *tile) {
        if (tile)
            emit pictureChosen(tile->data(Qt::UserRole).toString());
    });
}

void CPictureList::showPictures(const QStringList &paths, const QString &marked)
{
    // Filling the list chooses nothing.
    const QSignalBlocker block(this);
    clear();
    for (const QString &picture : paths) {
        // Read at tile size: a folder may hold large pictures, and only the tiles are shown.
        QImageReader reader(picture);
        reader.setScaledSize(QSize(m_nTileSide, m_nTileSide));
        auto *tile = new QListWidgetItem(QIcon(QPixmap::fromImage(reader.read())), QString(), this);
        tile->setData(Qt::UserRole, picture);
        tile->setToolTip(QFileInfo(picture).fileName());
        if (picture == marked)
            setCurrentItem(tile);
    }
    if (!currentItem() && count() > 0)
        setCurrentRow(0);
}

QString CPictureList::markedPicture() const
{
    const QListWidgetItem *tile = currentItem();
    return tile ? tile->data(Qt::UserRole).toString() : QString();
}

QString CPictureList::firstPicture() const
{
    return pictureAt(0);
}

QString CPictureList::pictureAt(int row) const
{
    const QListWidgetItem *tile = item(row);
    return tile ? tile->data(Qt::UserRole).toString() : QString();
}
