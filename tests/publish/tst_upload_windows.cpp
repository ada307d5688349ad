// The publishing windows logged out: each builds with its starting state and tells which photos an upload
// sends; nothing runs, so Cancel closes.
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
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QWebEngineView>

using namespace TestFixtures;

// No server and no account are involved: each test builds its own window and reads its state
// directly, so these checks pin down the defaults a user meets before logging in.
class TestUploadWindows : public QObject
{
    Q_OBJECT
private slots:
    void uploadsSendProcessedFilesOrTheSinglePhoto();
    void facebookStopsAndStaysUnauthorised();
    void facebookImportImportsNothing();
    void webPageWindowHasItsNavigation();
};

// Without a single photo an upload takes the edit set in order, each photo's exported file where it has one.
void TestUploadWindows::uploadsSendProcessedFilesOrTheSinglePhoto()
{
    // Has to come before any photo is added: with neither a selection nor a single path the list
    // is empty.
    QVERIFY(CUploadWindow::filesToUpload(QString()).isEmpty());
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), markerImage(20, 10));
    photos.add(QStringLiteral("b.jpg"), markerImage(20, 10));
    // The test never writes this file, so the list is built from the recorded path, whether or not
    // something lies there.
    photos.record(1)->setProcessedFilePath(QStringLiteral("/export/b.png"));

    QCOMPARE(CUploadWindow::filesToUpload(QString()), (QStringList{photos.path(0), QStringLiteral("/export/b.png")}));
    // The single path wins although two photos are still selected, and it is passed on unchanged.
    QCOMPARE(CUploadWindow::filesToUpload(QStringLiteral("/webcam/shot.jpg")), QStringList{"/webcam/shot.jpg"});

}

// Closing the window and pressing Cancel are tried in turn on one window, with the stop flag put
// back in between.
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
    // The window has not been shown yet, so isVisible() would be false for every widget in it and
    // prove nothing.
    QVERIFY(facebook.btnDeleteAlbum->isHidden());
    QVERIFY(facebook.progressBar->isHidden());
    QCOMPARE(facebook.progressBar->maximum(), 312);

    facebook.show();
    facebook.close();
    QVERIFY(facebook.m_bStopped);
    // close() left the flag set; clearing it by hand gives the Cancel step the same start as a new
    // window.
    facebook.m_bStopped = false;
    facebook.show();
    facebook.btnCancel->click(); // nothing runs: Cancel closes
    QVERIFY(!facebook.isVisible());
    // Working out the buttons again without an account must not enable Upload.
    facebook.updateAuthorizationState();
    QVERIFY(!facebook.btnUpload->isEnabled());
}

void TestUploadWindows::facebookImportImportsNothing()
{
    CFacebookImportWidget import;
    // Watches from before the first click, so the zero at the end covers the whole life of the
    // window, Cancel included.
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
    // Braces are needed: with round brackets, window(QString()) would declare a function. The
    // empty address leaves the view without a page, so nothing is loaded from the network.
    CCustomWebWidget window{QString()};
    QWebEngineView *view = window.findChild<QWebEngineView *>(QStringLiteral("webView"));
    QVERIFY(view);
    // The view found by its object name and the one from the accessor must be the same object, not
    // merely two of a kind.
    QCOMPARE(view, window.webView());
    QVERIFY(view->url().isEmpty());
    QToolBar *navigation = window.findChild<QToolBar *>(QStringLiteral("Navigation"));
    QVERIFY(navigation);
    QCOMPARE(navigation->windowTitle(), QStringLiteral("Navigation"));
    const QList<QAction *> actions = navigation->actions();
    // Checked before the indexing below, which must stay within the list. The toolbar has to hold
    // the page's own actions, compared by pointer, so that their enabled state follows the page's
    // history and loading.
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions[0], view->pageAction(QWebEnginePage::Back));
    QCOMPARE(actions[1], view->pageAction(QWebEnginePage::Forward));
    QCOMPARE(actions[2], view->pageAction(QWebEnginePage::Reload));
    QCOMPARE(actions[3], view->pageAction(QWebEnginePage::Stop));
}

int main(int argc, char **argv)
{
    // Must stay ahead of QApplication: parts of Qt WebEngine's setup, such as sharing OpenGL
    // contexts, take effect only when done before the application object exists.
    TestFixtures::prepareWebEngine();
    QApplication app(argc, argv);
    TestUploadWindows test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_upload_windows.moc"
