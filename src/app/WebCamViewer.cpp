/*
 * Runs a single webcam shot from live preview to hand-over, driven by timers and the event loop. A
 * 100 ms timer grabs frames into m_frameImage; the button starts a 200 ms timer whose fourth tick
 * takes and saves the photo. A white flash follows for 100 ms, then the camera is released and the
 * capture dialog runs modally. Its share signals pass through share() and shareRequested to
 * openShareWindow(), while accepting it emits addToLibraryRequested. A null m_pCapture means there
 * is no camera, and m_strImagePath is what both sharing and saving start from.
 */
#include "app/WebCamViewer.h"

#include "app/CShutterSound.h"
#include "app/CamImage.h"
#include "app/core/CCapturedPhotoFiles.h"
#include "app/COpenCvFrameSource.h"
#include "app/core/CWebcamCapture.h"
#include "widgets/CMessageBoxes.h"
#include "publish/CFacebook.h"
#include "publish/CFlickrWidget.h"
#include "publish/CMail.h"
#include "publish/CMySpaceWidget.h"
#include "publish/Ctwitter.h"
#include "storage/CDataFolder.h"
#include "storage/CStyleSheets.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <type_traits>

namespace {
// The picture shown until the camera's first frame arrives: a soft gradient, rgb(x, y, y).
QImage placeholderFrame()
{
    QImage image(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, y));
    return image;
}

// A function-local static is built on first use, so the opener can be set at any moment of
// start-up. The reference lets setCameraOpener() replace it.
WebCamViewer::CameraOpener &cameraOpener()
{
    static WebCamViewer::CameraOpener opener;
    return opener;
}

std::unique_ptr<CFrameSource> openCamera()
{
    // An empty std::function tests false, which is how the real camera, device index 0, becomes
    // the default.
    if (cameraOpener())
        return cameraOpener()();
    return std::make_unique<COpenCvFrameSource>(0);
}

// Replaces the earlier share window of a kind: a letter on its way keeps its window until it is sent.
template <typename Window>
void replaceShareWindow(QPointer<Window> &slot, Window *window)
{
    if constexpr (std::is_same_v<Window, CMail>)
        CMail::discard(slot.data());
    else
        delete slot.data();
    slot = window;
}
} // namespace

// Affects only viewers constructed afterwards without a camera of their own; an open viewer keeps
// the camera it has.
void WebCamViewer::setCameraOpener(CameraOpener opener)
{
    cameraOpener() = std::move(opener);
}

WebCamViewer::WebCamViewer(QWidget *parent)
    : WebCamViewer(openCamera(), parent)
{
}

WebCamViewer::WebCamViewer(std::unique_ptr<CFrameSource> camera, QWidget *parent)
    : QDialog(parent)
    , m_pCapture(std::move(camera))
{
    buildForm();
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkWindowStyleSheet());
    // A camera that did not open is dropped here, so the rest of the class needs to test only for
    // null.
    if (m_pCapture && !m_pCapture->isOpen())
        m_pCapture.reset();

    m_frameImage = placeholderFrame();
    m_imgLbl->setPixmap(QPixmap::fromImage(m_frameImage));

    m_previewTimer = new QTimer(this);
    connect(m_previewTimer, &QTimer::timeout, this, &WebCamViewer::startCapture);
    m_previewTimer->start(100);
    m_countdownTimer = new QTimer(this);
    connect(m_countdownTimer, &QTimer::timeout, this, &WebCamViewer::startProcess);

    m_countdownStep = 0;
    m_count3Lbl->hide();
    m_count2Lbl->hide();
    m_count1Lbl->hide();

    // The flash and the capture dialog have no parent widget, so nothing but the destructor
    // deletes them.
    m_flash = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    m_flash->setObjectName(QStringLiteral("flash"));
    m_flash->setStyleSheet(QStringLiteral("QWidget#flash { background-color: white; }"));
    m_flash->setAttribute(Qt::WA_StyledBackground);
    // The virtual geometry spans all screens of the desktop, not just the primary one.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_flash->setGeometry(screen->virtualGeometry());
    m_flash->hide();

    m_shutterSound = new CShutterSound(this);

    m_pCamImage = new CamImage(nullptr);
    connect(m_pCamImage, &CamImage::sendMail, this, &WebCamViewer::sendMail);
    connect(m_pCamImage, &CamImage::sendToTwitter, this, &WebCamViewer::sendToTwitter);
    connect(m_pCamImage, &CamImage::sendToMySpace, this, &WebCamViewer::sendToMySpace);
    connect(m_pCamImage, &CamImage::sendToFB, this, &WebCamViewer::sendToFB);
    connect(m_pCamImage, &CamImage::sendToFlicker, this, &WebCamViewer::sendToFlicker);
    // The viewer listens to its own signal, so the share window opens through the same
    // notification that outside receivers get.
    connect(this, &WebCamViewer::shareRequested, this, &WebCamViewer::openShareWindow);
    m_pCamImage->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    m_strImagePath.clear();
    m_pCamImage->hide();

    if (!m_pCapture)
        CMessageBoxes::showInformation(tr("Camera not available"));
}

WebCamViewer::~WebCamViewer()
{
    releaseCamera();
    // Share windows still parented to the capture dialog are deleted with it, and their QPointers
    // then become null.
    delete m_pCamImage;
    delete m_flash;
}

void WebCamViewer::buildForm()
{
    setWindowTitle(tr("Webcam Viewer"));
    setFixedSize(609, 470);

    m_imgLbl = new QLabel(this);
    m_imgLbl->setObjectName(QStringLiteral("imgLbl"));
    m_imgLbl->setGeometry(40, 90, 531, 341);
    m_imgLbl->setScaledContents(true);

    m_capImageBtn = new QPushButton(tr("Take Photo"), this);
    m_capImageBtn->setObjectName(QStringLiteral("capImageBtn"));
    m_capImageBtn->setGeometry(245, 20, 114, 34);
    // Connected by hand, as connectSlotsByName() is not called here. Adding that call would
    // deliver each click twice, since the slot's name matches the button's object name.
    connect(m_capImageBtn, &QPushButton::clicked, this, &WebCamViewer::on_capImageBtn_clicked);

    m_count3Lbl = makeCountLabel(QStringLiteral("count3Lbl"), QStringLiteral("3"), 200);
    m_count2Lbl = makeCountLabel(QStringLiteral("count2Lbl"), QStringLiteral("2"), 290);
    m_count1Lbl = makeCountLabel(QStringLiteral("count1Lbl"), QStringLiteral("1"), 390);
}

QLabel *WebCamViewer::makeCountLabel(const QString &objectName, const QString &digit, int x)
{
    auto *label = new QLabel(digit, this);
    label->setObjectName(objectName);
    label->setGeometry(x, 60, 21, 24);
    label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSize(16);
    label->setFont(font);
    return label;
}

void WebCamViewer::startCapture()
{
    if (!m_pCapture)
        return;
    // A frame the camera could not deliver keeps the last picture on screen; the photo step reports it.
    const QImage frame = m_pCapture->grabFrame();
    if (!frame.isNull())
        m_frameImage = frame;
    m_imgLbl->setPixmap(QPixmap::fromImage(m_frameImage));
}

void WebCamViewer::on_capImageBtn_clicked()
{
    if (m_pCapture)
        m_countdownTimer->start(200);
}

// At most one digit is visible: steps 0, 1 and 2 show 3, 2 and 1, and step 3 hides them all just
// before the photo.
void WebCamViewer::showCountdownDigit(int step)
{
    m_count3Lbl->setVisible(step == 0);
    m_count2Lbl->setVisible(step == 1);
    m_count1Lbl->setVisible(step == 2);
}

// One tick of the countdown. With 200 ms ticks the digits appear 200, 400 and 600 ms after the
// click, and the photo is taken at 800 ms.
void WebCamViewer::startProcess()
{
    showCountdownDigit(m_countdownStep);
    if (m_countdownStep == 3) {
        m_countdownTimer->stop();
        takePhoto();
        return;
    }
    ++m_countdownStep;
}

void WebCamViewer::takePhoto()
{
    // Stopped first, so that no later preview tick replaces the photo on screen with a newer
    // frame.
    m_previewTimer->stop();
    const CWebcamCapture::Photo photo = CWebcamCapture::takePhoto(m_pCapture.get(), CDataFolder::getWebcamDirPath());
    if (!photo.isSaved()) {
        // Nothing was kept: say why and let the user try again with the live picture.
        m_countdownStep = 0;
        // The step is already back at 0 here; left at 3, the next click would take a photo on its
        // first tick, without counting down.
        CMessageBoxes::showInformation(photo.error);
        if (m_pCapture)
            m_previewTimer->start(100);
        return;
    }
    m_frameImage = photo.frame;
    m_imgLbl->setPixmap(QPixmap::fromImage(m_frameImage));
    m_strImagePath = photo.path;
    m_flash->show();
    // Returning to the event loop lets the flash be painted; a blocking wait here would keep it
    // from showing. As the viewer is the timer's context object, the call is dropped if the viewer
    // is destroyed first.
    QTimer::singleShot(100, this, &WebCamViewer::closeFlash);
    m_pCamImage->showPhoto(m_frameImage);
    m_shutterSound->play();
}

void WebCamViewer::closeFlash()
{
    m_flash->hide();
    m_count1Lbl->hide();
    // Released before exec(), which blocks until the user has decided, so the device is not held
    // during that time.
    releaseCamera();
    if (m_pCamImage->exec() != QDialog::Accepted) {
        close();
        return;
    }
    const QStringList files = savedPhotoFiles();
    // The photo can vanish while the dialog is open. savedPhotoFiles() has told the user by then,
    // so the viewer just closes without asking for a library.
    if (files.isEmpty()) {
        close();
        return;
    }
    // Emitted before accept(), so directly connected receivers run while the viewer is still open.
    emit addToLibraryRequested(files, m_pCamImage->m_strExistLibName, m_pCamImage->m_strNewLibName);
    accept();
}

// Gives a list of one path or none. Without a photo the result is silently empty; a path whose
// file is gone also brings up a message.
QStringList WebCamViewer::savedPhotoFiles() const
{
    const QStringList files = CCapturedPhotoFiles::existingFiles({m_strImagePath});
    if (files.isEmpty() && !m_strImagePath.isEmpty())
        CMessageBoxes::showInformation(tr("The photo \"%1\" does not exist any more.").arg(m_strImagePath));
    return files;
}

void WebCamViewer::share(ShareTarget target)
{
    const QStringList files = savedPhotoFiles();
    if (!files.isEmpty())
        emit shareRequested(target, files);
}

void WebCamViewer::openShareWindow(ShareTarget target, const QStringList &files)
{
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    const QString photo = files.value(0);
    QWidget *window = nullptr;
    CMail *mail = nullptr;
    switch (target) {
    case ShareMail:
        mail = new CMail(m_pCamImage);
        mail->m_attachmentList << photo;
        // The new window is complete before it takes the slot, and the previous one of the same
        // kind goes at that moment. Windows of other kinds stay.
        replaceShareWindow(m_pMail, mail);
        window = mail;
        break;
    case ShareFacebook: {
        auto *facebook = new CFacebook(m_pCamImage);
        facebook->m_strImagePath = photo;
        replaceShareWindow(m_pFacebook, facebook);
        window = facebook;
        break;
    }
    case ShareTwitter: {
        auto *twitter = new Ctwitter(m_pCamImage);
        twitter->m_singleImagePath = photo;
        replaceShareWindow(m_pTwitter, twitter);
        window = twitter;
        break;
    }
    case ShareFlickr: {
        auto *flickr = new CFlickrWidget(m_pCamImage);
        flickr->m_singleImagePath = photo;
        flickr->m_uploadButton->setEnabled(true);
        replaceShareWindow(m_pFlickr, flickr);
        window = flickr;
        break;
    }
    case ShareMySpace: {
        auto *mySpace = new CMySpaceWidget(m_pCamImage);
        mySpace->m_singleImagePath = photo;
        replaceShareWindow(m_pMySpace, mySpace);
        window = mySpace;
        break;
    }
    }
    if (!window)
        return;
    // Above the modal "Capture" dialog, so it must be modal for the whole program to be usable.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // Flags and modality are set before show(): setWindowFlags() hides a visible window, and a
    // modality change takes no effect until the window is hidden and shown again.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (mail)
        mail->updateAttachmentText();
}

void WebCamViewer::sendMail() { share(ShareMail); }
void WebCamViewer::sendToTwitter() { share(ShareTwitter); }
void WebCamViewer::sendToFlicker() { share(ShareFlickr); }
void WebCamViewer::sendToMySpace() { share(ShareMySpace); }
void WebCamViewer::sendToFB() { share(ShareFacebook); }

// May be called repeatedly: after the first call the pointer is null and nothing is left to do.
void WebCamViewer::releaseCamera()
{
    if (m_pCapture)
        m_pCapture->release();
    m_pCapture.reset();
}

void WebCamViewer::stopCamera()
{
    m_previewTimer->stop();
    // The countdown has to stop as well, since startProcess() does not check the camera and would
    // still reach takePhoto() after the viewer was closed.
    m_countdownTimer->stop();
    releaseCamera();
}

// The base class handler is not called, so this path does not lead through done() and must stop
// the camera itself.
void WebCamViewer::closeEvent(QCloseEvent *event)
{
    stopCamera();
    event->accept();
}

void WebCamViewer::done(int result)
{
    stopCamera();
    QDialog::done(result);
}
