#pragma once

#include "publish/CUploadWindow.h"

#include <QStringList>

class CFacebookWebView;
class FacebookAlbums;
class FacebookUpload;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

// The Facebook upload window: the photos of the edit set (or one given photo) into a chosen album, a new
// album or the account's default album, through the shared Facebook login. The run is asynchronous; Stop
// ends it at once, and the window lists what was not uploaded and why.
class CFacebook : public CUploadWindow
{
    Q_OBJECT
public:
    explicit CFacebook(QWidget *parent = nullptr);
    ~CFacebook() override;

    // Set by closing the window and by Cancel while it reads "Stop": a running upload stops. The workspace
    // clears it when it shows the window again; a new Upload clears it too.
    bool m_bStopped = false;

    // The login dialog for receiver (a window with a loginStatusHandler(bool) slot), shown modal; it deletes
    // itself when it closes.
    static CFacebookWebView *showLoginDialog(QWidget *receiver);

    // With a stored access token: the logged-in state and the album list; without: the account, album and
    // upload controls disabled.
    void updateAuthorizationState();
    void setStopRequested(bool stop) { m_bStopped = stop; }
    bool isAuthorized() const;
    // The stored login, as both Facebook windows read it.
    static bool hasAccessToken();
    static QString accessToken();
    bool isUploading() const;
    // The photos of the last run, its retries included, that the service confirmed with an id.
    int uploadedCount() const;
    QStringList albumIds() const;

    QGroupBox *grpAccount = nullptr;
    QLabel *lblWelcome = nullptr;
    QPushButton *btnAuth = nullptr;
    QPushButton *btnChangeAccount = nullptr;
    QPushButton *btnRemoveAuth = nullptr;
    QGroupBox *grpAlbum = nullptr;
    QRadioButton *rdoExist = nullptr;
    QLabel *lblAlbum = nullptr;
    QComboBox *cmbAlbum = nullptr;
    QRadioButton *rdoCreate = nullptr;
    QLabel *lblAlbuName = nullptr;
    QLineEdit *txtAlbum = nullptr;
    QPushButton *btnDeleteAlbum = nullptr;
    QGroupBox *grpButton = nullptr;
    QPushButton *btnFacebook = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *btnUpload = nullptr;
    QPushButton *btnCancel = nullptr;

signals:
    // An upload run ended (also when it could not start); the status line says how.
    void uploadFinished();

public slots:
    void on_btnFacebook_clicked();
    void on_btnDeleteAlbum_clicked();
    void on_rdoCreate_clicked(bool checked);
    void on_rdoExist_clicked(bool checked);
    void loginStatusHandler(bool b);
    void on_btnCancel_clicked();
    void on_btnRemoveAuth_clicked();
    void on_btnChangeAccount_clicked();
    void on_btnUpload_clicked();
    void on_btnAuth_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showAlbums();
    void setLoggedIn(bool loggedIn);
    void setRunning(bool running);
    void onUploadFinished();

    FacebookAlbums *m_pAlbums = nullptr;
    FacebookUpload *m_pUpload = nullptr;
};
