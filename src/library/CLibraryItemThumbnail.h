#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CImageInfo;

// The tile of one photo in a library. It owns the photo's record with all its edit settings.
class CLibraryItemThumbnail : public QWidget
{
    Q_OBJECT
public:
    explicit CLibraryItemThumbnail(QWidget *parent = nullptr);
    ~CLibraryItemThumbnail() override;

    void setImagePath(const QString &path) { m_imagePath = path; }
    QString getImagePath() const { return m_imagePath; }
    // The owned record; never null.
    CImageInfo *getImageInfo() const { return m_imageInfo.get(); }

private:
    QString m_imagePath;
    std::unique_ptr<CImageInfo> m_imageInfo;
};
