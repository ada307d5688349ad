// The Flickr window against the local server's Flickr role: the frob login through the browser page, uploads
// checked on the server side, a failure in the middle of a run and a retry, a revoked token, the server's
// faults, a refused certificate, a replaced photo and the proxy of the settings.
#include "HttpTestProxy.h"
#include "ReplyFaults.h"
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/CFlickrWidget.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/QtFlickr.h"
#include "publish/core/SecretStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {
// Mixes Cyrillic with a CJK character, so a title squeezed through an 8-bit encoding on its way to
// the server would come back different.
const QString Summer = QStringLiteral("Лето в Киото 夏");

// Stands in for the system web browser: visits the page it is asked to open, as the user would.
class Browser : public QObject
{
    Q_OBJECT
public:
    // While this is false the address is recorded but the page is not visited, so the login ticket
    // stays unapproved and the window ends with "Invalid frob".
    bool visit = true;
    // Addresses in the order they were asked for, visited or not. init() empties the list, because
    // login() expects exactly one entry.
    QList<QUrl> opened;
    int status = 0;

public slots:
    // QDesktopServices calls this by name through the meta-object system, so it has to stay a slot
    // named "open" that takes a QUrl. withoutABrowserTheLoginAddressIsShown() also calls it
    // directly, to play a user who opens the address by hand.
    void open(const QUrl &url)
    {
        opened << url;
        if (visit)
            status = TestFixtures::visitPage(url);
    }
};

// Hex digest of the file's bytes on disk, in the lower-case form that the tests compare with the
// digest the server records for each received photo.
QString sha256(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// Reads the raw file behind QSettings and not single keys, so a secret is found whichever key it
// was written under.
QString settingsText()
{
    QSettings settings(FlickrSettings::organisation(), FlickrSettings::application());
    QFile file(settings.fileName());
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around every function and
// every data row. Each test therefore meets a new server, cleared settings and no stored token.
// Building a CFlickrWidget is enough to start a login, so the tests prepare the server, the
// browser and the answer to the prompt before they create the window.
class TestFlickrUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void login_data();
    void login();
    void longUserNameIsCutWhereItIsRead();
    void withoutABrowserTheLoginAddressIsShown();
    void storedLoginSendsNothing();
    void uploadsTitlesInAnyScriptWithTheChosenFields();
    void failureInTheMiddleAndRetrySendsOnlyTheRest();
    void revokedTokenFailsWithTheServiceReason();
    void serverFaultsEndWithAClearMessage_data();
    void serverFaultsEndWithAClearMessage();
    void aRefusedCertificateIsNamedForThePhotosNotSent();
    void replaceSendsThePhotoIdSigned();
    void proxyFromTheSettingsIsUsed_data();
    void proxyFromTheSettingsIsUsed();
    void settingsPageWritesTheStore();
    void moreDetailsShowsEveryChoice();
    void windowGoesAwayDuringARequest();

private:
    // A window logged in through the browser page.
    std::unique_ptr<CFlickrWidget> loggedInWindow();
    // Presses Upload and waits for the run to end; the text of the closing message box goes to *message.
    void runUpload(CFlickrWidget &window, QString *message = nullptr);

    // Lives for one test: init() makes it and cleanup() destroys it, so requests recorded in one
    // test do not count in the next.
    std::unique_ptr<HttpTestServer> m_server;
    // One object for the whole run, because the URL handler set in initTestCase() keeps a pointer
    // to it. Its visit flag is put back to true by init(), so a test may switch it off without
    // restoring it.
    Browser m_browser;
};

void TestFlickrUpload::initTestCase()
{
    // The handler is registered per scheme and just once for the run. A test that removes it has
    // to set it again, or the logins after it would not reach m_browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

void TestFlickrUpload::init()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("flickr")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    // Has to come before a test builds its window: a client that already exists needs
    // setEndpoints() to follow a change of server, as
    // aRefusedCertificateIsNamedForThePhotosNotSent() shows.
    m_server->useForServices();
    m_browser.visit = true;
    m_browser.opened.clear();
    // Settings outlive the process, so what an earlier test or run left behind is wiped here, the
    // stored user name included.
    QSettings(FlickrSettings::organisation(), FlickrSettings::application()).clear();
    SecretStore store(QStringLiteral("Pelicanstone Flickr"));
    // Removal is asynchronous and reports through the same signal as a write. Waiting for it keeps
    // the store alive until it is done and makes sure the next window does not find the old token.
    QSignalSpy removed(&store, &SecretStore::writeFinished);
    store.remove(QStringLiteral("token"));
    QTRY_COMPARE(removed.size(), 1);
}

void TestFlickrUpload::cleanup()
{
    m_server.reset();
}

// "deny" matters where the page is visited. The two failing rows reach the same end by different
// ways: the ticket was turned down, or nobody approved it.
void TestFlickrUpload::login_data()
{
    QTest::addColumn<bool>("visit");
    QTest::addColumn<bool>("deny");
    QTest::newRow("granted") << true << false;
    QTest::newRow("refused on the page") << true << true;
    QTest::newRow("page never visited") << false << false;
}

void TestFlickrUpload::login()
{
    QFETCH(bool, visit);
    QFETCH(bool, deny);
    m_browser.visit = visit;
    // State values are handed over as JSON text, here a bare true or false. Other tests pass a
    // number, a list, an object or a quoted string in the same way.
    QVERIFY(m_server->setState(QStringLiteral("flickr.deny"), deny ? QStringLiteral("true") : QStringLiteral("false")));
    QString prompt;
    // Set up before the window exists, since the window starts its login unasked and then stops at
    // a modal prompt that nobody else would answer.
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok, &prompt);
    CFlickrWidget window;
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    // Either outcome ends the wait, so a login that goes wrong is reported by the comparisons
    // below with its real text and not as a timeout.
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("Welcome")) || status->text().startsWith(QStringLiteral("Error")), 20000);
    QCOMPARE(prompt, QStringLiteral("Press Ok button when you have completed authorization through web browser"));
    QCOMPARE(m_browser.opened.size(), 1);
    QCOMPARE(m_browser.opened.first().scheme(), QStringLiteral("https"));
    QCOMPARE(m_browser.opened.first().path(), QStringLiteral("/flickr/services/auth/"));

    // Two REST calls are expected in every row, the refused ones too: the first fetches the frob,
    // and the login is turned down at the second, not before it.
    const QList<QJsonObject> calls = m_server->requests(QStringLiteral("/flickr/services/rest/"));
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).value(QStringLiteral("query")).toObject().value(QStringLiteral("method")).toArray().first().toString(),
             QStringLiteral("flickr.auth.getFrob"));
    if (visit && !deny) {
        // (A line may follow saying once where the token is kept when no keyring answers.)
        QCOMPARE(status->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Welcome, Юлия Ф."));
        QVERIFY(window.isAuthorized());
        // The two buttons swap roles with the login: once authorized, logging in again is disabled
        // and removing the login becomes possible.
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnAuthorize"))->isEnabled());
        QVERIFY(window.findChild<QPushButton *>(QStringLiteral("btnRemoveAuth"))->isEnabled());
        // The token lives with the secrets, never in the settings store.
        QVERIFY(!settingsText().contains(QStringLiteral("72157-tok")));
        // The settings check above looks for the part "72157-tok" without the ending, so it would
        // also catch a token with another number at its end.
        QCOMPARE(window.client()->token(), QStringLiteral("72157-tok-1"));
        return;
    }
    // The service's reason, and nothing kept.
    QCOMPARE(status->text(), QStringLiteral("Error connecting Flickr!\nInvalid frob"));
    QVERIFY(!window.isAuthorized());
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("btnAuthorize"))->isEnabled());
    // Without a login Upload stays disabled, and no user name is left in the settings that could
    // make a later window look logged in.
    QVERIFY(!window.m_uploadButton->isEnabled());
    QVERIFY(FlickrSettings::value(QStringLiteral("username")).isEmpty());
}

void TestFlickrUpload::longUserNameIsCutWhereItIsRead()
{
    // The name the service gives goes into the status line: a megabyte of it froze the window.
    QVERIFY(m_server->setState(QStringLiteral("flickr.username_padding"), QStringLiteral("1000000")));
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    CFlickrWidget window;
    QTRY_VERIFY_WITH_TIMEOUT(window.isAuthorized() || window.statusText().startsWith(QStringLiteral("Error")), 20000);
    QVERIFY(window.isAuthorized());
    const QString welcome = window.statusText().section(QLatin1Char('\n'), 0, 0);
    // The start shows that the real name survives and the padding follows it, the end that the cut
    // is marked with dots. On failure 400 characters are printed, so that an uncut name does not
    // flood the log.
    QVERIFY2(welcome.startsWith(QStringLiteral("Welcome, Юлия Ф. yyyy")) && welcome.endsWith(QStringLiteral("y...")),
             qPrintable(welcome.left(400)));
    QVERIFY2(welcome.size() < 400, qPrintable(QString::number(welcome.size())));
}

void TestFlickrUpload::withoutABrowserTheLoginAddressIsShown()
{
    // No browser on this desktop: nothing opens the login page. The login ticket is long, and so is the
    // address: it must not push the window's buttons out of sight.
    QVERIFY(m_server->setState(QStringLiteral("flickr.frob_suffix"), QStringLiteral("\"%1\"").arg(QString(400, QLatin1Char('x')))));
    // With no handler for https, Qt turns to the platform itself. The expected text therefore
    // needs a platform on which nothing opens the address.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    CFlickrWidget window;
    window.show();
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    QTRY_VERIFY_WITH_TIMEOUT(status->text().startsWith(QStringLiteral("No web browser could be opened.")), 20000);
    // Put back once the status has been seen, because initTestCase() will not run again and the
    // tests that follow log in through m_browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    // The usual prompt asks the user to confirm what was done in the browser. It makes no sense
    // when none opened, and as a modal box it would also cover the address.
    QVERIFY(!QApplication::activeModalWidget());
    // Every button stays in sight within the window's own size: none is pushed sideways out of it.
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(700, 309));
    // The address stands in the window whole, as text the user can select and copy; no question was asked.
    QUrl address;
    // The helper returns its findings as a list and fills in the address it read from the window.
    // Joined, all of them show up in one failure message.
    const QStringList problems = TestFixtures::loginAddressProblems(&window, QStringLiteral("flickr-no-browser"), &address);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(address.path(), QStringLiteral("/flickr/services/auth/"));
    // Looks for the full run of 400 letters: an address shortened for display would pass as text
    // but could not be used to log in.
    QVERIFY2(address.toString().contains(QString(400, QLatin1Char('x'))), qPrintable(address.toString()));

    // The user opens it elsewhere and approves, then presses Authorize: the window logs in.
    m_browser.open(address);
    auto *authorize = window.findChild<QPushButton *>(QStringLiteral("btnAuthorize"));
    QVERIFY(authorize->isEnabled());
    authorize->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.isAuthorized(), 20000);
    QCOMPARE(status->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("Welcome, Юлия Ф."));
    // The window was shown at the start of the test, so an invisible field here means that the
    // field itself was hidden after the login, not that its parent was never on screen.
    QVERIFY(!window.findChild<QLineEdit *>(QStringLiteral("loginAddress"))->isVisible());
}

// Returns null when the login ends in an error or takes longer than 20 seconds. Callers have to
// check the pointer with QVERIFY before they use it.
std::unique_ptr<CFlickrWidget> TestFlickrUpload::loggedInWindow()
{
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    auto window = std::make_unique<CFlickrWidget>();
    // Logged in once the token is kept, so that later windows find it.
    QSignalSpy kept(window->findChild<SecretStore *>(), &SecretStore::writeFinished);
    // Being authorized is not enough: the token is written asynchronously, and a window destroyed
    // before the write has finished could leave nothing for the next one. An error status ends the
    // wait early.
    if (!QTest::qWaitFor([&] { return (window->isAuthorized() && !kept.isEmpty()) || window->statusText().startsWith(QStringLiteral("Error")); }, 20000))
        return nullptr;
    // The wait also succeeds on an error status, so the login is checked once more before the
    // window is handed out.
    return window->isAuthorized() ? std::move(window) : nullptr;
}

void TestFlickrUpload::storedLoginSendsNothing()
{
    // The returned window is a temporary and is destroyed at the end of this statement. What the
    // next window knows about the login can come from the stored token and settings alone.
    QVERIFY(loggedInWindow());
    // Counts every request so far, to whatever path. The second window must not raise it, not even
    // with a call that checks the token.
    const int before = int(m_server->requests().size());
    CFlickrWidget again;
    QTRY_VERIFY_WITH_TIMEOUT(again.isAuthorized(), 20000);
    // Compared as a whole, while login() takes the first line: the extra line on where the token
    // is kept is said once and must not return here.
    QCOMPARE(again.statusText(), QStringLiteral("Welcome, Юлия Ф."));
    QCOMPARE(int(m_server->requests().size()), before);

    // Removing the login forgets it: the next window starts a new one.
    again.findChild<QPushButton *>(QStringLiteral("btnRemoveAuth"))->click();
    QCOMPARE(again.statusText(), QStringLiteral("Not Authorized"));
    QVERIFY(again.client()->token().isEmpty());
    // With the page left unvisited a new login has to fail. If the third window still found the
    // old token it would be authorized without asking, so the error proves that the removal
    // reached the store.
    m_browser.visit = false;
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    CFlickrWidget third;
    QTRY_VERIFY_WITH_TIMEOUT(third.statusText().startsWith(QStringLiteral("Error")), 20000);
    QVERIFY(!third.isAuthorized());
}

// The spy and the message box closer are set up before the click, so neither the signal nor the
// box can be missed. A failed check in here returns from this helper, not from the calling test,
// and then leaves *message as it was.
void TestFlickrUpload::runUpload(CFlickrWidget &window, QString *message)
{
    QSignalSpy finished(&window, &CFlickrWidget::uploadRunFinished);
    QString text;
    ModalDialogs::closeNextMessageBox(&text, ReplyFaults::callWaitMs());
    window.m_uploadButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, ReplyFaults::callWaitMs());
    // The signal that the run has finished and the closing of the box are two events. The text is
    // waited for separately, so it does not matter which of them comes first.
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
    if (message)
        *message = text;
}

void TestFlickrUpload::uploadsTitlesInAnyScriptWithTheChosenFields()
{
    auto window = loggedInWindow();
    QVERIFY(window);
    SelectedPhotos photos;
    // One name outside ASCII and one with quotes, the two cases that can break the filename in a
    // multipart header. The swapped sizes give the two files different contents.
    photos.add(QStringLiteral("Киото.jpg"), TestFixtures::markerImage(64, 48));
    photos.add(QStringLiteral("harbour \"quoted\".png"), TestFixtures::markerImage(48, 64));
    // The photos were selected after the window was built, so it has to look at the selection
    // again before Upload becomes available.
    window->enableUploadIfImages();
    QVERIFY(window->m_uploadButton->isEnabled());
    window->txtTitle->setText(Summer);
    window->txtTags->setPlainText(QStringLiteral("京都 lato été"));
    // The choices come back below as form fields: private gives is_public 0, the friends box gives
    // is_friend 1 and leaves is_family 0, moderate gives safety_level 2 and hide gives hidden 2.
    // The content type is not touched and arrives as 1.
    window->findChild<QRadioButton *>(QStringLiteral("rdoPrivate"))->setChecked(true);
    window->findChild<QCheckBox *>(QStringLiteral("chkFriends"))->setChecked(true);
    window->findChild<QRadioButton *>(QStringLiteral("rdoModerate"))->setChecked(true);
    window->findChild<QRadioButton *>(QStringLiteral("rdoHide"))->setChecked(true);
    QString message;
    runUpload(*window, &message);
    QCOMPARE(message, QStringLiteral("Upload successful!"));
    QCOMPARE(window->run().acceptedCount(), 2);

    const QList<QJsonObject> uploads = m_server->requests(QStringLiteral("/flickr/services/upload/"), QStringLiteral("POST"));
    QCOMPARE(uploads.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject form = uploads.at(i).value(QStringLiteral("form")).toObject();
        QCOMPARE(form.value(QStringLiteral("title")).toString(), Summer);
        QCOMPARE(form.value(QStringLiteral("tags")).toString(), QStringLiteral("京都 lato été"));
        QCOMPARE(form.value(QStringLiteral("is_public")).toString(), QStringLiteral("0"));
        QCOMPARE(form.value(QStringLiteral("is_friend")).toString(), QStringLiteral("1"));
        QCOMPARE(form.value(QStringLiteral("is_family")).toString(), QStringLiteral("0"));
        QCOMPARE(form.value(QStringLiteral("safety_level")).toString(), QStringLiteral("2"));
        QCOMPARE(form.value(QStringLiteral("content_type")).toString(), QStringLiteral("1"));
        QCOMPARE(form.value(QStringLiteral("hidden")).toString(), QStringLiteral("2"));
        // The description was left empty. It must be missing from the form, not sent as an empty
        // field.
        QVERIFY(!form.contains(QStringLiteral("description")));
        const QJsonObject file = uploads.at(i).value(QStringLiteral("files")).toArray().first().toObject();
        QCOMPARE(file.value(QStringLiteral("field")).toString(), QStringLiteral("photo"));
        // The file's own name, its quotes written %22 as RFC 7578 asks.
        QCOMPARE(file.value(QStringLiteral("filename")).toString(),
                 QFileInfo(photos.path(i)).fileName().replace(QLatin1Char('"'), QStringLiteral("%22")));
        // Equal digests mean that the file arrived byte for byte as it is on disk, and also that
        // the photos were sent in the order they were selected.
        QCOMPARE(file.value(QStringLiteral("sha256")).toString(), sha256(photos.path(i)));
        // Every answer was a signed request the server accepted; the boundary is new each time.
        QVERIFY(uploads.at(i).value(QStringLiteral("error")).isUndefined());
    }
    // The whole header is compared, boundary included. As both types are multipart/form-data, a
    // difference between them lies in the boundary.
    const QString firstType = uploads.at(0).value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")).toString();
    const QString secondType = uploads.at(1).value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")).toString();
    QVERIFY(firstType.startsWith(QStringLiteral("multipart/form-data; boundary=")));
    QVERIFY(firstType != secondType);
}

void TestFlickrUpload::failureInTheMiddleAndRetrySendsOnlyTheRest()
{
    auto window = loggedInWindow();
    QVERIFY(window);
    SelectedPhotos photos;
    for (int i = 0; i < 3; ++i)
        photos.add(QStringLiteral("photo%1.jpg").arg(i), TestFixtures::markerImage(40 + i, 30));
    window->enableUploadIfImages();
    // Uploads are counted from one here: [2] fails the second, which is photo1.jpg because the
    // names start at zero.
    QVERIFY(m_server->setState(QStringLiteral("flickr.fail_uploads"), QStringLiteral("[2]")));
    QString message;
    runUpload(*window, &message);
    QVERIFY2(message.contains(QStringLiteral("2 of 3 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("photo1.jpg: Filetype was not recognised")), qPrintable(message));
    QVERIFY(window->m_uploadButton->isEnabled());

    runUpload(*window, &message);
    QCOMPARE(message, QStringLiteral("Upload successful!"));
    const QList<QJsonObject> uploads = m_server->requests(QStringLiteral("/flickr/services/upload/"), QStringLiteral("POST"));
    // Three uploads in the first run and one in the retry. The entry at index 3 is therefore the
    // retry, and its digest must be that of photo1.jpg.
    QCOMPARE(uploads.size(), 4);
    QCOMPARE(uploads.at(3).value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("sha256")).toString(),
             sha256(photos.path(1)));
    // A finished run starts afresh: the next Upload sends all three again.
    QVERIFY(window->run().complete());
    runUpload(*window, &message);
    // The four uploads so far and three new ones make seven. Had the finished run been kept, its
    // photos would count as sent and the number would stay at four.
    QCOMPARE(m_server->requests(QStringLiteral("/flickr/services/upload/"), QStringLiteral("POST")).size(), 7);
}

void TestFlickrUpload::revokedTokenFailsWithTheServiceReason()
{
    auto window = loggedInWindow();
    QVERIFY(window);
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    window->enableUploadIfImages();
    // An empty object leaves the server without a single valid token, while the window still
    // believes it is logged in. The refusal is met during the upload.
    QVERIFY(m_server->setState(QStringLiteral("flickr.tokens"), QStringLiteral("{}")));
    QString message;
    runUpload(*window, &message);
    QVERIFY2(message.contains(QStringLiteral("a.jpg: Invalid auth token")), qPrintable(message));
    QCOMPARE(window->run().acceptedCount(), 0);
}

void TestFlickrUpload::serverFaultsEndWithAClearMessage_data()
{
    // The fault travels as an int, which needs no metatype registration for the enum. An empty
    // "expected" means that the wording is left open and just the count and the file name are
    // checked.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("500") << int(HttpTestServer::Fault::ServerError) << QStringLiteral("500");
    QTest::newRow("not xml") << int(HttpTestServer::Fault::NotJson) << QStringLiteral("not an RSP file");
    QTest::newRow("cut short") << int(HttpTestServer::Fault::CutShort) << QString();
    // A service that does not answer in time takes the rest of the run with it, in the same message.
    QTest::newRow("hang") << int(HttpTestServer::Fault::Hang) << QStringLiteral("b.jpg: not sent: Flickr stopped answering.");
    QTest::newRow("oversize") << int(HttpTestServer::Fault::Oversize) << QString();
}

void TestFlickrUpload::serverFaultsEndWithAClearMessage()
{
    QFETCH(int, fault);
    QFETCH(QString, expected);
    auto window = loggedInWindow();
    QVERIFY(window);
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    photos.add(QStringLiteral("b.jpg"), TestFixtures::markerImage(30, 40));
    window->enableUploadIfImages();
    // The hanging server ends by the web client's deadline, set from how long this server takes to answer now.
    ReplyFaults::useDeadlineOfAnAnswerFrom(m_server->baseUrl());
    // The fault meets a.jpg and not b.jpg, and the counts below rest on that. In most rows b.jpg
    // still goes through, giving 1 of 2. After a hang the run stops and b.jpg is not tried, giving
    // 0 of 2.
    QVERIFY(m_server->setFault(QStringLiteral("/flickr/services/upload/"), HttpTestServer::Fault(fault), 0, 1));
    QString message;
    runUpload(*window, &message);
    // The environment belongs to the whole process, so a deadline left in place would also apply
    // to the tests that follow.
    qunsetenv("PELICANSTONE_HTTP_TIMEOUT_MS");
    const bool lost = HttpTestServer::Fault(fault) == HttpTestServer::Fault::Hang;
    QVERIFY2(message.contains(lost ? QStringLiteral("0 of 2 photos were uploaded.") : QStringLiteral("1 of 2 photos were uploaded.")),
             qPrintable(message));
    QCOMPARE(window->run().acceptedCount(), lost ? 0 : 1);
    QVERIFY2(message.contains(QStringLiteral("a.jpg: ")), qPrintable(message));
    if (!expected.isEmpty())
        QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY(window->m_uploadButton->isEnabled());
}

void TestFlickrUpload::aRefusedCertificateIsNamedForThePhotosNotSent()
{
    auto window = loggedInWindow();
    QVERIFY(window);
    // The service moves to a server whose certificate is made out to another host: the client refuses it
    // before anything is sent.
    HttpTestServer impostor(HttpTestServer::impostorOf(QStringLiteral("flickr")));
    QVERIFY2(impostor.start(), qPrintable(impostor.errorString()));
    impostor.useForServices();
    // The window's client was built with the first server's addresses and keeps them, so the new
    // ones have to be given to it by hand.
    window->client()->setEndpoints(QtFlickr::configuredEndpoints());
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    photos.add(QStringLiteral("b.jpg"), TestFixtures::markerImage(30, 40));
    window->enableUploadIfImages();
    QString message;
    runUpload(*window, &message);
    QVERIFY2(message.contains(QStringLiteral("0 of 2 photos were uploaded.")), qPrintable(message));
    // The photo never tried names the same cause as the one that met it, not a silent service.
    QVERIFY2(!message.contains(QStringLiteral("stopped answering")), qPrintable(message));
    // Cuts out the reason given for b.jpg: what follows "b.jpg: " up to the end of that line. The
    // certificate has to be named there, not just somewhere in the message.
    const QString notTried = message.section(QStringLiteral("b.jpg: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(notTried.startsWith(QStringLiteral("not sent: ")), qPrintable(message));
    QVERIFY2(notTried.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(message));
    // Nothing passed the refused handshake: the first photo failed plainly, it was not possibly uploaded.
    QVERIFY2(message.contains(QStringLiteral("a.jpg: The secure connection")), qPrintable(message));
    QVERIFY(window->run().possiblyUploadedFiles().isEmpty());
    QVERIFY(impostor.requests(QStringLiteral("/flickr/")).isEmpty());
    // Asked for the upload path alone, because this server did receive the REST calls of the
    // login. The other server must have no request at all.
    QVERIFY(m_server->requests(QStringLiteral("/flickr/services/upload/")).isEmpty());
    QVERIFY(window->m_uploadButton->isEnabled());
}

void TestFlickrUpload::replaceSendsThePhotoIdSigned()
{
    auto window = loggedInWindow();
    QVERIFY(window);
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    photos.add(QStringLiteral("b.jpg"), TestFixtures::markerImage(30, 40));
    window->enableUploadIfImages();
    // This ordinary run leaves two uploads on the server, the number that the last check of this
    // test compares with.
    runUpload(*window);
    QtFlickr *client = window->client();
    QSignalSpy finished(client, &QtFlickr::requestFinished);
    // A photo given with an id goes to the replace address, not the upload one. The second
    // argument asks for the "photoid" element, which is then read from the response. The returned
    // number identifies the call in requestFinished, whose arguments are the id, the response and
    // the error.
    const int id = client->upload({photos.path(1), QStringLiteral("5001"), {}}, {{QStringLiteral("photoid"), QString()}});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().at(0).toInt(), id);
    const QtfError error = finished.first().at(2).value<QtfError>();
    QVERIFY2(error.ok(), qPrintable(error.message));
    QCOMPARE(finished.first().at(1).value<QtfResponse>().elements.value(QStringLiteral("photoid")).text, QStringLiteral("5001"));
    const QList<QJsonObject> replaced = m_server->requests(QStringLiteral("/flickr/services/replace/"));
    QCOMPARE(replaced.size(), 1);
    // The spelling differs by direction: the form sends photo_id, while the answer carries
    // photoid.
    QCOMPARE(replaced.first().value(QStringLiteral("form")).toObject().value(QStringLiteral("photo_id")).toString(), QStringLiteral("5001"));

    // A photo that vanished is not sent at all.
    finished.clear();
    client->upload({photos.folder() + QStringLiteral("/gone.jpg"), QString(), {}}, {});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    // A missing file is reported through the same signal as an answer from the network, so callers
    // have one place to handle both. The upload count stays at the two from the run above.
    QCOMPARE(finished.first().at(2).value<QtfError>().code, int(QtfError::FileError));
    QCOMPARE(m_server->requests(QStringLiteral("/flickr/services/upload/")).size(), 2);
}

void TestFlickrUpload::proxyFromTheSettingsIsUsed_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<int>("fault");
    const int keeps = int(HttpTestProxy::Fault::None);
    // A proxy that closes the connection with every 407 gets the credentials all the same.
    const int closes = int(HttpTestProxy::Fault::Refusal);
    QTest::newRow("accepted") << QStringLiteral("pröxy pass") << true << keeps;
    QTest::newRow("refused") << QStringLiteral("wrong") << false << keeps;
    QTest::newRow("accepted by a proxy that closes on 407") << QStringLiteral("pröxy pass") << true << closes;
    QTest::newRow("refused by a proxy that closes on 407") << QStringLiteral("wrong") << false << closes;
}

// The settings and the password have to be in place before the window is built, because its login
// begins at once and already has to go through the proxy.
void TestFlickrUpload::proxyFromTheSettingsIsUsed()
{
    QFETCH(QString, password);
    QFETCH(bool, passes);
    QFETCH(int, fault);
    HttpTestProxy proxy(QStringLiteral("proxyuser"), QStringLiteral("pröxy pass"));
    QVERIFY2(proxy.start(), qPrintable(proxy.errorString()));
    QVERIFY2(proxy.setFault(HttpTestProxy::Fault(fault)), qPrintable(proxy.errorString()));
    FlickrSettings::setValue(QStringLiteral("ProxyCheck"), QStringLiteral("true"));
    FlickrSettings::setValue(QStringLiteral("Proxy Value"), QStringLiteral("127.0.0.1:%1").arg(proxy.port()));
    FlickrSettings::setValue(QStringLiteral("Proxy Authorization"), QStringLiteral("true"));
    FlickrSettings::setValue(QStringLiteral("Proxy Username"), QStringLiteral("proxyuser"));
    {
        SecretStore store(QStringLiteral("Pelicanstone Flickr"));
        // Waits until the password is really stored. The window reads it through a store of its
        // own, so a write still under way could be missed.
        QSignalSpy written(&store, &SecretStore::writeFinished);
        store.write(QStringLiteral("proxyPassword"), password);
        QTRY_COMPARE(written.size(), 1);
    }
    // The page is not visited, so even a working proxy ends in an error status. Which error it is
    // tells how far the login came.
    m_browser.visit = false;
    // The prompt appears after the frob has been fetched. When the proxy refuses, the login stops
    // before that, and an answer prepared here would wait for a box that does not come.
    if (passes)
        ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    CFlickrWidget window;
    QTRY_VERIFY_WITH_TIMEOUT(window.statusText().startsWith(QStringLiteral("Error")), 20000);
    QVERIFY(!settingsText().contains(password));
    if (passes) {
        // Through the tunnel to the service, which answered the unapproved frob.
        QCOMPARE(window.statusText(), QStringLiteral("Error connecting Flickr!\nInvalid frob"));
        // The proxy's own record names the target, the server's port and the user, which shows
        // that the login did not go around it.
        QVERIFY(proxy.lines().contains(QStringLiteral("TUNNEL 127.0.0.1:%1 proxyuser").arg(m_server->port())));
        return;
    }
    // The proxy had the credentials and turned them down: said as such, not as a proxy out of reach.
    QVERIFY2(window.statusText().contains(QStringLiteral("The proxy refused the user name or password.")),
             qPrintable(window.statusText()));
    QVERIFY(proxy.lines().contains(QStringLiteral("REFUSED credentials")));
    QVERIFY(m_server->requests(QStringLiteral("/flickr/")).isEmpty());
}

void TestFlickrUpload::settingsPageWritesTheStore()
{
    m_browser.visit = false;
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    CFlickrWidget window;
    QTRY_VERIFY_WITH_TIMEOUT(window.statusText().startsWith(QStringLiteral("Error")), 20000);
    window.settingsAction();
    // init() emptied the settings, so these values were written by the window as its defaults, not
    // left over from before.
    QCOMPARE(FlickrSettings::value(QStringLiteral("maintainHistory")), QStringLiteral("true"));
    QCOMPARE(FlickrSettings::value(QStringLiteral("Upload image size")), QStringLiteral("Original"));
    QCOMPARE(FlickrSettings::value(QStringLiteral("ProxyCheck")), QStringLiteral("false"));

    // The page is its own window: find its controls there.
    QWidget *page = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowTitle() == QStringLiteral("Flickr settings"))
            page = top;
    }
    QVERIFY(page);
    page->findChild<QRadioButton *>(QStringLiteral("rdoPredefinedSize"))->setChecked(true);
    page->findChild<QRadioButton *>(QStringLiteral("rdoCustom"))->setChecked(true);
    page->findChild<QLineEdit *>(QStringLiteral("txtWidth"))->setText(QStringLiteral("1200"));
    page->findChild<QLineEdit *>(QStringLiteral("txtHeight"))->setText(QStringLiteral("900"));
    page->findChild<QCheckBox *>(QStringLiteral("chkUseProxy"))->setChecked(true);
    page->findChild<QLineEdit *>(QStringLiteral("txtProxyPort"))->setText(QStringLiteral("3128"));
    page->findChild<QCheckBox *>(QStringLiteral("chkProxyAuthorization"))->setChecked(true);
    page->findChild<QLineEdit *>(QStringLiteral("txtProxyUser"))->setText(QStringLiteral("me"));
    page->findChild<QLineEdit *>(QStringLiteral("txtProxyPassword"))->setText(QStringLiteral("s3cret-proxy"));
    // Saving asks for confirmation in a message box, so each call of saveSettings() below needs
    // its own answer prepared first.
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    window.saveSettings();
    // The custom size is stored as "4", and width and height go into keys of their own.
    QCOMPARE(FlickrSettings::value(QStringLiteral("Predefined size")), QStringLiteral("4"));
    QCOMPARE(FlickrSettings::value(QStringLiteral("PredefinedSize Width")), QStringLiteral("1200"));
    QCOMPARE(FlickrSettings::value(QStringLiteral("PredefinedSize Height")), QStringLiteral("900"));
    QCOMPARE(FlickrSettings::value(QStringLiteral("Proxy Username")), QStringLiteral("me"));
    // Only the port was typed in, so the host in front of the colon is left open here.
    QVERIFY(FlickrSettings::value(QStringLiteral("Proxy Value")).endsWith(QStringLiteral(":3128")));
    // The client takes the proxy over on saving, without a new window. The password reaches it
    // while staying out of the settings file.
    QCOMPARE(window.client()->proxy().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(window.client()->proxy().password(), QStringLiteral("s3cret-proxy"));
    QVERIFY(!settingsText().contains(QStringLiteral("s3cret-proxy")));

    QCOMPARE(FlickrSettings::value(QStringLiteral("ProxyCheck")), QStringLiteral("true"));
    // Cancel changes nothing; without a proxy every proxy key but "ProxyCheck" goes.
    page->findChild<QCheckBox *>(QStringLiteral("chkUseProxy"))->setChecked(false);
    ModalDialogs::answerNextMessageBox(QMessageBox::Cancel);
    window.saveSettings();
    QCOMPARE(FlickrSettings::value(QStringLiteral("ProxyCheck")), QStringLiteral("true"));
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    window.saveSettings();
    QCOMPARE(FlickrSettings::value(QStringLiteral("ProxyCheck")), QStringLiteral("false"));
    QVERIFY(FlickrSettings::value(QStringLiteral("Proxy Value")).isEmpty());
    QVERIFY(FlickrSettings::value(QStringLiteral("Proxy Username")).isEmpty());
    // DefaultProxy means that the client has no proxy of its own any more and follows the one of
    // the application.
    QCOMPARE(window.client()->proxy().type(), QNetworkProxy::DefaultProxy);
}

// Each button fits across the window, its text whole, in both sizes; PELICANSTONE_SCREENSHOT_DIR keeps the pictures to look at.
void TestFlickrUpload::moreDetailsShowsEveryChoice()
{
    m_browser.visit = false;
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok);
    CFlickrWidget window;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.statusText().startsWith(QStringLiteral("Error")), 20000);
    auto *more = window.findChild<QPushButton *>(QStringLiteral("btnMore"));
    const QString folder = qEnvironmentVariable("PELICANSTONE_SCREENSHOT_DIR");
    // The click at the end of each pass switches the view: the first pass sees the short form, the
    // second the long one, and the second click leads back to the short form that is checked after
    // the loop.
    for (const QString &state : {QStringLiteral("less"), QStringLiteral("more")}) {
        QCoreApplication::processEvents();
        for (QWidget *control : window.findChildren<QWidget *>()) {
            // QAbstractButton covers radio buttons and check boxes as well as push buttons. Hidden
            // controls are skipped, since their geometry says nothing about what the user sees.
            if (!control->isVisible() || qobject_cast<QAbstractButton *>(control) == nullptr)
                continue;
            const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
            // The page scrolls up and down, never sideways.
            QVERIFY2(inWindow.left() >= 0 && inWindow.right() < window.width(), qPrintable(control->objectName() + QLatin1Char(' ') + state));
            // The size hint is the width the style needs for the whole text, so a narrower control
            // would show it cut.
            QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(control->objectName() + QStringLiteral(" is narrower than its text")));
        }
        // Upload is in sight below the details, not scrolled away under them.
        auto *upload = window.findChild<QPushButton *>(QStringLiteral("btnUpload"));
        const QRect uploadInWindow(upload->mapTo(&window, QPoint(0, 0)), upload->size());
        QVERIFY2(window.rect().contains(uploadInWindow), qPrintable(state));
        if (!folder.isEmpty())
            window.grab().save(folder + QStringLiteral("/flickr-") + state + QStringLiteral(".png"));
        more->click();
    }
    QCOMPARE(more->text(), QStringLiteral("More Details..."));
    // The same size as before the details were opened, so going there and back leaves the window
    // as it was.
    QCOMPARE(window.size(), QSize(700, 309));
}

// The window (and its client) can be deleted while a request hangs: nothing reports to it afterwards.
void TestFlickrUpload::windowGoesAwayDuringARequest()
{
    // The fault lies on the REST address, so the very first call of the login hangs. The prompt is
    // not reached and needs no answer.
    QVERIFY(m_server->setFault(QStringLiteral("/flickr/services/rest/"), HttpTestServer::Fault::Hang));
    auto window = std::make_unique<CFlickrWidget>();
    // Waits until the server has the request, so the window is deleted with a call really under
    // way. The pending count confirms the same from the client's side.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests(QStringLiteral("/flickr/services/rest/")).size(), 1, 20000);
    QCOMPARE(window->client()->pendingCount(), 1);
    window.reset();
    // Runs the event loop for a moment after the deletion. A late reply or timer still aimed at
    // the deleted objects would be delivered here, within this test.
    QTest::qWait(50);
}

int main(int argc, char **argv)
{
    // A QApplication and not a QCoreApplication, because the tests build widgets. It has to exist
    // before the first of them.
    QApplication app(argc, argv);
    TestFlickrUpload test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_flickr_upload.moc"
