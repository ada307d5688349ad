#pragma once

#include "publish/core/QtfTypes.h"
#include "publish/core/UploadRun.h"

#include <QDir>
#include <QNetworkProxy>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class CLoginPageAddress;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTextBrowser;
class QTextEdit;
class QtFlickr;
class SecretStore;

// The Flickr upload window: the frob login through the system web browser, then one upload per photo of
// the edit set (or the one given photo) with a title, description, tags, privacy, safety, content type and
// search visibility. Photos go one after the other; a photo the service refused is listed with its reason
// and Upload sends only the photos not yet accepted.
class CFlickrWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFlickrWidget(QWidget *parent = nullptr);
    ~CFlickrWidget() override;

    void clearUploadFields();
    // Enables the title and details (and Upload when logged in) when the edit set holds photos.
    void enableUploadIfImages();
    // Restores the stored login, or starts a new one with a frob.
    void requestFrob();
    // Asks for the token of the login ticket the user has approved on the login page.
    void requestToken();

    QtFlickr *client() const { return m_pFlickr; }
    // "/Lofthawk/History" in the home folder: the pictures the history page shows.
    static QString historyFolder();
    QString statusText() const;
    const UploadRun &run() const { return m_run; }
    bool isAuthorized() const { return m_isAuthorized; }

    // The one photo to send instead of the edit set (the webcam's photo).
    QString m_singleImagePath;
    QPushButton *m_uploadButton = nullptr;
    QLineEdit *txtTitle = nullptr;
    QTextEdit *txtDescription = nullptr;
    QTextEdit *txtTags = nullptr;

signals:
    // The run ended (all photos answered, or stopped).
    void uploadRunFinished();

public slots:
    void onLoginClicked();
    void onRemoveAuthenticationClicked();
    void onChangeAccountClicked();
    void onClickCancel();
    void cookieClearAction();

    void settingsAction();
    void saveSettings();
    void restoreSettings();
    void historyAction();
    void clearHistory();
    void helpAction();
    void aboutAction();
    void settingsBackAction();
    void historyBackAction();
    void helpBackAction();
    void aboutBackAction();

private slots:
    void requestFinished(int reqId, QtfResponse data, QtfError err, void *userData);
    void showMore();
    void privatePrivacySelected(bool on);
    bool uploadPhoto();
    void showUpdate(int percent);
    void uploadImageSizeToggled(bool on);
    void uploadImageCustomSizeToggled(bool on);
    void useProxyCheckToggled(bool on);
    void proxyAuthorizationCheckToggled(bool on);
    void prevImage();
    void nextImage();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QMap<QString, QString> uploadFields() const;
    void sendNext();
    void finishRun();
    void setRunning(bool running);
    void setLoggedIn(const QString &userName);
    void setLoggedOut(const QString &status);
    // Gives the client the stored proxy (with its password from the keyring), then restores the login.
    void applyStoredProxy(const QString &password);
    void secretRead(const QString &key, const QString &value);
    void secretWritten(const QString &key, bool ok, const QString &error);
    void forgetLogin();
    void showHistoryFile();
    QMainWindow *makePage(const QString &title, QWidget *parent, void (CFlickrWidget::*back)());
    void backTo(QMainWindow *page);
    void showTextPage(QPointer<QMainWindow> &page, const QString &title, const QString &html,
                      void (CFlickrWidget::*back)());

    QtFlickr *m_pFlickr = nullptr;
    SecretStore *m_secrets = nullptr;
    QNetworkProxy m_pendingProxy; // a saved proxy waiting for its kept password
    bool m_isAuthorized = false;
    bool m_isCancelled = false;
    bool m_stopRequested = false;
    bool m_serviceLost = false; // the service stopped answering during the run
    int m_frobRequestId = 0;
    int m_tokenRequestId = 0;
    int m_uploadRequestId = 0;
    QString m_frob;
    QString m_currentUploadPath;
    UploadRun m_run;
    bool m_maintainHistory = true;
    bool m_usePredefinedSize = false;
    int m_predefinedWidth = 0;
    int m_predefinedHeight = 0;

    QLabel *m_statusLabel = nullptr;
    // The login page's address when no browser opened it: Authorize then asks for the token.
    CLoginPageAddress *m_loginAddress = nullptr;
    QPushButton *m_authorizeButton = nullptr;
    QPushButton *m_changeAccountButton = nullptr;
    QPushButton *m_removeAuthButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_moreButton = nullptr;
    QGroupBox *m_detailsBox = nullptr;
    QGroupBox *m_uploadBox = nullptr;
    QRadioButton *m_privateRadio = nullptr;
    QCheckBox *m_friendsCheck = nullptr;
    QCheckBox *m_familyCheck = nullptr;
    QRadioButton *m_publicRadio = nullptr;
    QRadioButton *m_safeRadio = nullptr;
    QRadioButton *m_moderateRadio = nullptr;
    QRadioButton *m_restrictedRadio = nullptr;
    QRadioButton *m_photoRadio = nullptr;
    QRadioButton *m_screenshotRadio = nullptr;
    QRadioButton *m_otherRadio = nullptr;
    QRadioButton *m_hideRadio = nullptr;
    QRadioButton *m_showRadio = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_frame = nullptr;

    // Settings page
    QPointer<QMainWindow> m_settingsPage;
    QCheckBox *m_maintainHistoryCheck = nullptr;
    QRadioButton *m_originalSizeRadio = nullptr;
    QRadioButton *m_predefinedRadio = nullptr;
    QGroupBox *m_presetBox = nullptr;
    QRadioButton *m_documentRadio = nullptr;
    QRadioButton *m_webLargeRadio = nullptr;
    QRadioButton *m_webSmallRadio = nullptr;
    QRadioButton *m_customRadio = nullptr;
    QGroupBox *m_customBox = nullptr;
    QLineEdit *m_widthEdit = nullptr;
    QLineEdit *m_heightEdit = nullptr;
    QCheckBox *m_useProxyCheck = nullptr;
    QGroupBox *m_proxyBox = nullptr;
    QLineEdit *m_proxyAddressEdit = nullptr;
    QLineEdit *m_proxyPortEdit = nullptr;
    QCheckBox *m_proxyAuthCheck = nullptr;
    QGroupBox *m_credentialsBox = nullptr;
    QLineEdit *m_proxyUserEdit = nullptr;
    QLineEdit *m_proxyPasswordEdit = nullptr;

    // History page
    QPointer<QMainWindow> m_historyPage;
    QDir m_historyDir;
    QStringList m_historyFiles;
    int m_historyIndex = 0;
    QLabel *m_historyCount = nullptr;
    QLabel *m_historyImage = nullptr;
    QLabel *m_historyDate = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_clearHistoryButton = nullptr;
    QPushButton *m_historyBackButton = nullptr;

    // Help and about pages share one text view
    QPointer<QMainWindow> m_helpPage;
    QPointer<QMainWindow> m_aboutPage;
    QTextBrowser *m_textView = nullptr;
};
