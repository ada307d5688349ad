#pragma once

#include "publish/CUploadWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Facebook upload window: the photos of the edit set (or one given photo) into a chosen or a new
// album. The upload needs an authorised account, which this build cannot obtain, so the window stays
// unauthorised and sends nothing.
class CFacebook : public CUploadWindow
{
    Q_OBJECT
public:
    explicit CFacebook(QWidget *parent = nullptr);
    ~CFacebook() override;

    // Set by closing the window and by Cancel while it reads "Stop": an upload stops before its next photo.
    // The workspace clears it when it shows the window again.
    bool m_bStopped = false;

    // With a stored access token the account, album and upload controls are usable; without one they
    // are disabled.
    void updateAuthorizationState();
    bool isAuthorized() const { return !m_strAccessToken.isEmpty(); }

    QPushButton *btnAuthorize = nullptr;
    QLabel *lblAuthorization = nullptr;
    QPushButton *btnAccount = nullptr;
    QComboBox *cmbAlbum = nullptr;
    QLineEdit *txtNewAlbum = nullptr;
    QPushButton *btnUpload = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void onAuthorizeClicked();
    void onUploadClicked();
    void onCancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_strAccessToken;
};
