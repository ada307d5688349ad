#pragma once

#include "publish/core/BackgroundWork.h"
#include "publish/core/UploadRun.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class CAccountBox;
class CLoginPageAddress;
class HttpCall;
class OAuth;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class SecretStore;

// Uploads photos to an album of the user's MySpace account. The OAuth 1.0 login (request token, approval in
// the system web browser, access token) is kept in the keyring, the user id in the MySpace settings store.
// Every request is signed afresh; photos go one after the other and a retry sends only those not accepted.
class CMySpaceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMySpaceWidget(QWidget *parent = nullptr);
    ~CMySpaceWidget() override;

    // The one photo to send instead of the edit set (the webcam's photo).
    QString m_singleImagePath;
    const UploadRun &run() const { return m_run; }
    bool isLoggedIn() const { return m_loggedIn; }
    bool isBusy() const;
    OAuth *signer() const { return m_pOAuth; }
    QString statusText() const;

    QPushButton *btnAuth = nullptr;
    QPushButton *btnChangeAccount = nullptr;
    QPushButton *btnRemoveAuth = nullptr;
    QRadioButton *rdoExist = nullptr;
    QRadioButton *rdoCreate = nullptr;
    QComboBox *cmbAlbum = nullptr;
    QLabel *lblAlbuName = nullptr;
    QLineEdit *txtAlbum = nullptr;
    QPushButton *btnDeleteAlbum = nullptr;
    QPushButton *btnUpload = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnMySpace = nullptr;
    QProgressBar *progressBar = nullptr;

signals:
    // A login step, the album list or an upload run ended (for whoever waits on the window).
    void idle();

public slots:
    void on_btnMySpace_clicked();
    void on_rdoCreate_clicked(bool checked);
    void on_rdoExist_clicked(bool checked);
    void on_btnCancel_clicked();
    void on_btnRemoveAuth_clicked();
    void on_btnChangeAccount_clicked();
    void on_btnUpload_clicked();
    void on_btnAuth_clicked();
    void loginStatusHandler(bool b);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Step { None, RequestToken, AccessToken, Albums, UserId, Photo };
    void buildForm();
    void setLoggedIn(bool loggedIn);
    void setStatus(const QString &text);
    void send(Step step, const QByteArray &method, const QUrl &url, const QByteArray &body = QByteArray());
    void onFinished();
    void loadAlbums();
    // Asks for the access token of the request token the user approved.
    void requestAccess();
    void sendNextPhoto();
    // Stop while a photo is encoded: its result is dropped and the run ends at once.
    void dropEncoding();
    void finishRun();
    QString failureText(HttpCall *call) const;
    // The service's refusal in its own words ("MySpace refused the request: ..."), empty when the reply holds none.
    static QString refusalText(const QByteArray &body);

    CAccountBox *m_pAccount = nullptr;
    OAuth *m_pOAuth = nullptr;
    SecretStore *m_secrets = nullptr;
    QPointer<HttpCall> m_pCall;
    // A photo encoded afresh, and the album list parsed, off the GUI thread: seconds for a large one.
    BackgroundWork m_encoding;
    BackgroundWork m_albumParse;
    Step m_step = Step::None;
    bool m_loggedIn = false;
    bool m_stopRequested = false;
    bool m_userStopped = false; // the run ended by the user's Stop or the window's close
    bool m_running = false;
    QStringList m_albumIds;
    QString m_albumId;
    QString m_currentPath;
    UploadRun m_run;
    QLabel *m_status = nullptr;
    // The approval page's address when no browser opened it: Authorize then asks for the access token.
    CLoginPageAddress *m_loginAddress = nullptr;
    QByteArray m_storedToken;
};
