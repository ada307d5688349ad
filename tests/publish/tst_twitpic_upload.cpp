// The Twitter window against the local server's twitpic role: credentials from the dialog, photos checked on
// the server side, a refusal in the middle of a run and a retry, withdrawn access, and the server's faults.
#include "ReplyFaults.h"
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/Ctwitter.h"
#include "publish/authdlg.h"
#include "publish/core/SecretStore.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// The server checks these two on each post, as the refusal of a wrong password below shows. The
// space and the letter outside ASCII in the password have to survive both the stores and the
// encoding of the form for a login to work.
const QString User = QStringLiteral("pelican_fan");
const QString Password = QStringLiteral("pa55 wörd");

// Hex text in lower case, the form in which the server reports a received file, so a photo can be
// compared byte for byte through its digest alone.
QString sha256(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}
} // namespace

// Each test function, and each data row, gets a server of its own, so request counts start at
// zero. The stored account is not reset between them: it outlives the window that saved it, which
// is why authorisedWindow() first removes what an earlier test left.
class TestTwitpicUpload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void credentialsAreKeptAndPhotosPosted();
    void wrongOrWithdrawnCredentialsAreRefused_data();
    void wrongOrWithdrawnCredentialsAreRefused();
    void refusalInTheMiddleAndRetrySendsOnlyTheRest();
    void serverFaultsEndWithAClearMessage_data();
    void serverFaultsEndWithAClearMessage();
    void aRefusedCertificateIsNamedForThePhotosNotSent();
    void cancelSaysHowManyWerePosted();

private:
    // Null when the window never reports its stored credentials as loaded, so callers check the
    // result before using it. A window that comes back has only taken the credentials in; whether
    // the server accepts them shows at the first upload.
    std::unique_ptr<Ctwitter> authorisedWindow(const QString &user, const QString &password);
    // Presses Upload, answers the closing box (No to the home page) and returns its text.
    QString runUpload(Ctwitter &window);

    // Held by pointer so that init() can put a new server in place for every test.
    std::unique_ptr<HttpTestServer> m_server;
};

// Qt Test calls this before each test function and each data row. The services are pointed at the
// server only after it has started, and before a test builds its first window.
void TestTwitpicUpload::init()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("twitpic")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_server->useForServices();
}

// Runs after a failed test too. The test's own windows are locals and already gone by then, so
// none outlives the server.
void TestTwitpicUpload::cleanup()
{
    m_server.reset();
}

std::unique_ptr<Ctwitter> TestTwitpicUpload::authorisedWindow(const QString &user, const QString &password)
{
    auto window = std::make_unique<Ctwitter>();
    // The window loads its credentials after construction, so the buttons mean nothing until this
    // signal. wait() only reports a signal that arrives while it waits; the isEmpty() check also
    // accepts one recorded earlier.
    QSignalSpy loaded(window.get(), &Ctwitter::credentialsLoaded);
    if (!loaded.wait(20000) && loaded.isEmpty())
        return nullptr;
    // An enabled btnChangeAccount means an account was found in the stores. Removing it makes
    // btnAuth usable again, as that button is disabled while an account is set.
    if (window->btnChangeAccount->isEnabled())
        window->btnRemoveAuth->click();
    // Set up before the click below, because the dialog is filled in and accepted while click() is
    // still running. Callers rely on this: they look at the buttons as soon as the window is
    // returned.
    ModalDialogs::whenShown("authdlg", [&](QWidget *dialog) {
        auto *d = static_cast<authdlg *>(dialog);
        d->userId->setText(user);
        d->password->setText(password);
        d->findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
    });
    window->btnAuth->click();
    return window;
}

// Gives the closing box's text, "<no end>" when the run does not finish in time, or an empty text
// when no box is seen. The last two fail the callers' comparisons with a readable value instead of
// hanging the test.
QString TestTwitpicUpload::runUpload(Ctwitter &window)
{
    // The spy and the answer to the box are both in place before the click, so neither a run that
    // ends at once nor its box can slip past.
    QSignalSpy finished(&window, &Ctwitter::uploadRunFinished);
    QString text;
    ModalDialogs::answerNextMessageBox(QMessageBox::No, &text, ReplyFaults::callWaitMs());
    window.btnUpload->click();
    if (!finished.wait(ReplyFaults::callWaitMs()) && finished.isEmpty())
        return QStringLiteral("<no end>");
    // The end of the run and the answered box are separate events, and the signal may come first;
    // the text is filled in only when the box has been answered.
    QTest::qWaitFor([&] { return !text.isEmpty(); }, 10000);
    return text;
}

// Follows one login through its whole life: typed into the dialog, split between the two stores,
// used for two photos, then picked up by a second window with no dialog at all.
void TestTwitpicUpload::credentialsAreKeptAndPhotosPosted()
{
    auto window = authorisedWindow(User, Password);
    QVERIFY(window);
    QVERIFY(window->btnUpload->isEnabled());
    QVERIFY(!window->btnAuth->isEnabled());
    // The password goes to the keyring, never into the settings store.
    QSettings settings(QStringLiteral("pelicanstone"), QStringLiteral("Twitter"));
    QCOMPARE(settings.value(QStringLiteral("Twitter/uname")).toString(), User);
    QFile store(settings.fileName());
    QVERIFY(store.open(QIODevice::ReadOnly));
    QVERIFY(!QString::fromUtf8(store.readAll()).contains(Password));

    SelectedPhotos photos;
    // Names outside ASCII and two image formats: the server must report the very file name and the
    // very bytes of each photo.
    photos.add(QStringLiteral("Ночь в порту.jpg"), TestFixtures::markerImage(64, 48));
    photos.add(QStringLiteral("港.png"), TestFixtures::markerImage(48, 64));
    // The box is compared as a whole, so a change to its wording in the window has to be made here
    // as well.
    QCOMPARE(runUpload(*window), QStringLiteral("Upload Sucessfull. \n\n Launch Twitter homepage?"));
    const QList<QJsonObject> posts = m_server->requests(QStringLiteral("/twitpic/api/uploadAndPost"), QStringLiteral("POST"));
    QCOMPARE(posts.size(), 2);
    // The index serves both lists, so this also checks that photos are posted in the order they
    // were added.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(posts.at(i).value(QStringLiteral("form")).toObject().value(QStringLiteral("username")).toString(), User);
        const QJsonObject file = posts.at(i).value(QStringLiteral("files")).toArray().first().toObject();
        QCOMPARE(file.value(QStringLiteral("filename")).toString(), QFileInfo(photos.path(i)).fileName());
        QCOMPARE(file.value(QStringLiteral("sha256")).toString(), sha256(photos.path(i)));
    }

    // A new window logs in from the stores alone.
    Ctwitter again;
    QSignalSpy loaded(&again, &Ctwitter::credentialsLoaded);
    QVERIFY(loaded.wait(20000) || !loaded.isEmpty());
    QVERIFY(again.btnUpload->isEnabled());
    // A single photo takes the place of the two still selected, so this run posts once: 2 + 1
    // gives the 3 requests counted below.
    again.m_singleImagePath = photos.path(1);
    QCOMPARE(runUpload(again), QStringLiteral("Upload Sucessfull. \n\n Launch Twitter homepage?"));
    QCOMPARE(m_server->requests(QStringLiteral("/twitpic/")).size(), 3);
}

// Both rows must end in the same refusal: one password was never right, the other is right but the
// server stops honouring it after the dialog.
void TestTwitpicUpload::wrongOrWithdrawnCredentialsAreRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withdrawn");
    QTest::newRow("wrong password") << QStringLiteral("nope") << false;
    QTest::newRow("withdrawn access") << Password << true;
}

void TestTwitpicUpload::wrongOrWithdrawnCredentialsAreRefused()
{
    QFETCH(QString, password);
    QFETCH(bool, withdrawn);
    auto window = authorisedWindow(User, password);
    QVERIFY(window);
    // Withdrawn only now, when the window already holds the login and offers Upload, so the
    // refusal can come from nowhere but the post itself. The name in the list must equal User.
    if (withdrawn)
        QVERIFY(m_server->setState(QStringLiteral("twitpic.revoked"), QStringLiteral("[\"pelican_fan\"]")));
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    const QString message = runUpload(*window);
    QVERIFY2(message.startsWith(QStringLiteral("Error::")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("a.jpg: Invalid twitter username or password")), qPrintable(message));
    QCOMPARE(window->run().acceptedCount(), 0);
}

// A refusal does not stop the run: the photos after it are still sent, and the window remembers
// which were accepted, so pressing Upload again sends the remaining one.
void TestTwitpicUpload::refusalInTheMiddleAndRetrySendsOnlyTheRest()
{
    auto window = authorisedWindow(User, Password);
    QVERIFY(window);
    SelectedPhotos photos;
    // Widths of 40, 41 and 42 make the three files differ, so the digest at the end tells which
    // photo was sent again.
    for (int i = 0; i < 3; ++i)
        photos.add(QStringLiteral("photo%1.jpg").arg(i), TestFixtures::markerImage(40 + i, 30));
    // Uploads are counted from 1, so 2 is the second post, photo1.jpg. The retry is the fourth
    // post and is therefore accepted.
    QVERIFY(m_server->setState(QStringLiteral("twitpic.fail_uploads"), QStringLiteral("[2]")));
    const QString message = runUpload(*window);
    QVERIFY2(message.contains(QStringLiteral("2 of 3 photos were uploaded.")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("photo1.jpg: Invalid image type")), qPrintable(message));
    QCOMPARE(runUpload(*window), QStringLiteral("Upload Sucessfull. \n\n Launch Twitter homepage?"));
    const QList<QJsonObject> posts = m_server->requests(QStringLiteral("/twitpic/api/uploadAndPost"));
    // Three posts in the first run and one in the retry; a retry that started over would make six.
    QCOMPARE(posts.size(), 4);
    QCOMPARE(posts.last().value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("sha256")).toString(),
             sha256(photos.path(1)));
}

void TestTwitpicUpload::serverFaultsEndWithAClearMessage_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("500") << int(HttpTestServer::Fault::ServerError) << QStringLiteral("500");
    QTest::newRow("not the service's answer") << int(HttpTestServer::Fault::NotJson) << QStringLiteral("not an RSP file");
    // The empty text means that only the common start of the message is checked for this row.
    QTest::newRow("hang") << int(HttpTestServer::Fault::Hang) << QString();
}

void TestTwitpicUpload::serverFaultsEndWithAClearMessage()
{
    QFETCH(int, fault);
    QFETCH(QString, expected);
    auto window = authorisedWindow(User, Password);
    QVERIFY(window);
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    // The hanging server ends by the web client's deadline, set from how long this server takes to answer now.
    ReplyFaults::useDeadlineOfAnAnswerFrom(m_server->baseUrl());
    // The last two numbers are how many matching requests to let through first and how many to
    // fault after that: 0, 1 hits just the next one. The fault is set after the deadline has been
    // measured, while the server still answers normally.
    QVERIFY(m_server->setFault(QStringLiteral("/twitpic/"), HttpTestServer::Fault(fault), 0, 1));
    const QString message = runUpload(*window);
    // The deadline lives in the process environment and would reach later tests. It is cleared
    // before the checks, since a failed check returns from the function at once.
    qunsetenv("PELICANSTONE_HTTP_TIMEOUT_MS");
    QVERIFY2(message.startsWith(QStringLiteral("Error::0 of 1 photos were uploaded.")), qPrintable(message));
    if (!expected.isEmpty())
        QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY(window->btnUpload->isEnabled());
}

void TestTwitpicUpload::aRefusedCertificateIsNamedForThePhotosNotSent()
{
    auto window = authorisedWindow(User, Password);
    QVERIFY(window);
    // A server whose certificate is made out to another host: the client refuses it before anything is sent.
    HttpTestServer impostor(HttpTestServer::impostorOf(QStringLiteral("twitpic")));
    QVERIFY2(impostor.start(), qPrintable(impostor.errorString()));
    // From here uploads go to the impostor, while m_server keeps running unused; init() points the
    // services at a new server for the next test.
    impostor.useForServices();
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.jpg"), TestFixtures::markerImage(40, 30));
    photos.add(QStringLiteral("b.jpg"), TestFixtures::markerImage(30, 40));
    const QString message = runUpload(*window);
    QVERIFY2(message.startsWith(QStringLiteral("Error::0 of 2 photos were uploaded.")), qPrintable(message));
    // The photo never tried names the same cause as the one that met it, not a silent service.
    QVERIFY2(!message.contains(QStringLiteral("stopped answering")), qPrintable(message));
    // Cuts out the reason given for b.jpg alone: the text after its name up to the line end. If
    // b.jpg is not named the result is empty and the check below fails.
    const QString notTried = message.section(QStringLiteral("b.jpg: "), 1).section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(notTried.contains(QStringLiteral("certificate"), Qt::CaseInsensitive), qPrintable(message));
    // The certificate is refused during the TLS handshake, before an HTTP request with the
    // password could be sent.
    QVERIFY(impostor.requests(QStringLiteral("/twitpic/")).isEmpty());
}

void TestTwitpicUpload::cancelSaysHowManyWerePosted()
{
    auto window = authorisedWindow(User, Password);
    QVERIFY(window);
    // Shown so that the check at the end proves Cancel closed it; a window never shown would pass
    // that check anyway.
    window->show();
    SelectedPhotos photos;
    for (int i = 0; i < 3; ++i)
        photos.add(QStringLiteral("photo%1.jpg").arg(i), TestFixtures::markerImage(40 + i, 30));
    // The first photo is posted, the second hangs until the user cancels.
    QVERIFY(m_server->setFault(QStringLiteral("/twitpic/"), HttpTestServer::Fault::Hang, 1, -1));
    window->btnUpload->click();
    // Cancel must wait until the server has counted the second request. Pressed earlier, it could
    // find photo1.jpg not yet sent, and the message would differ.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->requests(QStringLiteral("/twitpic/api/uploadAndPost")).size(), 2, 30000);
    QString text;
    ModalDialogs::closeNextMessageBox(&text);
    window->btnCancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 20000);
    // The second photo reached the server whole: it may have been posted, and the message says so; the third
    // was never tried, and is named.
    QCOMPARE(text, QStringLiteral("Stopped: 1 of 3 photos uploaded to twitpic.\n"
                                  "photo2.jpg: not sent: Stopped.\n"
                                  "photo1.jpg: possibly uploaded; it is not sent again. Stopped."));
    QVERIFY(!window->isVisible());
    // Only the answered photo counts as accepted; the possibly uploaded one does not.
    QCOMPARE(window->run().acceptedCount(), 1);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestTwitpicUpload test;
    // Records where the source lies so that Qt Test can find test data; QTEST_MAIN would do this
    // by itself.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_twitpic_upload.moc"
