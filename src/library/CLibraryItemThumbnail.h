#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class CImageInfo;
class QLabel;

// The tile of one photo in a library: a 137 x 135 square showing its thumbnail, with a blue frame when
// selected and an orange one under the pointer. It is the object through which the program reaches the
// photo, and it owns the photo's record with all its edit settings.
class CLibraryItemThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit CLibraryItemThumbnail(QWidget *parent = nullptr);
    ~CLibraryItemThumbnail() override;

    void setImagePath(const QString &path) { m_strImagePath = path; }
    QString getImagePath() const { return m_strImagePath; }
    void setThumbnailPath(const QString &path) { m_strThumbnailPath = path; }
    QString getThumbnailPath() const { return m_strThumbnailPath; }

    // The stored thumbnail picture. A tile made from the catalogue stores none: its thumbnail file is read
    // the first time the picture is asked for, so tiles that are never shown never decode it.
    void setImage(const QImage &image);
    QImage getImage() const;
    // True when a picture is stored already, so getImage() reads no file.
    bool hasImage() const { return !m_image.isNull(); }
    // Shows the picture in the tile, scaled to fit and centred, without storing it. A null picture leaves
    // the tile as it was.
    void setThumbnailImage(const QImage &image);

    // The owned record; never null.
    CImageInfo *getImageInfo() const { return m_pImageInfo.get(); }
    // A UUID text made with the tile.
    QString getId() const { return m_strId; }

    bool isSelected() const { return m_bSelected; }
    void setSelected(bool selected) { m_bSelected = selected; }
    void setSelectedAndUpdate(bool selected);

signals:
    // On every mouse press, any button.
    void thumnailSelected();
    // With true on a double click.
    void openViewer(bool);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_pThumbnailLabel = nullptr;
    QString m_strImagePath;
    bool m_bSelected = false;
    bool m_bHover = false;
    mutable QImage m_image;
    mutable bool m_bImageFromFileTried = false;
    std::unique_ptr<CImageInfo> m_pImageInfo;
    QString m_strThumbnailPath;
    QString m_strId;
};
