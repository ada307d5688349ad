// The publishing windows of this build: each builds with its starting state, tells which photos an upload
// would send, and says plainly that the service is not available instead of sending anything.
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "publish/CCustomWebWidget.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFlickrWidget.h"
#include "publish/CMySpaceWidget.h"
#include "publish/Ctwitter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QWebEngineView>

#include <functional>
#include <memory>


using namespace TestFixtures;

class TestUploadWindows : public QObject
{
    Q_OBJECT
private slots:
    void windowsStartEmptyAndSendNothing_data();
    void windowsStartEmptyAndSendNothing();
    void uploadsSendProcessedFilesOrTheSinglePhoto();
    void facebookStopsAndStaysUnauthorised();
    void flickrEnablesUploadOnlyWithPhotos();
    void facebookImportImportsNothing();
    void webPageWindowHasItsNavigation();
};

void TestUploadWindows::windowsStartEmptyAndSendNothing_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("sendButton");
    QTest::newRow("twitter") << "Twitter" << "btnPost";
    QTest::newRow("myspace") << "MySpace" << "btnUpload";
    QTest::newRow("flickr") << "Flickr" << "btnAuthorize";
}

void TestUploadWindows::windowsStartEmptyAndSendNothing()
{
    QFETCH(QString, service);
    QFETCH(QString, sendButton);
    const QMap<QString, std::function<CUploadWindow *()>> make{
        {QStringLiteral("Twitter"), [] { return new Ctwitter; }},
        {QStringLiteral("MySpace"), [] { return new CMySpaceWidget; }},
        {QStringLiteral("Flickr"), [] { return new CFlickrWidget; }},
    };
    std::unique_ptr<CUploadWindow> window(make[service]());
    QVERIFY(window->m_strImagePath.isEmpty());
    QCOMPARE(window->windowTitle(), service);
    QCOMPARE(window->objectName(), QStringLiteral("this"));
    QVERIFY(window->styleSheet().startsWith(QStringLiteral("QWidget#this {\n background-color: rgb(76, 76, 76);\n}")));

    auto *button = window->findChild<QPushButton *>(sendButton);
    QVERIFY(button);
    button->setEnabled(true);
    button->click();
    QCOMPARE(window->statusText(),
             QStringLiteral("The %1 upload service is not available in this build. Nothing is sent.").arg(service));
}

// Without a single photo an upload takes the edit set in order, each photo's exported file where it has one.
void TestUploadWindows::uploadsSendProcessedFilesOrTheSinglePhoto()
{
    QVERIFY(CUploadWindow::filesToUpload(QString()).isEmpty());
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    photos.record(1)->setProcessedFilePath(QStringLiteral("/export/b.png"));

    QCOMPARE(CUploadWindow::filesToUpload(QString()), (QStringList{photos.path(0), QStringLiteral("/export/b.png")}));
    QCOMPARE(CUploadWindow::filesToUpload(QStringLiteral("/webcam/shot.jpg")), QStringList{"/webcam/shot.jpg"});

    Ctwitter twitter;
    twitter.show();
    QCOMPARE(twitter.findChild<QLabel *>(QStringLiteral("lblPhotoCount"))->text(), QStringLiteral("2 photos to upload"));
    twitter.hide();
    twitter.m_strImagePath = QStringLiteral("/webcam/shot.jpg");
    twitter.show();
    QCOMPARE(twitter.findChild<QLabel *>(QStringLiteral("lblPhotoCount"))->text(), QStringLiteral("1 photo to upload"));
}

void TestUploadWindows::facebookStopsAndStaysUnauthorised()
{
    CFacebook facebook;
    QVERIFY(!facebook.m_bStopped);
    QVERIFY(!facebook.isAuthorized());
    QCOMPARE(facebook.windowTitle(), QStringLiteral("Facebook"));
    QCOMPARE(facebook.objectName(), QStringLiteral("this"));
    QVERIFY(facebook.lblWelcome->text().isEmpty());
    QVERIFY(facebook.btnAuth->isEnabled());
    QVERIFY(!facebook.btnChangeAccount->isEnabled());
    QVERIFY(!facebook.btnRemoveAuth->isEnabled());
    QVERIFY(!facebook.btnUpload->isEnabled());
    QVERIFY(facebook.rdoExist->isChecked());
    QVERIFY(!facebook.txtAlbum->isEnabled());
    QVERIFY(facebook.btnDeleteAlbum->isHidden());
    QVERIFY(facebook.progressBar->isHidden());
    QCOMPARE(facebook.progressBar->maximum(), 312);

    facebook.show();
    facebook.close();
    QVERIFY(facebook.m_bStopped);
    facebook.m_bStopped = false;
    facebook.show();
    facebook.btnCancel->click(); // nothing runs: Cancel closes
    QVERIFY(!facebook.isVisible());
    facebook.updateAuthorizationState();
    QVERIFY(!facebook.btnUpload->isEnabled());
}

void TestUploadWindows::flickrEnablesUploadOnlyWithPhotos()
{
    CFlickrWidget flickr;
    QVERIFY(!flickr.m_uploadButton->isEnabled());
    flickr.enableUploadIfImages();
    QVERIFY(!flickr.m_uploadButton->isEnabled());

    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    flickr.enableUploadIfImages();
    QVERIFY(flickr.m_uploadButton->isEnabled());
    QVERIFY(flickr.txtTitle->isEnabled());
    QVERIFY(!flickr.btnChangeAccount->isEnabled());

    flickr.txtTitle->setText(QStringLiteral("Harbour"));
    flickr.txtDescription->setPlainText(QStringLiteral("Morning light"));
    flickr.txtTags->setPlainText(QStringLiteral("sea boats"));
    flickr.clearUploadFields();
    QVERIFY(flickr.txtTitle->text().isEmpty());
    QVERIFY(flickr.txtDescription->toPlainText().isEmpty());
    QVERIFY(flickr.txtTags->toPlainText().isEmpty());
    QVERIFY(!flickr.uploadPhoto());
}

void TestUploadWindows::facebookImportImportsNothing()
{
    CFacebookImportWidget import;
    QSignalSpy imported(&import, &CFacebookImportWidget::notifyFacebookImport);
    QVERIFY(!import.isAuthorized());
    QCOMPARE(import.windowTitle(), QStringLiteral("Facebook Import"));
    QCOMPARE(import.lblAuth->text(), QStringLiteral("Not Authorized"));
    QVERIFY(import.btnAuthorize->isEnabled());
    QVERIFY(!import.btnImport->isEnabled());
    QVERIFY(!import.btnChangeAcc->isEnabled());
    QVERIFY(!import.btnRemoveAuth->isEnabled());
    QVERIFY(import.progressBar->isHidden());
    import.show();
    import.btnCancel->click();
    QVERIFY(!import.isVisible());
    QCOMPARE(imported.size(), 0);
}

void TestUploadWindows::webPageWindowHasItsNavigation()
{
    CCustomWebWidget window{QString()};
    QWebEngineView *view = window.findChild<QWebEngineView *>(QStringLiteral("webView"));
    QVERIFY(view);
    QCOMPARE(view, window.webView());
    QVERIFY(view->url().isEmpty());
    QToolBar *navigation = window.findChild<QToolBar *>(QStringLiteral("Navigation"));
    QVERIFY(navigation);
    QCOMPARE(navigation->windowTitle(), QStringLiteral("Navigation"));
    const QList<QAction *> actions = navigation->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0], view->pageAction(QWebEnginePage::Back));
    QCOMPARE(actions[1], view->pageAction(QWebEnginePage::Forward));
    QCOMPARE(actions[2], view->pageAction(QWebEnginePage::Reload));
    QCOMPARE(actions[3], view->pageAction(QWebEnginePage::Stop));
}

int main(int argc, char **argv)
{
    TestFixtures::prepareWebEngine();
    QApplication app(argc, argv);
    TestUploadWindows test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_upload_windows.moc"
