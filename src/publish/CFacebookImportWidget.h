#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The dialog that brings the photos of one of the user's Facebook albums into a new library. It needs an
// authorised Facebook account, which this build cannot obtain: it says so and imports nothing.
class CFacebookImportWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CFacebookImportWidget(QWidget *parent = nullptr);
    ~CFacebookImportWidget() override;

    bool isAuthorized() const { return false; }
    QString statusText() const;

    QLabel *lblAuthorization = nullptr;
    QComboBox *cmbAlbum = nullptr;
    QPushButton *btnImport = nullptr;
    QPushButton *btnClose = nullptr;

signals:
    // The downloaded photos (JPEG files in the template folder) and the album's name.
    void notifyFacebookImport(QStringList files, QString albumName);

private:
    QLabel *m_pStatus = nullptr;
};
