#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <QPointer>

#include <functional>
#include <memory>

class CamImage;
class CFacebook;
class CFlickrWidget;
class CFrameSource;
class CMail;
class CMySpaceWidget;
class Ctwitter;
class CShutterSound;
class QLabel;
class QPushButton;
class QTimer;

// The "Webcam Viewer": the live camera picture, a 3-2-1 countdown on "Take Photo", a flash, the photo kept
// in the data folder's "webcam" folder with a shutter sound, then the "Capture" dialog that sends it to a
// library or to a share window. One viewer takes one photo.
class WebCamViewer : public QDialog
{
    Q_OBJECT
public:
    // Where a photo is shared; the connected side opens the matching window for the files.
    enum ShareTarget { ShareMail, ShareFacebook, ShareTwitter, ShareFlickr, ShareMySpace };
    Q_ENUM(ShareTarget)

    // Opens the computer's first camera (or what the camera opener gives).
    explicit WebCamViewer(QWidget *parent = nullptr);
    // Uses the given camera (any frame source).
    explicit WebCamViewer(std::unique_ptr<CFrameSource> camera, QWidget *parent = nullptr);
    ~WebCamViewer() override;

    // What opens "the computer's camera" for viewers made without one; an empty opener restores the real
    // camera. Lets the capture flow run on a stand-in camera.
    using CameraOpener = std::function<std::unique_ptr<CFrameSource>()>;
    static void setCameraOpener(CameraOpener opener);

    // The "Capture" dialog; owned by the viewer.
    CamImage *m_pCamImage = nullptr;
    // The saved photo; empty until a photo was written.
    QString m_strImagePath;
    // The camera; null when none could be opened ("Camera not available" has been shown then) and once it
    // was released after the photo.
    std::unique_ptr<CFrameSource> m_pCapture;

Q_SIGNALS:
    // The viewer was accepted: the files (the saved photo) go into the named existing library, or into a
    // new library when existingLibraryName is empty. Only files that exist are listed.
    void addToLibraryRequested(const QStringList &files, const QString &existingLibraryName, const QString &newLibraryName);
    // A share button was pressed for the files (the saved photo, when it still exists); the viewer opens the
    // matching window for the photo above the "Capture" dialog.
    void shareRequested(WebCamViewer::ShareTarget target, const QStringList &files);

protected:
    void closeEvent(QCloseEvent *event) override;
    // Every way out (Escape included, which skips closeEvent) stops the preview and frees the camera.
    void done(int result) override;

private Q_SLOTS:
    void on_capImageBtn_clicked();
    void startCapture();
    void startProcess();
    void closeFlash();
    void sendMail();
    void sendToTwitter();
    void sendToFlicker();
    void sendToMySpace();
    void sendToFB();
    void openShareWindow(WebCamViewer::ShareTarget target, const QStringList &files);

private:
    void buildForm();
    QLabel *makeCountLabel(const QString &objectName, const QString &digit, int x);
    void showCountdownDigit(int step);
    void takePhoto();
    void releaseCamera();
    void stopCamera();
    void share(ShareTarget target);
    QStringList savedPhotoFiles() const;

    QLabel *m_imgLbl = nullptr;
    QPushButton *m_capImageBtn = nullptr;
    QLabel *m_count3Lbl = nullptr;
    QLabel *m_count2Lbl = nullptr;
    QLabel *m_count1Lbl = nullptr;
    QTimer *m_previewTimer = nullptr;
    QTimer *m_countdownTimer = nullptr;
    QImage m_frameImage;
    QWidget *m_flash = nullptr;
    CShutterSound *m_shutterSound = nullptr;
    int m_countdownStep = 0;
    // The last share window of each kind, children of the "Capture" dialog.
    QPointer<CMail> m_pMail;
    QPointer<CFacebook> m_pFacebook;
    QPointer<Ctwitter> m_pTwitter;
    QPointer<CFlickrWidget> m_pFlickr;
    QPointer<CMySpaceWidget> m_pMySpace;
};
