#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

// The tiles of a folder's pictures a panel picks from (frame patterns and templates, watermark pictures),
// one marked: the one in use.
class CPictureList : public QListWidget
{
    Q_OBJECT
public:
    CPictureList(int tileSide, QWidget *parent = nullptr);

    // One tile per picture file; marks the one at the marked path, or the first when that is not there.
    void showPictures(const QStringList &paths, const QString &marked);
    // The path of the marked tile; empty when there is none.
    QString markedPicture() const;
    QString firstPicture() const;
    QString pictureAt(int row) const;

signals:
    // The user marked the tile of that picture.
    void pictureChosen(QString path);

private:
    int m_nTileSide;
};
