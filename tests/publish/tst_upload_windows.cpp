// The publishing windows of this build: each builds with its starting state, tells which photos an upload
// would send, and says plainly that the service is not available instead of sending anything.
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "publish/CCustomWebWidget.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    void facebookImportImportsNothing();
    void webPageWindowHasItsNavigation();
};

void TestUploadWindows::windowsStartEmptyAndSendNothing_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("sendButton");
    QTest::newRow("facebook") << "Facebook" << "btnAuthorize";
}

void TestUploadWindows::windowsStartEmptyAndSendNothing()
{
    QFETCH(QString, service);
    QFETCH(QString, sendButton);
    const QMap<QString, std::function<CUploadWindow *()>> make{
        {QStringLiteral("Facebook"), [] { return new CFacebook; }},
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

    CFacebook facebook;
    facebook.show();
    QCOMPARE(facebook.findChild<QLabel *>(QStringLiteral("lblPhotoCount"))->text(), QStringLiteral("2 photos to upload"));
    facebook.hide();
    facebook.m_strImagePath = QStringLiteral("/webcam/shot.jpg");
    facebook.show();
    QCOMPARE(facebook.findChild<QLabel *>(QStringLiteral("lblPhotoCount"))->text(), QStringLiteral("1 photo to upload"));
}

void TestUploadWindows::facebookStopsAndStaysUnauthorised()
{
    CFacebook facebook;
    QVERIFY(!facebook.m_bStopped);
    QVERIFY(!facebook.isAuthorized());
    QCOMPARE(facebook.lblAuthorization->text(), QStringLiteral("Not authorized"));
    QVERIFY(facebook.btnAuthorize->isEnabled());
    QVERIFY(!facebook.btnAccount->isEnabled());
    QVERIFY(!facebook.cmbAlbum->isEnabled());
    QVERIFY(!facebook.btnUpload->isEnabled());

    facebook.show();
    facebook.close();
    QVERIFY(facebook.m_bStopped);
    facebook.m_bStopped = false;
    facebook.btnCancel->setText(QStringLiteral("Stop"));
    facebook.show();
    facebook.btnCancel->click();
    QVERIFY(facebook.m_bStopped);
    QVERIFY(facebook.isVisible());
    facebook.updateAuthorizationState();
    QVERIFY(!facebook.btnUpload->isEnabled());
}

void TestUploadWindows::facebookImportImportsNothing()
{
    CFacebookImportWidget import;
    QSignalSpy imported(&import, &CFacebookImportWidget::notifyFacebookImport);
    QVERIFY(!import.isAuthorized());
    QVERIFY(!import.btnImport->isEnabled());
    QVERIFY(!import.cmbAlbum->isEnabled());
    QVERIFY(import.statusText().contains(QStringLiteral("not available")));
    import.show();
    import.btnClose->click();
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
