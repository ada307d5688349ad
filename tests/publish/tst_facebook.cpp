// The Facebook windows end to end against the local web-service server over TLS: the login in the web view
// (granted, denied), the album list, album creation, uploads checked byte for byte on the server, a failure in
// the middle of a run, the server's faults and an expired login reported in the window, and an album import
// that becomes a library. The web page window's title follows a local page's load. The login window, in a
// process that sets nothing up for the web engine, opens its page instead of ending the program (run as root).
#include "HttpTestServer.h"
#include "ReplyFaults.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryThumbnail.h"
#include "library/CSession.h"
#include "library/core/CPhotoImport.h"
#include "publish/CCustomWebWidget.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFacebookWebView.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/SecretStore.h"
#include "workspace/CCentralWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>

using namespace TestFixtures;

namespace {
const QString Token = QStringLiteral("EAAB-test-token|1-100001");
constexpr int Wait = 30000; // only keeps a broken run from hanging; nothing here is timed

QString sha256(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Sha256).toHex());
}

QString statusOf(const QWidget &window)
{
    return window.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
}

// Every file below the folder that holds the text.
QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (fileBytes(path).contains(text))
            found << path;
    }
    return found;
}
} // namespace

class TestFacebook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tokenComesOnlyFromTheSuccessPageWithItsState_data();
    void tokenComesOnlyFromTheSuccessPageWithItsState();
    void deniedLoginChangesNothing();
    void grantedLoginKeepsTheTokenPrivateAndListsAlbums();
    void newAlbumGetsAJpegAndAPngByteForByte();
    void failedPhotoInTheMiddleIsListedAndTheRestGo();
    void vanishedPhotoIsReportedAndNothingIsSent();
    void stopEndsAHangingUploadAtOnce();
    void faultsEndWithAClearMessage_data();
    void faultsEndWithAClearMessage();
    void expiredLoginIsReported();
    void albumImportBecomesALibrary();
    void webPageTitleFollowsTheLoad();
    void loginDialogShowsBeforeTheWebEngineStarts();
    void removeAuthenticationForgetsTheToken();
    void loginWindowNeverEndsTheProgram();

private:
    // Logs in through the dialog with the server's answer set to mode; returns loginStatus's value.
    bool logIn(QWidget *receiver, const QString &mode);
    void upload(CFacebook &window);

    // Its record holds the token: kept out of the home folder the test searches for it, wherever TMPDIR is.
    HttpTestServer m_server{HttpTestServer::outsideHome()};
    int m_deadlineMs = 0;
};

void TestFacebook::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.useForServices();
    // The faults that hang end by the web client's deadline, set from how long this server takes to answer now.
    m_deadlineMs = ReplyFaults::useDeadlineOfAnAnswerFrom(m_server.baseUrl());
}

bool TestFacebook::logIn(QWidget *receiver, const QString &mode)
{
    if (!m_server.setState(QStringLiteral("facebook.login"), mode))
        return false;
    CFacebookWebView *dialog = CFacebook::showLoginDialog(receiver);
    QSignalSpy status(dialog, &CFacebookWebView::loginStatus);
    QPointer<CFacebookWebView> guard(dialog);
    if (!status.wait(Wait))
        return false;
    // The dialog closes and deletes itself.
    return QTest::qWaitFor([&] { return guard.isNull(); }, Wait) && status.first().first().toBool();
}

void TestFacebook::tokenComesOnlyFromTheSuccessPageWithItsState_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("token");
    const QString success = FacebookSession::getInstance()->successAddress().toString();
    using R = FacebookSession::LoginResult;
    QTest::newRow("granted") << success + "#access_token=abc%7C1-2&expires_in=0&state=s1" << int(R::Granted) << "abc|1-2";
    QTest::newRow("wrong state") << success + "#access_token=abc&state=other" << int(R::Rejected) << "";
    QTest::newRow("no state") << success + "#access_token=abc" << int(R::Rejected) << "";
    QTest::newRow("blank token") << success + "#access_token=%20%20&state=s1" << int(R::Pending) << "";
    QTest::newRow("denied") << success + "?error_reason=user_denied&error=access_denied&state=s1" << int(R::Denied) << "";
    QTest::newRow("other page with a token") << m_server.baseUrl().toString() + "/evil/login_success.html#access_token=abc&state=s1"
                                             << int(R::Pending) << "";
    QTest::newRow("plain http") << QString(success).replace("https://", "http://") + "#access_token=abc&state=s1"
                                << int(R::Pending) << "";
    QTest::newRow("login page") << m_server.baseUrl().toString() + "/facebook/graph/oauth/authorize" << int(R::Pending) << "";
}

void TestFacebook::tokenComesOnlyFromTheSuccessPageWithItsState()
{
    QFETCH(QString, address);
    QFETCH(int, result);
    QFETCH(QString, token);
    QString found;
    QCOMPARE(int(FacebookSession::getInstance()->examineAddress(QUrl(address), QStringLiteral("s1"), &found)), result);
    QCOMPARE(found, token);
}

void TestFacebook::loginDialogShowsBeforeTheWebEngineStarts()
{
    CFacebook window;
    window.show();
    // Shown at once with its loading text; the web engine starts only once the dialog has been painted.
    QPointer<CFacebookWebView> dialog = CFacebook::showLoginDialog(&window);
    QVERIFY(!dialog->hasWebView());
    const QLabel *loading = dialog->findChild<QLabel *>(QStringLiteral("loading"));
    QVERIFY(loading && loading->isVisible());
    QCOMPARE(loading->text(), QStringLiteral("Loading the Facebook login page..."));
    // Closed before then, it goes without starting anything.
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), Wait);

    QVERIFY(m_server.setState(QStringLiteral("facebook.login"), QStringLiteral("grant")));
    dialog = CFacebook::showLoginDialog(&window);
    QSignalSpy status(dialog.data(), &CFacebookWebView::loginStatus);
    // Once the login is answered the page stood in place of the loading text. (Seen then: a login the
    // server grants at once may close the dialog between two looks from here.)
    bool pageShown = false;
    connect(dialog.data(), &CFacebookWebView::loginStatus, this, [&dialog, &pageShown] {
        const QLabel *text = dialog ? dialog->findChild<QLabel *>(QStringLiteral("loading")) : nullptr;
        pageShown = dialog && dialog->hasWebView() && (!text || !text->isVisible());
    });
    QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, Wait);
    QVERIFY(pageShown);
    QVERIFY(status.first().first().toBool());
}

void TestFacebook::deniedLoginChangesNothing()
{
    CFacebook window;
    window.show();
    QVERIFY(!window.isAuthorized());
    QVERIFY(!window.btnUpload->isEnabled());
    QVERIFY(!logIn(&window, QStringLiteral("deny")));
    QVERIFY(!window.isAuthorized());
    QVERIFY(window.btnAuth->isEnabled());
    QVERIFY(statusOf(window).contains(QStringLiteral("not granted")));
}

void TestFacebook::grantedLoginKeepsTheTokenPrivateAndListsAlbums()
{
    CFacebook window;
    window.show();
    QVERIFY(logIn(&window, QStringLiteral("grant")));
    QVERIFY(window.isAuthorized());
    QCOMPARE(FacebookSession::getInstance()->accessToken(), Token);
    QCOMPARE(window.lblWelcome->text(), QStringLiteral("Authorized"));
    QVERIFY(!window.btnAuth->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(window.cmbAlbum->count(), 2, Wait);
    QCOMPARE(window.cmbAlbum->itemText(1), QStringLiteral("Family & \"Friends\""));
    QCOMPARE(window.albumIds(), (QStringList{"1001", "1002"}));

    // The login asked over https, with a state, to come back to the configured success page.
    const QJsonObject login = m_server.requests(QStringLiteral("/facebook/graph/oauth/authorize")).last();
    const QJsonObject query = login.value(QStringLiteral("query")).toObject();
    QVERIFY(query.value(QStringLiteral("state")).toArray().first().toString().size() >= 32);
    QCOMPARE(query.value(QStringLiteral("redirect_uri")).toArray().first().toString(),
             FacebookSession::getInstance()->successAddress().toString());
    QVERIFY(FacebookSession::getInstance()->successAddress().toString().startsWith(QStringLiteral("https://")));

    // No keyring answers here: the token is only in the private file, which the window mentioned.
    QTRY_VERIFY_WITH_TIMEOUT(statusOf(window).contains(QStringLiteral("readable only by you")), Wait);
    const QFileInfo secrets(SecretStore::fallbackFilePath());
    QCOMPARE(int(secrets.permissions() & 0x0077), 0);
    QCOMPARE(filesHolding(QDir::homePath(), Token.toUtf8()), QStringList{secrets.absoluteFilePath()});
}

void TestFacebook::upload(CFacebook &window)
{
    QSignalSpy finished(&window, &CFacebook::uploadFinished);
    ModalDialogs::answerNextMessageBox(QMessageBox::No);
    window.btnUpload->click();
    QVERIFY(finished.wait(Wait * 2));
    QVERIFY(!window.isUploading());
    QVERIFY(window.progressBar->isHidden());
    QCOMPARE(window.btnCancel->text(), QStringLiteral("Cancel"));
}

void TestFacebook::newAlbumGetsAJpegAndAPngByteForByte()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("Beach \"sunset\" & sea.jpg"), markerImage(800, 600));
    photos.add(QStringLiteral("map.png"), markerImage(300, 200));
    CFacebook window;
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.cmbAlbum->count(), 2, Wait);
    const QString name = QStringLiteral("Tom & \"Jerry\" = 100% ") + QString(300, QLatin1Char('y'));
    window.rdoCreate->click();
    QVERIFY(window.txtAlbum->isEnabled());
    window.txtAlbum->setText(name);
    upload(window);
    QCOMPARE(statusOf(window), QStringLiteral("2 photos uploaded to Facebook."));

    const QJsonObject created = m_server.requests(QStringLiteral("/facebook/graph/me/albums"), QStringLiteral("POST")).last();
    QCOMPARE(created.value(QStringLiteral("form")).toObject().value(QStringLiteral("name")).toString(), name);
    QCOMPARE(window.cmbAlbum->count(), 3);
    const QString albumId = window.albumIds().last();
    const QList<QJsonObject> sent = m_server.requests(QStringLiteral("/facebook/graph/") + albumId + QStringLiteral("/photos"));
    QCOMPARE(sent.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject file = sent[i].value(QStringLiteral("files")).toArray().first().toObject();
        QCOMPARE(file.value(QStringLiteral("sha256")).toString(), sha256(photos.path(i)));
        QCOMPARE(fileBytes(file.value(QStringLiteral("file")).toString()), fileBytes(photos.path(i)));
        QCOMPARE(file.value(QStringLiteral("content_type")).toString(),
                 i == 0 ? QStringLiteral("image/jpeg") : QStringLiteral("image/png"));
    }
    QCOMPARE(sent[0].value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("filename")).toString(),
             QStringLiteral("Beach %22sunset%22 & sea.jpg"));
    QVERIFY(window.txtAlbum->text().isEmpty());
}

void TestFacebook::failedPhotoInTheMiddleIsListedAndTheRestGo()
{
    SelectedPhotos photos;
    for (int i = 1; i <= 5; ++i)
        photos.add(QStringLiteral("p%1.jpg").arg(i), markerImage(100 + i, 80));
    CFacebook window;
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.cmbAlbum->count(), 3, Wait);
    window.cmbAlbum->setCurrentIndex(0);
    const QString path = QStringLiteral("/facebook/graph/1001/photos");
    const int before = int(m_server.requests(path, QStringLiteral("POST")).size());
    QVERIFY(m_server.setFault(path, HttpTestServer::Fault::ServerError, 2, 1));
    upload(window);
    const QList<QJsonObject> sent = m_server.requests(path, QStringLiteral("POST")).mid(before);
    QCOMPARE(sent.size(), 5);
    QCOMPARE(sent[2].value(QStringLiteral("fault")).toString(), QStringLiteral("500"));
    const QString status = statusOf(window);
    QVERIFY2(status.startsWith(QStringLiteral("4 of 5 photos uploaded to Facebook.\nNot uploaded:\np3.jpg: ")),
             qPrintable(status));
    QCOMPARE(status.count(QLatin1Char('\n')), 2);
}

void TestFacebook::vanishedPhotoIsReportedAndNothingIsSent()
{
    CFacebook window;
    window.m_strImagePath = QDir::temp().filePath(QStringLiteral("pelicanstone-gone-%1.jpg").arg(qApp->applicationPid()));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.cmbAlbum->count() > 0, Wait);
    const int before = int(m_server.requests().size());
    upload(window);
    QCOMPARE(int(m_server.requests().size()), before);
    QVERIFY2(statusOf(window).contains(QStringLiteral("the file is missing")), qPrintable(statusOf(window)));
    QVERIFY(statusOf(window).startsWith(QStringLiteral("0 of 1 photos")));
}

void TestFacebook::stopEndsAHangingUploadAtOnce()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("s1.jpg"), markerImage(90, 60));
    photos.add(QStringLiteral("s2.jpg"), markerImage(90, 60));
    CFacebook window;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.cmbAlbum->count() > 0, Wait);
    window.cmbAlbum->setCurrentIndex(1);
    const QString path = QStringLiteral("/facebook/graph/1002/photos");
    QVERIFY(m_server.setFault(path, HttpTestServer::Fault::Hang, 0, 1));
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "600000"); // only Stop can end this one
    QSignalSpy finished(&window, &CFacebook::uploadFinished);
    window.btnUpload->click();
    QVERIFY(window.isUploading());
    QCOMPARE(window.btnCancel->text(), QStringLiteral("Stop"));
    QVERIFY(!window.btnUpload->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server.requests(path).size()), 1, Wait);
    window.btnCancel->click();
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(m_deadlineMs));
    QVERIFY(finished.size() == 1 || finished.wait(Wait));
    QVERIFY(window.isVisible());
    QCOMPARE(window.btnCancel->text(), QStringLiteral("Cancel"));
    QVERIFY(window.btnUpload->isEnabled());
    // The server had the whole request when Stop came: the photo may be on Facebook, and it says so; the
    // photo never tried is named too.
    QCOMPARE(statusOf(window), QStringLiteral("Stopped: 0 of 2 photos uploaded to Facebook.\n"
                                              "s2.jpg: not sent: Stopped.\n"
                                              "s1.jpg: possibly uploaded; it is not sent again. Stopped."));
    QCOMPARE(int(m_server.requests(path).size()), 1); // the second photo was never sent
}

void TestFacebook::faultsEndWithAClearMessage_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("words");
    QTest::newRow("server error") << int(HttpTestServer::Fault::ServerError) << QStringLiteral("Internal failure");
    QTest::newRow("not json") << int(HttpTestServer::Fault::NotJson) << QStringLiteral("no JSON object");
    QTest::newRow("cut short") << int(HttpTestServer::Fault::CutShort) << QStringLiteral("before its reply was complete");
    QTest::newRow("hang") << int(HttpTestServer::Fault::Hang) << QStringLiteral("did not answer in time");
    QTest::newRow("oversize") << int(HttpTestServer::Fault::Oversize) << QStringLiteral("larger than");
}

void TestFacebook::faultsEndWithAClearMessage()
{
    QFETCH(int, fault);
    QFETCH(QString, words);
    CFacebook window;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.cmbAlbum->count() > 0, Wait);
    QVERIFY(m_server.setFault(QStringLiteral("/facebook/graph/me/albums"), HttpTestServer::Fault(fault), 0, 1));
    window.updateAuthorizationState();
    QTRY_VERIFY_WITH_TIMEOUT(statusOf(window).startsWith(QStringLiteral("The album list could not be read: ")),
                             ReplyFaults::callWaitMs());
    QVERIFY2(statusOf(window).contains(words), qPrintable(statusOf(window)));
    QVERIFY(!statusOf(window).contains(Token.left(8)));
    // The window stays usable: the next fetch lists the albums again.
    window.updateAuthorizationState();
    QTRY_VERIFY_WITH_TIMEOUT(window.cmbAlbum->count() > 0, Wait);
    QVERIFY(window.btnUpload->isEnabled());
}

void TestFacebook::expiredLoginIsReported()
{
    QVERIFY(m_server.setState(QStringLiteral("facebook.token"), QStringLiteral("\"revoked\"")));
    CFacebook window;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(statusOf(window).contains(QStringLiteral("expired or was revoked")), Wait);
    QVERIFY(m_server.setState(QStringLiteral("facebook.token"), QLatin1Char('"') + Token + QLatin1Char('"')));
}

void TestFacebook::albumImportBecomesALibrary()
{
    QTemporaryDir cdn;
    const QString extra = cdn.filePath(QStringLiteral("extra.png"));
    writeImage(markerImage(64, 48), extra);
    const QString base = m_server.baseUrl().toString();
    QVERIFY(m_server.setState(QStringLiteral("facebook.cdn"),
                              QStringLiteral("{\"extra.png\": \"%1\"}").arg(extra)));
    // A photo whose first image has no address, one over plain http, one on a foreign host, one that is gone.
    QVERIFY(m_server.setState(QStringLiteral("facebook.extra_photos"),
                              QStringLiteral("{\"1001\": ["
                                             "{\"images\": [{\"source\": \"\"}, {\"source\": \"%1/facebook/cdn/extra.png\"}]},"
                                             "{\"images\": [{\"source\": \"http://127.0.0.1:%2/facebook/cdn/extra.png\"}]},"
                                             "{\"images\": [{\"source\": \"https://photos.example.test/x.jpg\"}]},"
                                             "{\"images\": [{\"source\": \"%1/facebook/cdn/missing.jpg\"}]}]}")
                                  .arg(base)
                                  .arg(m_server.port())));
    CSession session;
    CCentralWidget workspace;
    CFacebookImportWidget dialog(&workspace);
    connect(&dialog, &CFacebookImportWidget::notifyFacebookImport, &workspace, &CCentralWidget::handleFacebookImport);
    QSignalSpy announced(&dialog, &CFacebookImportWidget::notifyFacebookImport);
    QSignalSpy finished(&dialog, &CFacebookImportWidget::importFinished);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.btnImport->isEnabled(), Wait);
    QCOMPARE(dialog.cmbAlbum->itemText(0), QStringLiteral("Holidays"));
    dialog.cmbAlbum->setCurrentIndex(0);
    const int cdnBefore = int(m_server.requests(QStringLiteral("/facebook/cdn/")).size());
    dialog.btnImport->click();
    QVERIFY(finished.wait(Wait * 2));

    // The four photos uploaded into the album before and the extra one arrive; the rest are listed.
    QCOMPARE(announced.size(), 1);
    const QStringList files = announced.first().at(0).toStringList();
    QCOMPARE(files.size(), 5);
    QCOMPARE(announced.first().at(1).toString(), QStringLiteral("Holidays"));
    for (const QString &file : files)
        QVERIFY(file.startsWith(CPhotoImport::facebookHandOverDirPath() + QLatin1Char('/')));
    QCOMPARE(int(m_server.requests(QStringLiteral("/facebook/cdn/")).size()) - cdnBefore, 6);
    const QString status = dialog.statusText();
    QVERIFY2(status.startsWith(QStringLiteral("5 of 8 photos downloaded.")), qPrintable(status));
    QCOMPARE(status.count(QStringLiteral("not one of Facebook's photo servers")), 2);
    QVERIFY(status.contains(QStringLiteral("Photo 8: The server 127.0.0.1 answered with error 404.")));
    QVERIFY(dialog.isVisible()); // stays open so the failures can be read

    // The workspace made a library of them, named after the album, and emptied the hand-over folder.
    QVERIFY(workspace.currentLibrary());
    QCOMPARE(workspace.currentLibrary()->getLibraryItemThumbnailCount(), 5);
    QVERIFY(!QFileInfo::exists(CPhotoImport::facebookHandOverDirPath()));
}

void TestFacebook::webPageTitleFollowsTheLoad()
{
    QUrl page = m_server.baseUrl();
    page.setPath(QStringLiteral("/facebook/www/connect/login_success.html"));
    CCustomWebWidget window(page.toString());
    QSignalSpy titles(&window, &QWidget::windowTitleChanged);
    QSignalSpy loaded(window.webView(), &QWebEngineView::loadFinished);
    window.show();
    QVERIFY(loaded.wait(Wait));
    QVERIFY(loaded.first().first().toBool()); // the server's certificate was trusted through the program's own trust
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("Success"), Wait);
    for (const QList<QVariant> &title : titles) {
        const QString text = title.first().toString();
        QVERIFY2(!text.contains(QLatin1Char('%')) || QRegularExpression(QStringLiteral("^(Success)? ?\\(\\d{1,2}%\\)$")).match(text).hasMatch()
                     || QRegularExpression(QStringLiteral("^.* \\(\\d{1,2}%\\)$")).match(text).hasMatch(),
                 qPrintable(text));
    }
    window.setProgress(45);
    QCOMPARE(window.windowTitle(), QStringLiteral("Success (45%)"));
    window.setProgress(0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Success"));
    window.setProgress(99);
    window.finishLoading(false);
    QCOMPARE(window.windowTitle(), QStringLiteral("Success"));
    QCOMPARE(CCustomWebWidget::titleWithProgress(QString(), 30), QStringLiteral(" (30%)"));
}

void TestFacebook::removeAuthenticationForgetsTheToken()
{
    CFacebook window;
    window.show();
    QVERIFY(window.isAuthorized());
    window.btnRemoveAuth->click();
    QVERIFY(!window.isAuthorized());
    QCOMPARE(window.cmbAlbum->count(), 0);
    QVERIFY(!window.btnUpload->isEnabled());
    QVERIFY(window.btnAuth->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!fileBytes(SecretStore::fallbackFilePath()).contains(Token.toUtf8()), Wait);
    CFacebookImportWidget dialog;
    QCOMPARE(dialog.lblAuth->text(), QStringLiteral("Not Authorized"));
    QVERIFY(!dialog.btnImport->isEnabled());
    // A token of blanks is no login.
    FacebookSession::getInstance()->storeToken(QStringLiteral("  "));
    QVERIFY(!window.isAuthorized());
    QVERIFY(!window.btnUpload->isEnabled());
}

void TestFacebook::loginWindowNeverEndsTheProgram()
{
    // The login window in a process of its own that, as the program, prepares nothing for the web engine: run
    // as root, the engine refused to start its sandbox and ended the whole process the moment the page was made.
    QVERIFY(m_server.setState(QStringLiteral("facebook.login"), QStringLiteral("form"))); // the page stays
    const auto granting = qScopeGuard([this] { m_server.setState(QStringLiteral("facebook.login"), QStringLiteral("grant")); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--login-window-alone"), m_server.certificatePath()});
    QVERIFY(child.waitForFinished(4 * Wait));
    const QByteArray output = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(QString::fromLocal8Bit(output))));
    QVERIFY2(output.contains("login page loaded: Log in to the service"), output.constData());
}

namespace {
// The Facebook login window alone, on an application made as the program makes its own: prints "login page
// loaded: <its title>" once the server's login page is in and ends with 0; a web engine that ends the process ends it first.
int showLoginWindowAlone(int argc, char **argv, const QString &certificatePath)
{
    QApplication app(argc, argv);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(certificatePath);
    QSslConfiguration::setDefaultConfiguration(configuration);
    CFacebookWebView dialog;
    QObject::connect(dialog.webView(), &QWebEngineView::loadFinished, &app, [&app, &dialog](bool ok) {
        std::printf("login page %s: %s\n", ok ? "loaded" : "failed to load", qPrintable(dialog.webView()->title()));
        std::fflush(stdout);
        app.exit(ok ? 0 : 2);
    });
    QTimer::singleShot(3 * Wait, &app, [&app] { app.exit(3); });
    dialog.show();
    return app.exec();
}
} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--login-window-alone") == 0)
        return showLoginWindowAlone(argc, argv, QString::fromLocal8Bit(argv[2]));
    TestFixtures::prepareWebEngine();
    // The web engine's helper processes cannot use their sandbox inside the test run's containers.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    QApplication app(argc, argv);
    TestFacebook test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_facebook.moc"
