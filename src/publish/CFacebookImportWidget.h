#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class CStatusText;
class FacebookAlbumImport;
class FacebookAlbums;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The dialog that brings the photos of one of the user's Facebook albums into a new library, through the
// shared Facebook login: it lists the albums and downloads the chosen one into the import's hand-over folder,
// then hands the saved files with the album's name to the workspace.
class CFacebookImportWidget : public QDialog
{
    Q_OBJECT
public:
    explicit CFacebookImportWidget(QWidget *parent = nullptr);
    ~CFacebookImportWidget() override;
    // Escape and the close button: whatever is being read or fetched stops with the window, never running on
    // out of sight.
    void reject() override;

    void updateAuthorizationState();
    // Reads the account's album list afresh (Cancel reads "Stop" meanwhile and stops it).
    void fetchAlbums();
    bool isAuthorized() const;
    bool isImporting() const;
    QString statusText() const;
    QStringList albumIds() const;

    QGroupBox *groupBox = nullptr;
    QLabel *lblAuth = nullptr;
    QPushButton *btnAuthorize = nullptr;
    QPushButton *btnChangeAcc = nullptr;
    QPushButton *btnRemoveAuth = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QLabel *lblAlbum = nullptr;
    QComboBox *cmbAlbum = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnImport = nullptr;

signals:
    // The downloaded photos (files in the hand-over folder) and the album's name.
    void notifyFacebookImport(QStringList files, QString albumName);
    // The import ended (also when it failed); the status line says how.
    void importFinished();

public slots:
    void on_btnRemoveAuth_clicked();
    void loginStatusHandler(bool b);
    void on_btnImport_clicked();
    void on_btnCancel_clicked();
    void on_btnChangeAcc_clicked();
    void on_btnAuthorize_clicked();

private:
    // The account and import buttons for the login and the running import.
    void updateButtons();
    void showAlbums();
    void setStatusText(const QString &text);
    void onImportFinished();

    FacebookAlbums *m_pAlbums = nullptr;
    QString m_albumName;
    FacebookAlbumImport *m_pImport = nullptr;
    CStatusText *m_pStatus = nullptr;
};
