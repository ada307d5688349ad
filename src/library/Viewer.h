#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QPointer>

class CLibraryItemThumbnail;
class QLabel;
class QPushButton;

// The image viewer: the selected photos' files one at a time, with Previous and Next. It is shown without
// blocking, so the photos may be deleted while it is open: a deleted photo drops out of its list, and when it
// was the one on show the viewer moves on to the photo that took its place.
class Viewer : public QDialog
{
    Q_OBJECT
public:
    // The tiles are not owned. The workspace opens the viewer only with at least one photo.
    explicit Viewer(const QList<CLibraryItemThumbnail *> &items, QWidget *parent = nullptr);
    ~Viewer() override;

    // Shows the picture scaled into the picture area, aspect ratio kept.
    void showScaledImage(const QPixmap &pixmap);

private slots:
    void on_btnPrevious_clicked();
    void on_btnNext_clicked();

private:
    void setupUi();
    void retranslateUi();
    void showCurrentPhoto();
    void onPhotoDeleted(QObject *photo);

    int m_nCurrentIndex = 0;
    QList<QPointer<CLibraryItemThumbnail>> m_items;
    QPushButton *btnPrevious = nullptr;
    QPushButton *btnNext = nullptr;
    QLabel *lblImageViewer = nullptr;
};
