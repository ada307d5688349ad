/*
 * Drives the webcam dialog and its save dialog with a scripted camera, simulated clicks and a real
 * folder on disk, then compares signals, files and members with what is expected. A test fills a
 * camera state, builds the viewer around a camera that reads it, and arms a ModalDialogs handler
 * before the action that brings the dialog up. The countdown and the live picture need the event
 * loop, so outcomes are awaited with the QTRY macros. The webcam folder is shared by the tests,
 * which is why init() clears it before each one. The last two tests use the save dialog alone,
 * without a camera.
 */
#include "FakeCamera.h"
#include "ModalDialogs.h"

#include "app/CamImage.h"
#include "app/WebCamViewer.h"
#include "app/core/CFrameSource.h"
#include "publish/CFlickrWidget.h"
#include "publish/CMail.h"
#include "storage/CDataFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using TestFixtures::child;

namespace {
// What the test sees of a camera the viewer owns (and deletes when it lets go of it).
struct CameraState {
    // Cleared by release(); a test that presets it to false gets a camera that cannot be used.
    bool open = true;
    // A null image stands for a camera that is open but delivers nothing. Tests may swap it while
    // the viewer runs.
    QImage frame;
    int grabs = 0;
};

// The viewer takes the camera as a unique_ptr, so the test keeps only the shared state, which
// stays readable after the camera itself is destroyed.
class CountingCamera : public CFrameSource
{
public:
    explicit CountingCamera(std::shared_ptr<CameraState> state) : m_state(std::move(state)) {}
    bool isOpen() const override { return m_state->open; }
    QImage grabFrame(QString *error) override
    {
        // Counted before the frame is looked at, so failed grabs count too;
        // cameraWithoutAFrameSavesNoPhoto() relies on that to see the live picture go on.
        ++m_state->grabs;
        // The error pointer may be null. The text set here comes back in the viewer's message
        // after "No photo was taken: ".
        if (m_state->frame.isNull() && error)
            *error = QStringLiteral("The camera did not deliver a picture.");
        return m_state->frame;
    }
    void release() override { m_state->open = false; }

private:
    std::shared_ptr<CameraState> m_state;
};

// The single colour lets one pixel of the saved file prove the content, and the size differs from
// the 100 x 100 placeholder.
QImage cameraFrame()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(QColor(40, 160, 90));
    return image;
}

// Returns bare file names without the folder. A folder that does not exist gives an empty list, so
// this also works before the first photo.
QStringList webcamFiles()
{
    return QDir(CDataFolder::getWebcamDirPath()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// Presses "Take Photo" and waits until the countdown reaches "1"; the next step takes the photo.
void takePhoto(WebCamViewer &viewer)
{
    QTest::mouseClick(child<QPushButton>(&viewer, "capImageBtn"), Qt::LeftButton);
    // The wait also runs the event loop, without which the countdown would stand still. It ends
    // before the photo is taken, so callers must wait for an outcome of their own.
    QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(&viewer, "count1Lbl")->isVisible(), 5000);
}
} // namespace

class TestWebcamViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void photoGoesToANewLibrary();
    void photoGoesToAnExistingLibrary();
    void shareButtonsHandOnTheSavedPhotoOnly();
    void cancelKeepsThePhotoAndHandsNothingOn();
    void noCameraSaysSoAndCapturesNothing();
    void cameraWithoutAFrameSavesNoPhoto();
    void failedWriteHandsNothingOn();
    void liveFramesReplaceThePlaceholder();
    void saveNeedsALibraryChoice_data();
    void saveNeedsALibraryChoice();
    void shareCheckSwitchesTheShareButtons();
};

void TestWebcamViewer::init()
{
    // This clears a folder at the path, while the next line clears a plain file there, as
    // failedWriteHandsNothingOn() leaves one. Whichever kind is absent, its call does nothing.
    QDir(CDataFolder::getWebcamDirPath()).removeRecursively();
    QFile::remove(CDataFolder::getWebcamDirPath());
    // Only the parent is created. The webcam folder stays absent, which
    // noCameraSaysSoAndCapturesNothing() checks and failedWriteHandsNothingOn() needs in order to
    // put a file in its place.
    QVERIFY(QDir().mkpath(CDataFolder::getDataDirPath()));
}

void TestWebcamViewer::photoGoesToANewLibrary()
{
    auto camera = std::make_shared<CameraState>();
    camera->frame = cameraFrame();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    // The signal carries the photo paths, the name of an existing library and the name of a new
    // one, in that order; the name that does not apply is empty.
    QSignalSpy toLibrary(&viewer, &WebCamViewer::addToLibraryRequested);
    viewer.show();

    // Filled in the handler and verified after it, because a failing QVERIFY inside the lambda
    // would return from the lambda only.
    bool sawPhoto = false;
    ModalDialogs::whenShown("CamImage", [&](QWidget *dialog) {
        // The camera is let go before the save dialog opens.
        sawPhoto = !camera->open && !child<QLabel>(dialog, "camImgLbl")->pixmap().isNull();
        // Switches to the new library first; otherwise Save would ask for an existing one, as
        // saveNeedsALibraryChoice() shows.
        child<QRadioButton>(dialog, "newLibCheckbox")->click();
        child<QLineEdit>(dialog, "newLibName")->setText(QStringLiteral("Garden"));
        child<QPushButton>(dialog, "saveBtn")->click();
    });
    takePhoto(viewer);
    // A dialog's result starts as Rejected, so waiting for Accepted cannot succeed before the save
    // dialog has been answered.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.result(), int(QDialog::Accepted), 5000);
    QVERIFY(sawPhoto);

    QCOMPARE(webcamFiles().size(), 1);
    const QString saved = CDataFolder::getWebcamDirPath() + QLatin1Char('/') + webcamFiles().first();
    QVERIFY(webcamFiles().first().startsWith(QStringLiteral("WebCam-")));
    QCOMPARE(viewer.m_strImagePath, saved);
    // Reads the photo back from disk, so the file must be a decodable image and not merely exist.
    const QImage photo(saved);
    QCOMPARE(photo.size(), QSize(640, 480));
    // Green was painted as 160, and 153 to 167 passes, which leaves room for lossy encoding.
    QVERIFY(qAbs(qGreen(photo.pixel(320, 240)) - 160) < 8);

    QCOMPARE(toLibrary.size(), 1);
    QCOMPARE(toLibrary.at(0).at(0).toStringList(), QStringList{saved});
    QCOMPARE(toLibrary.at(0).at(1).toString(), QString());
    QCOMPARE(toLibrary.at(0).at(2).toString(), QStringLiteral("Garden"));
    QVERIFY(!viewer.m_pCapture);
}

void TestWebcamViewer::photoGoesToAnExistingLibrary()
{
    auto camera = std::make_shared<CameraState>();
    camera->frame = cameraFrame();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    // The list has to be filled before its first entry can be selected; that entry, "Trips", is
    // the name expected in the signal.
    viewer.m_pCamImage->setLibraryList({QStringLiteral("Trips"), QStringLiteral("Family")});
    viewer.m_pCamImage->selectFirstLibrary();
    QSignalSpy toLibrary(&viewer, &WebCamViewer::addToLibraryRequested);
    viewer.show();

    ModalDialogs::whenShown("CamImage", [&](QWidget *dialog) {
        // Choosing "Add to existing library" again keeps a library chosen.
        child<QRadioButton>(dialog, "existLibCheckbox")->click();
        child<QPushButton>(dialog, "saveBtn")->click();
    });
    takePhoto(viewer);
    QTRY_COMPARE_WITH_TIMEOUT(toLibrary.size(), 1, 5000);
    // Here the existing name is filled and the new one is empty, the reverse of
    // photoGoesToANewLibrary().
    QCOMPARE(toLibrary.at(0).at(1).toString(), QStringLiteral("Trips"));
    QCOMPARE(toLibrary.at(0).at(2).toString(), QString());
    QCOMPARE(viewer.m_pCamImage->m_strExistLibName, QStringLiteral("Trips"));
}

void TestWebcamViewer::shareButtonsHandOnTheSavedPhotoOnly()
{
    auto camera = std::make_shared<CameraState>();
    camera->frame = cameraFrame();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    QSignalSpy shares(&viewer, &WebCamViewer::shareRequested);
    viewer.show();

    // These values are copied while the save dialog is up, because its child windows need not
    // outlive it. After the handler only the number of entries in mails is used, never the
    // pointers.
    QString goneMessage;
    QList<CMail *> mails;
    QStringList attachments;
    bool mailAboveCapture = false;
    QString flickrPhoto;
    bool flickrUploadEnabled = false;
    ModalDialogs::whenShown("CamImage", [&](QWidget *dialog) {
        // The second click must reuse the mail window: it adds a share request but no second
        // CMail.
        child<QPushButton>(dialog, "mailBtn")->click();
        child<QPushButton>(dialog, "mailBtn")->click();
        child<QPushButton>(dialog, "flickerBtn")->click();
        // One window per kind, above the "Capture" dialog, each given the photo.
        mails = dialog->findChildren<CMail *>();
        if (mails.size() == 1) {
            attachments = mails.first()->m_attachmentList;
            mailAboveCapture = mails.first()->isVisible() && mails.first()->windowModality() == Qt::ApplicationModal;
        }
        if (auto *flickr = dialog->findChild<CFlickrWidget *>()) {
            flickrPhoto = flickr->m_singleImagePath;
            flickrUploadEnabled = flickr->m_uploadButton->isEnabled();
        }
        // The photo vanishes from the folder: it is not handed on, the user is told.
        QFile::remove(viewer.m_strImagePath);
        // Armed before the click, since the message about the vanished photo appears in response
        // to it.
        ModalDialogs::closeNextMessageBox(&goneMessage);
        child<QPushButton>(dialog, "fbBtn")->click();
        // Ends the save dialog, which in turn hides the viewer and lets the wait below finish.
        child<QPushButton>(dialog, "cancelBtn")->click();
    });
    takePhoto(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.isVisible(), 5000);

    // Two mail clicks and one Flickr click make three. The fbBtn click came after the file was
    // removed and must not add a fourth.
    QCOMPARE(shares.size(), 3);
    QCOMPARE(shares.at(0).at(0).value<WebCamViewer::ShareTarget>(), WebCamViewer::ShareMail);
    QCOMPARE(shares.at(2).at(0).value<WebCamViewer::ShareTarget>(), WebCamViewer::ShareFlickr);
    QCOMPARE(shares.at(0).at(1).toStringList(), QStringList{viewer.m_strImagePath});
    QCOMPARE(mails.size(), 1);
    QCOMPARE(attachments, QStringList{viewer.m_strImagePath});
    QVERIFY(mailAboveCapture);
    QCOMPARE(flickrPhoto, viewer.m_strImagePath);
    QVERIFY(flickrUploadEnabled);
    QVERIFY2(goneMessage.contains(QStringLiteral("does not exist any more")), qPrintable(goneMessage));
}

void TestWebcamViewer::cancelKeepsThePhotoAndHandsNothingOn()
{
    auto camera = std::make_shared<CameraState>();
    camera->frame = cameraFrame();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    QSignalSpy toLibrary(&viewer, &WebCamViewer::addToLibraryRequested);
    viewer.show();
    ModalDialogs::whenShown("CamImage", [&](QWidget *dialog) {
        // Typed but never saved, so the name must not reach m_strNewLibName.
        child<QLineEdit>(dialog, "newLibName")->setText(QStringLiteral("ignored"));
        child<QPushButton>(dialog, "cancelBtn")->click();
    });
    takePhoto(viewer);
    // Waits for the window to disappear, because the result is Rejected from the start and could
    // not tell when the cancel has happened.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.isVisible(), 5000);
    QCOMPARE(viewer.result(), int(QDialog::Rejected));
    QCOMPARE(toLibrary.size(), 0);
    QVERIFY(viewer.m_pCamImage->m_strNewLibName.isEmpty());
    QVERIFY(viewer.m_pCamImage->m_strExistLibName.isEmpty());
    // The photo is written before the save dialog opens, so cancelling leaves the file in the
    // folder.
    QCOMPARE(webcamFiles().size(), 1);
}

void TestWebcamViewer::noCameraSaysSoAndCapturesNothing()
{
    auto camera = std::make_shared<CameraState>();
    camera->open = false;
    QString message;
    // Must come before the viewer is built: the message box appears during construction, and its
    // text is compared right afterwards.
    ModalDialogs::closeNextMessageBox(&message);
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    QCOMPARE(message, QStringLiteral("Camera not available"));
    QVERIFY(!viewer.m_pCapture);

    viewer.show();
    QTest::mouseClick(child<QPushButton>(&viewer, "capImageBtn"), Qt::LeftButton);
    // Nothing is supposed to happen, so there is no condition to wait for; the fixed time gives a
    // wrongly started countdown or grab the chance to show itself.
    QTest::qWait(1200);
    QCOMPARE(camera->grabs, 0);
    QVERIFY(!child<QLabel>(&viewer, "count3Lbl")->isVisible());
    QVERIFY(!QFileInfo::exists(CDataFolder::getWebcamDirPath()));
    QVERIFY(viewer.m_strImagePath.isEmpty());
}

void TestWebcamViewer::cameraWithoutAFrameSavesNoPhoto()
{
    // The frame stays null while the camera counts as open, so the failure comes at the grab and
    // not at construction.
    auto camera = std::make_shared<CameraState>();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    QSignalSpy toLibrary(&viewer, &WebCamViewer::addToLibraryRequested);
    viewer.show();
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    takePhoto(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 5000);
    QCOMPARE(message, QStringLiteral("No photo was taken: The camera did not deliver a picture."));
    QVERIFY(viewer.m_strImagePath.isEmpty());
    QCOMPARE(webcamFiles(), QStringList());
    // The camera stays open and the live picture goes on, so the user can try again.
    QVERIFY(viewer.m_pCapture);
    // Any grab beyond this count comes from the live picture, since the capture has already
    // failed.
    const int grabs = camera->grabs;
    QTRY_VERIFY_WITH_TIMEOUT(camera->grabs > grabs, 2000);
    QCOMPARE(toLibrary.size(), 0);
}

void TestWebcamViewer::failedWriteHandsNothingOn()
{
    // A file where the "webcam" folder belongs: the photo cannot be written.
    QFile blocker(CDataFolder::getWebcamDirPath());
    // Opening for writing creates the empty file; the parent folder it needs was made by init().
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto camera = std::make_shared<CameraState>();
    camera->frame = cameraFrame();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    QSignalSpy toLibrary(&viewer, &WebCamViewer::addToLibraryRequested);
    QSignalSpy shares(&viewer, &WebCamViewer::shareRequested);
    viewer.show();
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    takePhoto(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 5000);
    QVERIFY2(message.startsWith(QStringLiteral("The photo could not be saved")), qPrintable(message));
    QVERIFY(viewer.m_strImagePath.isEmpty());
    // Without a saved file the save dialog must not open, and the viewer stays up.
    QVERIFY(!viewer.m_pCamImage->isVisible());
    QVERIFY(viewer.isVisible());
    QCOMPARE(toLibrary.size(), 0);
    QCOMPARE(shares.size(), 0);
}

void TestWebcamViewer::liveFramesReplaceThePlaceholder()
{
    auto camera = std::make_shared<CameraState>();
    camera->frame = cameraFrame();
    WebCamViewer viewer(std::make_unique<CountingCamera>(camera));
    auto *label = child<QLabel>(&viewer, "imgLbl");
    // Checked before show(), while the label still holds the placeholder.
    QCOMPARE(label->pixmap().size(), QSize(100, 100));
    viewer.show();
    QTRY_COMPARE_WITH_TIMEOUT(label->pixmap().size(), QSize(640, 480), 2000);
    // A tick without a frame keeps the last picture.
    camera->frame = QImage();
    const int grabs = camera->grabs;
    // Asks for at least two more grabs: with 7 so far, the wait ends at 9, so the label has been
    // through ticks without a frame.
    QTRY_VERIFY_WITH_TIMEOUT(camera->grabs > grabs + 1, 2000);
    QCOMPARE(label->pixmap().size(), QSize(640, 480));
    // Closing the viewer lets go of the camera.
    viewer.close();
    QVERIFY(!camera->open);
}

void TestWebcamViewer::saveNeedsALibraryChoice_data()
{
    QTest::addColumn<QStringList>("libraries");
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<QString>("message");
    QTest::newRow("no library") << QStringList() << false << "There are no existing library";
    QTest::newRow("none selected") << QStringList{QStringLiteral("Trips")} << false << "Please select existing library";
    // A row is selected here, yet an empty name counts as no choice and gives the same message as
    // no selection.
    QTest::newRow("empty name") << QStringList{QString()} << true << "Please select existing library";
}

void TestWebcamViewer::saveNeedsALibraryChoice()
{
    QFETCH(QStringList, libraries);
    QFETCH(bool, selectFirst);
    QFETCH(QString, message);
    CamImage dialog;
    dialog.setLibraryList(libraries);
    if (selectFirst)
        dialog.selectFirstLibrary();
    // Shown without exec(), so the test keeps control and can click Save itself.
    dialog.show();
    QString shown;
    ModalDialogs::closeNextMessageBox(&shown);
    child<QPushButton>(&dialog, "saveBtn")->click();
    QCOMPARE(shown, message);
    QVERIFY(dialog.isVisible());
    // Still the initial result, so the refused save has not accepted the dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestWebcamViewer::shareCheckSwitchesTheShareButtons()
{
    CamImage dialog;
    const QList<QPushButton *> buttons{child<QPushButton>(&dialog, "mailBtn"), child<QPushButton>(&dialog, "fbBtn"),
                                       child<QPushButton>(&dialog, "flickerBtn"), child<QPushButton>(&dialog, "twitterBtn"),
                                       child<QPushButton>(&dialog, "myspaceBtn")};
    auto *share = child<QCheckBox>(&dialog, "shareCheck");
    // Unticked explicitly before it is ticked, so both directions are tested whatever state the
    // box starts in.
    share->setChecked(false);
    for (QPushButton *button : buttons)
        QVERIFY(!button->isEnabled());
    share->setChecked(true);
    for (QPushButton *button : buttons)
        QVERIFY(button->isEnabled());
    // Choosing a new library frees the name field and takes the library choice away; going back restores it.
    dialog.setLibraryList({QStringLiteral("Trips")});
    // The library list was just filled with one entry, so the single selected row expected at the
    // end can only be "Trips".
    child<QRadioButton>(&dialog, "newLibCheckbox")->click();
    QVERIFY(child<QLineEdit>(&dialog, "newLibName")->isEnabled());
    QVERIFY(!child<QListWidget>(&dialog, "TagList")->isEnabled());
    QVERIFY(child<QListWidget>(&dialog, "TagList")->selectedItems().isEmpty());
    child<QRadioButton>(&dialog, "existLibCheckbox")->click();
    QVERIFY(!child<QLineEdit>(&dialog, "newLibName")->isEnabled());
    QCOMPARE(child<QListWidget>(&dialog, "TagList")->selectedItems().size(), 1);
}

QTEST_MAIN(TestWebcamViewer)
#include "tst_webcamviewer.moc"
