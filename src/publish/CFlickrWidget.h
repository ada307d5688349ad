#pragma once

#include "publish/CUploadWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The Flickr upload window: a title, a description and tags for the photos of the edit set (or one given
// photo). This build has no Flickr client: the account stays unauthorised and uploading says so.
class CFlickrWidget : public CUploadWindow
{
    Q_OBJECT
public:
    explicit CFlickrWidget(QWidget *parent = nullptr);
    ~CFlickrWidget() override;

    // Enables the upload controls when the edit set holds photos, and the account button when authorised.
    void enableUploadIfImages();
    // Empties the title, description and tags.
    void clearUploadFields();
    bool isAuthorized() const { return m_bAuthorized; }

    QPushButton *btnAuthorize = nullptr;
    QPushButton *btnChangeAccount = nullptr;
    QLabel *lblTitle = nullptr;
    QLineEdit *txtTitle = nullptr;
    QTextEdit *txtDescription = nullptr;
    QTextEdit *txtTags = nullptr;
    QPushButton *btnCancel = nullptr;
    // "Upload"; disabled until there is something to upload. The webcam window enables it for its photo.
    QPushButton *m_uploadButton = nullptr;

public slots:
    // Uploads m_strImagePath alone when it is set, else the edit set's photos. False when nothing was sent.
    bool uploadPhoto();
    void onLoginClicked();

private:
    QList<QWidget *> uploadControls() const;

    bool m_bAuthorized = false;
};
