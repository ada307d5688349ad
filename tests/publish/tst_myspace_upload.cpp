// The MySpace window against the local server's MySpace role, which checks every request's OAuth signature
// with oauthlib and accepts each nonce once: the login granted and refused, a rejected signature, the album
// list, uploads with a failure in the middle and a retry, a connection reset once the server has a photo (never
// sent again, also not by a retry), a yes for a photo the server read only the start of (possibly incomplete,
// not sent again), a revoked token and a request that hangs.
#include "BusyThreadPool.h"
#include "ReplyFaults.h"
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/CMySpaceWidget.h"
#include "publish/core/HttpCall.h"
#include "publish/core/SecretStore.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUrlQuery>

#include <memory>

namespace {
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
    bool visit = true;

public slots:
    void open(const QUrl &url)
    {
        opened << url;
        if (visit && url.path().endsWith(QLatin1String("/authorize")))
            TestFixtures::visitPage(url);
    }
};

QSettings mySpaceSettings()
{
    return QSettings(QStringLiteral("Quirinelle"), QStringLiteral("MySpace"));
}

// The window's requests still under way.
int runningCalls(const QObject *window)
{
    int running = 0;
    for (const HttpCall *call : window->findChildren<HttpCall *>())
        running += call->isRunning() ? 1 : 0;
    return running;
}
} // namespace

class TestMySpaceUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginGrantedListsTheAlbums();
    void withoutABrowserTheApprovalAddressIsShown();
    void loginRefusedKeepsNothing_data();
    void loginRefusedKeepsNothing();
    void uploadsWithAFailureInTheMiddleAndRetry();
    void resetAfterTheRequestNeverSendsAPhotoTwice();
    void yesWithoutTheMediaItemIsNeverSentAgain_data();
    void yesWithoutTheMediaItemIsNeverSentAgain();
    void photoConfirmedBeforeItWentWholeIsPossiblyIncomplete();
    void revokedTokenAndHangingServerEndTheRun_data();
    void revokedTokenAndHangingServerEndTheRun();
    void longRefusalIsCutWhereItIsRead();
    void endlessReplyHeadEndsTheLogin();
    void tokenReplyOfAnySpellingStaysOutOfTheTrace_data();
    void tokenReplyOfAnySpellingStaysOutOfTheTrace();
    void albumNameIsCutAndTurnsNoTextAround();
    void stopSaysItStoppedAndNamesThePhotoNotSent_data();
    void stopSaysItStoppedAndNamesThePhotoNotSent();
    void photoIsEncodedOffTheGuiThreadAndStopActsMeanwhile();
    void albumListIsParsedOffTheGuiThread();

private:
    // Logs in through the browser page; `prompted` says whether the login gets as far as asking the user.
    std::unique_ptr<CMySpaceWidget> loggedInWindow(bool prompted = true);
    bool waitIdle(CMySpaceWidget &window);
    QString runUpload(CMySpaceWidget &window);

    std::unique_ptr<HttpTestServer> m_server;
    Browser m_browser;
};

void TestMySpaceUpload::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

void TestMySpaceUpload::init()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("myspace")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_server->useForServices();
    m_browser.opened.clear();
    m_browser.visit = true;
    mySpaceSettings().clear();
}

void TestMySpaceUpload::cleanup()
{
    m_server.reset();
}

bool TestMySpaceUpload::waitIdle(CMySpaceWidget &window)
{
    QSignalSpy idle(&window, &CMySpaceWidget::idle);
    return idle.wait(30000) || !idle.isEmpty();
}

std::unique_ptr<CMySpaceWidget> TestMySpaceUpload::loggedInWindow(bool prompted)
{
    auto window = std::make_unique<CMySpaceWidget>();
    if (!waitIdle(*window)) // the stored login, or none
        return nullptr;
    if (window->isLoggedIn())
        return window;
    if (prompted)
        ModalDialogs::closeNextMessageBox(nullptr);
    QSignalSpy idle(window.get(), &CMySpaceWidget::idle);
    window->btnAuth->click();
    if (!idle.wait(30000) && idle.isEmpty())
        return nullptr;
    return window;
}

void TestMySpaceUpload::loginGrantedListsTheAlbums()
{
    auto window = loggedInWindow();
    QVERIFY(window);
    QVERIFY2(window->isLoggedIn(), qPrintable(window->statusText()));
    QCOMPARE(window->cmbAlbum->count(), 2);
    QCOMPARE(window->cmbAlbum->itemText(0), QStringLiteral("Профиль"));
    QCOMPARE(window->cmbAlbum->itemText(1), QStringLiteral("Trips & \"Travels\""));
    QCOMPARE(mySpaceSettings().value(QStringLiteral("user_id")).toString(), QStringLiteral("4242"));
    // The approval page got the callback address whole, encoded.
    QCOMPARE(m_browser.opened.size(), 1);
    const QUrlQuery query(m_browser.opened.first());
    QCOMPARE(query.queryItemValue(QStringLiteral("oauth_callback"), QUrl::FullyDecoded),
             m_server->baseUrl().toString() + QStringLiteral("/myspace/www"));
    QCOMPARE(query.queryItemValue(QStringLiteral("myspaceid.permissions"), QUrl::FullyDecoded),
             QStringLiteral("AddPhotosAlbums|AccessToPrivateVideosPhotos"));
    // The token pair is with the secrets, never in the settings store.
    QFile store(mySpaceSettings().fileName());
    QVERIFY(store.open(QIODevice::ReadOnly));
    QVERIFY(!store.readAll().contains("at1"));

    // A new window logs in from what was kept, without a new login.
    const int before = int(m_server->requests().size());
    CMySpaceWidget again;
    QTRY_COMPARE_WITH_TIMEOUT(again.cmbAlbum->count(), 2, 20000);
    QVERIFY(again.isLoggedIn());
    QCOMPARE(m_server->requests(QStringLiteral("/myspace/request_token")).size(), 1);
    QCOMPARE(int(m_server->requests().size()), before + 1);
    // Removing the login forgets it.
    again.btnRemoveAuth->click();
    QVERIFY(!again.isLoggedIn());
    QCOMPARE(again.cmbAlbum->count(), 0);
}

void TestMySpaceUpload::withoutABrowserTheApprovalAddressIsShown()
{
    // No browser on this desktop, and a long request token: the approval page's address is long. (Not of x's:
    // the token is held as a secret for the rest of the run, and the refusals of later tests are made of x's.)
    const QString longPart(400, QLatin1Char('y'));
    QVERIFY(m_server->setState(QStringLiteral("myspace.token_suffix"), QLatin1Char('"') + longPart + QLatin1Char('"')));
    CMySpaceWidget window;
    window.show();
    QVERIFY(waitIdle(window));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Whatever box would come is closed and named, so a question about a page never seen fails the test.
    const QStringList boxes = ModalDialogs::closeModalsDuring([&] {
        QSignalSpy idle(&window, &CMySpaceWidget::idle);
        window.btnAuth->click();
        QVERIFY(idle.wait(30000) || !idle.isEmpty());
    });
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
    QVERIFY2(window.statusText().startsWith(QStringLiteral("No web browser could be opened.")), qPrintable(window.statusText()));
    // Every button stays in sight, and the address stands in the window whole, selected to be copied.
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(537, 328));
    QUrl address;
    const QStringList problems = TestFixtures::loginAddressProblems(&window, QStringLiteral("myspace-no-browser"), &address);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(address.path().endsWith(QLatin1String("/authorize")), qPrintable(address.toString()));
    QCOMPARE(QUrlQuery(address).queryItemValue(QStringLiteral("oauth_token")), QStringLiteral("rt1") + longPart);

    // The user approves elsewhere and presses Authorize: the login goes on from that token.
    m_browser.open(address);
    QSignalSpy idle(&window, &CMySpaceWidget::idle);
    window.btnAuth->click();
    QVERIFY(idle.wait(30000) || !idle.isEmpty());
    QVERIFY2(window.isLoggedIn(), qPrintable(window.statusText()));
    QTRY_COMPARE_WITH_TIMEOUT(window.cmbAlbum->count(), 2, 20000);
    QVERIFY(!window.findChild<QLineEdit *>(QStringLiteral("loginAddress"))->isVisible());
    QCOMPARE(m_server->requests(QStringLiteral("/myspace/request_token")).size(), 1);
}

void TestMySpaceUpload::loginRefusedKeepsNothing_data()
{
    QTest::addColumn<QString>("consumerSecret");
    QTest::addColumn<bool>("deny");
    QTest::addColumn<QString>("expected");
    QTest::newRow("refused on the page") << QString() << true << QStringLiteral("MySpace refused the request: permission denied");
    QTest::newRow("signature rejected") << QStringLiteral("not-the-issued-secret") << false
                                        << QStringLiteral("MySpace refused the request: signature invalid");
}

void TestMySpaceUpload::loginRefusedKeepsNothing()
{
    QFETCH(QString, consumerSecret);
    QFETCH(bool, deny);
    QFETCH(QString, expected);
    if (!consumerSecret.isEmpty())
        mySpaceSettings().setValue(QStringLiteral("consumer_secret"), consumerSecret);
    QVERIFY(m_server->setState(QStringLiteral("myspace.deny"), deny ? QStringLiteral("true") : QStringLiteral("false")));
    auto window = loggedInWindow(deny);
    QVERIFY(window);
    QCOMPARE(window->statusText(), expected);
    QVERIFY(!window->isLoggedIn());
    QVERIFY(window->btnAuth->isEnabled());
    QCOMPARE(window->cmbAlbum->count(), 0);
    QVERIFY(mySpaceSettings().value(QStringLiteral("user_id")).toString().isEmpty());
}

QString TestMySpaceUpload::runUpload(CMySpaceWidget &window)
{
    QSignalSpy idle(&window, &CMySpaceWidget::idle);
    QString text;
    ModalDialogs::answerNextMessageBox(QMessageBox::No, &text, ReplyFaults::callWaitMs());
    window.btnUpload->click();
    // A run with nothing left to send ends inside the click.
    if (idle.isEmpty() && !idle.wait(ReplyFaults::callWaitMs()) && idle.isEmpty())
        return QStringLiteral("<no end>");
    QTest::qWaitFor([&] { return !text.isEmpty(); }, 10000);
    return text;
}

void TestMySpaceUpload::uploadsWithAFailureInTheMiddleAndRetry()
{
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    SelectedPhotos photos;
    for (int i = 0; i < 3; ++i)
        photos.add(QStringLiteral("Фото %1.png").arg(i), TestFixtures::markerImage(40 + i, 30));
    window->cmbAlbum->setCurrentIndex(1);
    QVERIFY(m_server->setState(QStringLiteral("myspace.fail_uploads"), QStringLiteral("[2]")));
    const QString message = runUpload(*window);
    QVERIFY2(message.startsWith(QStringLiteral("Upload Failed")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("2 of 3 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Фото 1.png: MySpace refused the request: media item rejected")), qPrintable(message));

    QCOMPARE(runUpload(*window), QStringLiteral("Upload Sucessfull. \n\n Launch MySpace homepage?"));
    const QList<QJsonObject> posts = m_server->requests(QStringLiteral("/myspace/1.0/mediaItems/@me/@self/myspace.com.album.102"),
                                                        QStringLiteral("POST"));
    QCOMPARE(posts.size(), 4);
    QSet<QString> nonces;
    for (const QJsonObject &post : posts) {
        QCOMPARE(post.value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")).toString(), QStringLiteral("image/jpg"));
        QCOMPARE(post.value(QStringLiteral("query")).toObject().value(QStringLiteral("type")).toArray().first().toString(), QStringLiteral("IMAGE"));
        const QString authorization = post.value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString();
        QVERIFY(authorization.startsWith(QStringLiteral("OAuth ")));
        nonces.insert(authorization.section(QStringLiteral("oauth_nonce=\""), 1).section(QLatin1Char('"'), 0, 0));
    }
    // A fresh signature and nonce per request: the server verified and accepted each one.
    QCOMPARE(nonces.size(), 4);
    QVERIFY(window->run().complete());
}

void TestMySpaceUpload::resetAfterTheRequestNeverSendsAPhotoTwice()
{
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    SelectedPhotos photos;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        photos.add(QLatin1String(name), TestFixtures::markerImage(40, 30));
    window->cmbAlbum->setCurrentIndex(1);
    const QString mediaItems = QStringLiteral("/myspace/1.0/mediaItems");
    QVERIFY(m_server->setFault(mediaItems, HttpTestServer::Fault::Drop, 1, 1));
    QString message = runUpload(*window);
    QVERIFY2(message.startsWith(QStringLiteral("Upload Failed")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("1 of 3 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("b.jpg: possibly uploaded; it is not sent again. The server 127.0.0.1 closed")), qPrintable(message));
    // The run stops there, and the photo it never tried is named.
    QVERIFY2(message.contains(QStringLiteral("c.jpg: not sent after the failure of b.jpg.")), qPrintable(message));
    QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 2);

    // Upload again: only the photo that was never tried goes; the one that may be there is named again.
    message = runUpload(*window);
    QVERIFY2(message.contains(QStringLiteral("2 of 3 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("b.jpg: possibly uploaded")), qPrintable(message));
    QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 3);
    QVERIFY(!window->run().complete());
}

void TestMySpaceUpload::yesWithoutTheMediaItemIsNeverSentAgain_data()
{
    QTest::addColumn<QString>("answer");
    const QString json = QStringLiteral("application/json");
    QTest::newRow("busy page") << HttpTestServer::answer(200, QStringLiteral("text/html"), "<html>Service busy</html>");
    QTest::newRow("204") << HttpTestServer::answer(204, json, "");
    QTest::newRow("no id") << HttpTestServer::answer(201, json, "{}");
    QTest::newRow("303 See Other") << HttpTestServer::answer(303, json, "");
    QTest::newRow("500 without MySpace's words") << HttpTestServer::answer(500, QStringLiteral("text/html"), "<html>Internal Server Error</html>");
}

void TestMySpaceUpload::yesWithoutTheMediaItemIsNeverSentAgain()
{
    QFETCH(QString, answer);
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    SelectedPhotos photos;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        photos.add(QLatin1String(name), TestFixtures::markerImage(40, 30));
    window->cmbAlbum->setCurrentIndex(1);
    const QString mediaItems = QStringLiteral("/myspace/1.0/mediaItems");
    QVERIFY(m_server->setFault(mediaItems, HttpTestServer::Fault::Answer, 1, 1, answer));
    // The second photo's answer names no media item: it may be there, and neither press sends it again.
    for (int press = 0; press < 2; ++press) {
        const QString message = runUpload(*window);
        QVERIFY2(message.contains(QStringLiteral("2 of 3 photos were uploaded.")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("b.jpg: possibly uploaded; it is not sent again.")), qPrintable(message));
        QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 3);
    }
}

void TestMySpaceUpload::photoConfirmedBeforeItWentWholeIsPossiblyIncomplete()
{
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    // Noise, so the JPEG the window makes of it is megabytes: far more than any connection's buffers hold.
    QImage noise(4000, 4000, QImage::Format_RGB888);
    QRandomGenerator random(11);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.bytesPerLine() / 4);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "JPEG"));
    QVERIFY2(jpeg.size() > 8000000, qPrintable(QString::number(jpeg.size())));
    SelectedPhotos photos;
    photos.add(QStringLiteral("noise.bmp"), noise);
    photos.add(QStringLiteral("small.jpg"), TestFixtures::markerImage(40, 30));
    window->cmbAlbum->setCurrentIndex(1);
    // The server reads 64 KB of the first photo and says yes at once.
    const QString mediaItems = QStringLiteral("/myspace/1.0/mediaItems");
    QVERIFY(m_server->setFault(mediaItems, HttpTestServer::Fault::ReadPartAndAnswer, 0, 1, QStringLiteral("{}")));
    const QString incomplete = QStringLiteral("noise.bmp: possibly incomplete; it is not sent again. The server 127.0.0.1 "
                                              "answered before the whole request was sent");
    QString message = runUpload(*window);
    QVERIFY2(message.startsWith(QStringLiteral("Upload Failed")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("1 of 2 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(incomplete), qPrintable(message));
    QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 2);

    // Upload again: MySpace holds something under that photo already; it is named again, not sent.
    message = runUpload(*window);
    QVERIFY2(message.contains(incomplete), qPrintable(message));
    QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 2);
    QVERIFY(!window->run().complete());
}

void TestMySpaceUpload::revokedTokenAndHangingServerEndTheRun_data()
{
    QTest::addColumn<bool>("revoke");
    QTest::addColumn<QString>("expected");
    QTest::newRow("revoked token") << true << QStringLiteral("MySpace refused the request: token revoked");
    QTest::newRow("hang") << false << QString();
}

void TestMySpaceUpload::revokedTokenAndHangingServerEndTheRun()
{
    QFETCH(bool, revoke);
    QFETCH(QString, expected);
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    photos.add(QStringLiteral("b.jpg"), TestFixtures::markerImage(30, 40));
    // The hanging server ends by the web client's deadline, set from how long this server takes to answer now.
    ReplyFaults::useDeadlineOfAnAnswerFrom(m_server->baseUrl());
    if (revoke)
        QVERIFY(m_server->setState(QStringLiteral("myspace.revoked"), QStringLiteral("[\"at1\"]")));
    else
        QVERIFY(m_server->setFault(QStringLiteral("/myspace/1.0/mediaItems"), HttpTestServer::Fault::Hang, 0, 1));
    const QString message = runUpload(*window);
    qunsetenv("PELICANSTONE_HTTP_TIMEOUT_MS");
    // The run stops at the first photo: the second is never sent after a refused token or a dead server; the
    // one message also names it when the server stopped answering.
    QVERIFY2(message.contains(QStringLiteral("0 of 2 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("a.jpg: ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("b.jpg: not sent: MySpace stopped answering.")) != revoke, qPrintable(message));
    if (!expected.isEmpty())
        QVERIFY2(message.contains(expected), qPrintable(message));
    QCOMPARE(m_server->requests(QStringLiteral("/myspace/1.0/mediaItems")).size(), 1);
    QVERIFY(window->btnUpload->isEnabled());
}

void TestMySpaceUpload::longRefusalIsCutWhereItIsRead()
{
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    window->cmbAlbum->setCurrentIndex(1);
    // A reason of a megabyte: shown whole, it froze the window for many seconds while laid out.
    QVERIFY(m_server->setFault(QStringLiteral("/myspace/1.0/mediaItems"), HttpTestServer::Fault::FailText, 0, 1,
                               QStringLiteral("json:1000000")));
    const QString message = runUpload(*window);
    // Cut, and the word of a megabyte broken so it wraps in the box.
    const QString x60(60, QLatin1Char('x'));
    QVERIFY2(message.contains(QStringLiteral("a.jpg: MySpace refused the request: Refused: ") + x60 + QLatin1Char(' ') + x60),
             qPrintable(message.left(600)));
    QVERIFY2(message.contains(QStringLiteral("x...")) && !message.contains(x60 + QLatin1Char('x')), qPrintable(message.left(600)));
    QVERIFY2(message.size() < 1000, qPrintable(QString::number(message.size())));
    QVERIFY(window->statusText().size() < 1000);
}

void TestMySpaceUpload::endlessReplyHeadEndsTheLogin()
{
    // A server that sends header lines without end: the request ends at the head's limit, not at the deadline
    // with the program's memory full of headers.
    QVERIFY(m_server->setFault(QStringLiteral("/myspace/request_token"), HttpTestServer::Fault::EndlessHead));
    auto window = loggedInWindow(false);
    QVERIFY(window);
    QCOMPARE(window->statusText(), QStringLiteral("The reply head of 127.0.0.1 is larger than 64 KB; it was not read."));
    QVERIFY(!window->isLoggedIn());
    QVERIFY(window->btnAuth->isEnabled());
}

void TestMySpaceUpload::tokenReplyOfAnySpellingStaysOutOfTheTrace_data()
{
    // How the token replies spell their pairs, and what every token and secret they hand out ends with.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("names all in %-escapes") << "names" << "Q7tail";
    QTest::newRow("one letter escaped, a quote in the values") << "letter" << "\"Q7tail";
    QTest::newRow("a semicolon in the values") << "names" << ";Q7tail";
    QTest::newRow("a blank in the values") << "letter" << " Q7tail";
}

void TestMySpaceUpload::tokenReplyOfAnySpellingStaysOutOfTheTrace()
{
    QFETCH(QString, shape);
    QFETCH(QString, suffix);
    QVERIFY(m_server->setState(QStringLiteral("myspace.token_suffix"),
                               QString::fromUtf8(QJsonDocument(QJsonArray{suffix}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    for (const char *path : {"/myspace/request_token", "/myspace/access_token"})
        QVERIFY(m_server->setFault(QLatin1String(path), HttpTestServer::Fault::TokenShape, 0, -1, shape));
    QFile::remove(QStringLiteral("log.txt"));

    auto window = loggedInWindow();
    QVERIFY(window);
    // The program read the pair as the service meant it: the login worked with it.
    QVERIFY2(window->isLoggedIn(), qPrintable(window->statusText()));
    QTRY_COMPARE_WITH_TIMEOUT(window->cmbAlbum->count(), 2, 20000);

    QFile file(QStringLiteral("log.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    QVERIFY2(log.count("response data from FB: ") >= 4, log.constData()); // both token replies, the user id, the albums
    // Neither a token nor a secret, nor the tail of one after its quote, blank or semicolon.
    QVERIFY2(!log.contains("Q7tail") && !log.contains("Q7%74ail"), log.constData());
    for (const char *token : {"rt1", "rs1", "at1", "as1"})
        QVERIFY2(!log.contains(QByteArray("=") + token), token);
}

void TestMySpaceUpload::albumNameIsCutAndTurnsNoTextAround()
{
    // One album named with four million characters after a right-to-left override and a zero-width space:
    // whole, it froze the window for seconds while the list was laid out.
    QVERIFY(m_server->setFault(QStringLiteral("/myspace/1.0/albums/"), HttpTestServer::Fault::AlbumName, 0, -1,
                               QStringLiteral("myspace:4000000")));
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    QTRY_COMPARE_WITH_TIMEOUT(window->cmbAlbum->count(), 1, 20000);
    const QString name = window->cmbAlbum->itemText(0);
    QVERIFY2(name.startsWith(QStringLiteral("Harbournnnn")) && name.endsWith(QStringLiteral("n...")), qPrintable(name));
    QVERIFY2(name.size() <= 200, qPrintable(QString::number(name.size())));
}

void TestMySpaceUpload::stopSaysItStoppedAndNamesThePhotoNotSent_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("size"); // of the second photo, in pixels a side
    QTest::addColumn<QString>("line");
    // The server has the whole request and never answers: the photo may be there.
    QTest::newRow("stopped after the request") << int(HttpTestServer::Fault::Hang) << 40
                                                << "c.jpg: not sent: Stopped.\n"
                                                   "b.jpg: possibly uploaded; it is not sent again. Stopped.";
    // The server reads 64 KB of a photo of megabytes and no more: the rest never left.
    QTest::newRow("stopped during the request") << int(HttpTestServer::Fault::ReadPartAndStall) << 3000
                                                 << "b.jpg: Stopped.\nc.jpg: not sent: Stopped.";
}

void TestMySpaceUpload::stopSaysItStoppedAndNamesThePhotoNotSent()
{
    QFETCH(int, fault);
    QFETCH(int, size);
    QFETCH(QString, line);
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    window->show();
    // Noise: the JPEG the window makes of it is as large as the photo, far more than a connection's buffers.
    QImage second(size, size, QImage::Format_RGB888);
    QRandomGenerator random(5);
    for (int y = 0; y < second.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(second.scanLine(y)), second.bytesPerLine() / 4);
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    photos.add(QStringLiteral("b.jpg"), second);
    photos.add(QStringLiteral("c.jpg"), TestFixtures::markerImage(30, 40));
    window->cmbAlbum->setCurrentIndex(1);
    const QString mediaItems = QStringLiteral("/myspace/1.0/mediaItems");
    QVERIFY(m_server->setFault(mediaItems, HttpTestServer::Fault(fault), 1, 1));
    QSignalSpy idle(window.get(), &CMySpaceWidget::idle);
    const QStringList boxes = ModalDialogs::closeModalsDuring([&] {
        window->btnUpload->click();
        QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(mediaItems, QStringLiteral("POST")).size()), 2, 60000);
        QCOMPARE(window->btnCancel->text(), QStringLiteral("Stop"));
        window->btnCancel->click();
        QVERIFY(idle.wait(60000) || !idle.isEmpty());
    });
    // The user stopped it: the status says so, with the photo that did not go, and no box asks for more.
    QCOMPARE(window->statusText(), QStringLiteral("Stopped: 1 of 3 photos uploaded to MySpace.\n") + line);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
    QVERIFY(window->isVisible());
    QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 2);
}

// Encoding a photo afresh took seconds on the GUI thread (24 MP), and Stop could not act meanwhile. With the
// thread pool held busy the encode waits there: the window answers, nothing is on its way, and Stop ends the
// run at once; the encode's late result is dropped.
void TestMySpaceUpload::photoIsEncodedOffTheGuiThreadAndStopActsMeanwhile()
{
    auto window = loggedInWindow();
    QVERIFY(window && window->isLoggedIn());
    SelectedPhotos photos;
    photos.add(QStringLiteral("harbour.jpg"), TestFixtures::markerImage(64, 48));
    window->cmbAlbum->setCurrentIndex(1);
    const QString mediaItems = QStringLiteral("/myspace/1.0/mediaItems");
    {
        BusyThreadPool busy;
        QSignalSpy idle(window.get(), &CMySpaceWidget::idle);
        window->btnUpload->click();
        QCoreApplication::processEvents();
        QVERIFY(window->isBusy());
        QCOMPARE(runningCalls(window.get()), 0);
        QCOMPARE(window->btnCancel->text(), QStringLiteral("Stop"));
        window->btnCancel->click();
        QCOMPARE(idle.size(), 1);
        QVERIFY(!window->isBusy());
        QVERIFY(window->btnUpload->isEnabled());
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(runningCalls(window.get()), 0);
    QVERIFY(m_server->requests(mediaItems, QStringLiteral("POST")).isEmpty());
    QCOMPARE(window->run().acceptedCount(), 0);

    // Not stopped, the encoded photo goes.
    runUpload(*window);
    QCOMPARE(window->run().acceptedCount(), 1);
    QCOMPARE(m_server->requests(mediaItems, QStringLiteral("POST")).size(), 1);
}

// The album list (megabytes, when the service wants) was parsed and its names cut on the GUI thread. With the
// thread pool held busy the reply is in, yet nothing is listed: the parse waits on the pool, not the window.
void TestMySpaceUpload::albumListIsParsedOffTheGuiThread()
{
    QVERIFY(loggedInWindow()); // the login is kept for the next window
    const QString albums = QStringLiteral("/myspace/1.0/albums");
    const int before = int(m_server->requests(albums).size());
    BusyThreadPool busy;
    CMySpaceWidget window;
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(albums).size()), before + 1, ReplyFaults::callWaitMs());
    QTRY_COMPARE_WITH_TIMEOUT(runningCalls(&window), 0, ReplyFaults::callWaitMs());
    QCOMPARE(window.cmbAlbum->count(), 0);
    QVERIFY(window.isBusy());
    QSignalSpy idle(&window, &CMySpaceWidget::idle);
    busy.release();
    QVERIFY(idle.wait(ReplyFaults::callWaitMs()));
    QCOMPARE(window.cmbAlbum->count(), 2);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestMySpaceUpload test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_myspace_upload.moc"
