#pragma once

#include "publish/core/UploadRun.h"

#include <QPointer>
#include <QWidget>

class CAccountBox;
class HttpCall;
class QLabel;
class QProgressBar;
class QPushButton;
class SecretStore;
class authdlg;

// Posts photos to Twitter through the twitpic upload-and-post service, one request per photo with the
// account's user id and password. The user id stays in the Twitter settings store, the password in the
// keyring. A photo the service refuses is reported with its reason; Upload then sends only the photos that
// did not go.
class Ctwitter : public QWidget
{
    Q_OBJECT
public:
    explicit Ctwitter(QWidget *parent = nullptr);
    ~Ctwitter() override;

    // The one photo to send instead of the edit set (the webcam's photo).
    QString m_singleImagePath;
    const UploadRun &run() const { return m_run; }
    bool isRunning() const;
    bool isLoggedIn() const;

    QPushButton *btnAuth = nullptr;
    QPushButton *btnChangeAccount = nullptr;
    QPushButton *btnRemoveAuth = nullptr;
    QPushButton *btnUpload = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnTwitter = nullptr;
    QProgressBar *progressBar = nullptr;

signals:
    // Credentials were read back from the stores at start (or found missing).
    void credentialsLoaded();
    void uploadRunFinished();

public slots:
    void authClicked();
    void changeAuthClicked();
    void removeAuthClicked();
    void postTwitPic();
    void cancelClicked();
    void openUrl();

private:
    void setLoggedIn(bool loggedIn);
    void loadCredentials();
    void saveCredentials();
    void clearCredentials();
    void sendNext();
    // The end of one photo's request: what became of the photo, read from the service's answer; a failure
    // to reach the service ends the run.
    void readRply();
    void finishRun();

    CAccountBox *m_pAccount = nullptr;
    QLabel *m_pNotice = nullptr;
    bool m_stopRequested = false;
    QPointer<authdlg> m_pAuthDlg;
    QString m_userName;
    QString m_password;
    SecretStore *m_secrets = nullptr;
    QPointer<HttpCall> m_pCall;
    QString m_currentPath;
    UploadRun m_run;
    bool m_networkFailed = false;
};
