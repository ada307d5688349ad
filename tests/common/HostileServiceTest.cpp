/*
 * Runs the Facebook, Flickr and Twitpic windows against a local server told to misbehave, and
 * checks what the user reads, how many photos count as uploaded and what the server received.
 * init() gives each test a new server; a test then sets the fault, lets one of the run functions
 * drive a window, and compares the Outcome it returns with the server's list of requests. The
 * uploads share runUploadRounds(), which keeps one window open over several presses of Upload, so
 * a later press meets what the earlier one left. The functions that add columns must agree in
 * names and types with the tests that fetch them.
 */
#include "HostileServiceTest.h"

#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFlickrWidget.h"
#include "publish/Ctwitter.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/SecretStore.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace TestFixtures;
using Fault = HttpTestServer::Fault;

// Runs once, before any window is made. The environment variable replaces the program's own
// network timeout, so a server that stays silent does not hold a test up for long.
void HostileServiceTest::initTestCase()
{
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(DeadlineMs));
    // Web addresses that a window opens come to this object instead of a browser. The slot is
    // given as text, so the compiler does not notice when it is renamed.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openInBrowser");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openInBrowser");
}

// The handlers belong to the whole application and point at this object, so they are taken back
// before it goes.
void HostileServiceTest::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

// Qt runs this before each test and each data row. A new server starts with an empty list of
// requests, which the tests rely on when they count POSTs.
void HostileServiceTest::init()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("facebook"), QStringLiteral("flickr"), QStringLiteral("twitpic")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_server->useForServices();
    // m_opened must be empty for the check that nothing was opened. A name in m_newAlbum sends
    // runUploadRounds() down the new-album path, so a test sets it after this point.
    m_opened.clear();
    m_newAlbum.clear();
}

// Runs after a failed test too, so no server outlives the row it was set up for.
void HostileServiceTest::cleanup()
{
    m_server.reset();
}

// True means that the store reported the end of the write in time; what the report says is not
// looked at.
bool HostileServiceTest::writeSecret(const QString &service, const QString &key, const QString &value)
{
    SecretStore store(service);
    QSignalSpy written(&store, &SecretStore::writeFinished);
    store.write(key, value);
    // wait() sees only signals that come after it starts. The second check covers a write that
    // finished inside write() itself, at the price of waiting out the whole Bound.
    return written.wait(Bound) || !written.isEmpty();
}

// Each picture is one pixel wider than the one before, 61 x 40 and then 62 x 40, so no two photos
// have the same content.
HostileServiceTest::Outcome HostileServiceTest::runFacebookUpload(int photoCount)
{
    SelectedPhotos photos;
    for (int i = 1; i <= photoCount; ++i)
        photos.add(QStringLiteral("fb%1.jpg").arg(i), markerImage(60 + i, 40));
    // value(0) gives a default Outcome when the list is empty, which happens when the window did
    // not become ready.
    return runUploadRounds(QStringLiteral("facebook"), 1).value(0);
}

// accepted is the number of files the dialog announced, or -1 when the import did not finish
// within Bound. When the album list fails, the function returns early with the dialog's message
// and leaves accepted at its initial value.
HostileServiceTest::Outcome HostileServiceTest::runFacebookImport()
{
    Outcome outcome;
    // Stored before the dialog is made, so that it finds a login already there.
    FacebookSession::getInstance()->storeToken(FacebookToken);
    CFacebookImportWidget dialog;
    QSignalSpy announced(&dialog, &CFacebookImportWidget::notifyFacebookImport);
    QSignalSpy finished(&dialog, &CFacebookImportWidget::importFinished);
    dialog.show();
    // The wait below ends on success or on this text, so a failed list need not use up the whole
    // Bound. The wording must match the dialog's.
    const QString listFailed = QStringLiteral("The album list could not be read");
    (void)QTest::qWaitFor([&] { return dialog.btnImport->isEnabled() || dialog.statusText().startsWith(listFailed); }, Bound);
    if (!dialog.btnImport->isEnabled()) {
        outcome.message = dialog.statusText();
        return outcome;
    }
    dialog.cmbAlbum->setCurrentIndex(0);
    // Both the click and the wait run inside, because a message box may open at any time until the
    // import ends and would block the test if nobody closed it.
    outcome.boxes = ModalDialogs::closeModalsDuring([&] {
        dialog.btnImport->click();
        (void)QTest::qWaitFor([&] { return !finished.isEmpty(); }, Bound);
    });
    outcome.message = dialog.statusText();
    // A finished import without an announcement saved nothing and gives 0, which stays distinct
    // from the -1 of one that did not end.
    if (!finished.isEmpty())
        outcome.saved = announced.isEmpty() ? QStringList() : announced.first().first().toStringList();
    outcome.accepted = finished.isEmpty() ? -1 : int(outcome.saved.size());
    return outcome;
}

// accepted is 1 for an authorized window and 0 otherwise.
HostileServiceTest::Outcome HostileServiceTest::runFlickrLogin()
{
    Outcome outcome;
    // No stored login: opening the window asks for a frob at once.
    if (!writeSecret(QStringLiteral("Pelicanstone Flickr"), QStringLiteral("token"), QString()))
        return outcome;
    // The window is built inside the call, since its constructor already starts the login and may
    // bring up a box. Its state is copied out before the lambda ends and destroys it.
    outcome.boxes = ModalDialogs::closeModalsDuring([&] {
        CFlickrWidget window;
        (void)QTest::qWaitFor([&] { return window.statusText().startsWith(QStringLiteral("Error")); }, Bound);
        outcome.message = window.statusText();
        outcome.accepted = window.isAuthorized() ? 1 : 0;
    });
    return outcome;
}

// The photos must stay selected until the run is over, so they live in this function and not in
// the shared one. Their widths start at 51.
HostileServiceTest::Outcome HostileServiceTest::runFlickrUpload(int photoCount)
{
    SelectedPhotos photos;
    for (int i = 1; i <= photoCount; ++i)
        photos.add(QStringLiteral("fl%1.jpg").arg(i), markerImage(50 + i, 40));
    return runUploadRounds(QStringLiteral("flickr"), 1).value(0);
}

// The widths start at 41 here, and as in the other uploads each photo differs from the next.
HostileServiceTest::Outcome HostileServiceTest::runTwitpicUpload(int photoCount)
{
    SelectedPhotos photos;
    for (int i = 1; i <= photoCount; ++i)
        photos.add(QStringLiteral("tw%1.jpg").arg(i), markerImage(40 + i, 30));
    return runUploadRounds(QStringLiteral("twitpic"), 1).value(0);
}

// Gives one Outcome for each press of Upload, or an empty list when the window did not become
// ready. Each branch stores the login first, then opens the window, waits until it can upload and
// hands its button, signal and counters to the shared loop.
QList<HostileServiceTest::Outcome> HostileServiceTest::runUploadRounds(const QString &service, int rounds)
{
    QList<Outcome> outcomes;
    // The windows have different types, so what differs comes in as callables: the press, the
    // sender with its signal, the text to report and the count of photos taken.
    const auto round = [&](auto &&press, auto &&finishedSignal, auto &&status, auto &&accepted) {
        for (int i = 0; i < rounds; ++i) {
            Outcome outcome;
            // A new spy for each round, otherwise the signal of the first press would end the wait
            // of the second at once.
            QSignalSpy finished(finishedSignal.first, finishedSignal.second);
            outcome.boxes = ModalDialogs::closeModalsDuring([&] {
                press();
                (void)QTest::qWaitFor([&] { return !finished.isEmpty(); }, Bound);
            });
            // The boxes are handed over because one of the services reports through them and not
            // through a status line.
            outcome.message = status(outcome.boxes);
            // -1 marks a run that did not finish within Bound, so it cannot be mistaken for one
            // that ended with no photo taken.
            outcome.accepted = finished.isEmpty() ? -1 : accepted();
            outcomes << outcome;
        }
    };
    if (service == QLatin1String("facebook")) {
        FacebookSession::getInstance()->storeToken(FacebookToken);
        CFacebook window;
        window.show();
        // The album list comes from the server, and an album has to be there before one can be
        // chosen.
        if (!QTest::qWaitFor([&] { return window.cmbAlbum->count() > 0; }, Bound))
            return outcomes;
        // Without a new name the photos go into the first listed album; with one, the window has
        // to create the album before it uploads.
        if (m_newAlbum.isEmpty()) {
            window.cmbAlbum->setCurrentIndex(0);
        } else {
            window.rdoCreate->click();
            window.txtAlbum->setText(m_newAlbum);
        }
        round([&] { window.btnUpload->click(); }, qMakePair(&window, &CFacebook::uploadFinished),
              [&](const QStringList &) { return window.statusText(); }, [&] { return window.uploadedCount(); });
    } else if (service == QLatin1String("flickr")) {
        // The server has to know the token and the secret store has to hold the same one before
        // the window opens, as the window checks its stored login by itself.
        if (!m_server->setState(QStringLiteral("flickr.tokens"), QStringLiteral("{\"%1\": \"Julia\"}").arg(FlickrToken))
            || !writeSecret(QStringLiteral("Pelicanstone Flickr"), QStringLiteral("token"), FlickrToken))
            return outcomes;
        FlickrSettings::setValue(QStringLiteral("username"), QStringLiteral("Julia"));
        CFlickrWidget window;
        if (!QTest::qWaitFor([&] { return window.isAuthorized(); }, Bound))
            return outcomes;
        window.enableUploadIfImages();
        round([&] { window.m_uploadButton->click(); }, qMakePair(&window, &CFlickrWidget::uploadRunFinished),
              [&](const QStringList &) { return window.statusText(); }, [&] { return window.run().acceptedCount(); });
    } else {
        // The user name lies in the settings and the password in the secret store; both must be
        // there before the window is made and logs in.
        QSettings(QStringLiteral("pelicanstone"), QStringLiteral("Twitter")).setValue(QStringLiteral("Twitter/uname"), TwitpicUser);
        if (!writeSecret(QStringLiteral("Pelicanstone Twitter"), QStringLiteral("pass"), TwitpicPassword))
            return outcomes;
        Ctwitter window;
        if (!QTest::qWaitFor([&] { return window.isLoggedIn(); }, Bound))
            return outcomes;
        // The texts of the boxes, joined by line breaks, serve as the message here, so the tests
        // can search it like a status line.
        round([&] { window.btnUpload->click(); }, qMakePair(&window, &Ctwitter::uploadRunFinished),
              [&](const QStringList &boxes) { return boxes.join(QLatin1Char('\n')); },
              [&] { return window.run().acceptedCount(); });
    }
    return outcomes;
}

// Each row must give its values in this order. The fault travels as an int and is cast back by
// everyFaultEndsClearly().
void HostileServiceTest::addFaultColumns()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("argument");
    // How many requests to the path are answered normally before the fault begins.
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("stateKey");
    QTest::addColumn<QString>("stateValue");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("accepted");
}

// The fault and the state are set before any window opens, since some windows talk to the server
// as soon as they are made.
void HostileServiceTest::everyFaultEndsClearly()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(int, fault);
    QFETCH(QString, argument);
    QFETCH(int, skip);
    QFETCH(QString, stateKey);
    QFETCH(QString, stateValue);
    QFETCH(int, photos);
    QFETCH(QString, words);
    QFETCH(int, accepted);

    // A row may leave the fault at None and upset the service through its state alone.
    if (fault != int(Fault::None))
        QVERIFY(m_server->setFault(path, Fault(fault), skip, -1, argument));
    if (!stateKey.isEmpty())
        QVERIFY(m_server->setState(stateKey, stateValue));

    Outcome outcome;
    // "import" and "flickr login" name other ways into the same services. Any name not listed runs
    // the Twitpic upload, so a misspelled row tests the wrong window.
    if (service == QLatin1String("facebook"))
        outcome = runFacebookUpload(photos);
    else if (service == QLatin1String("import"))
        outcome = runFacebookImport();
    else if (service == QLatin1String("flickr login"))
        outcome = runFlickrLogin();
    else if (service == QLatin1String("flickr"))
        outcome = runFlickrUpload(photos);
    else
        outcome = runTwitpicUpload(photos);

    QVERIFY2(outcome.message.contains(words), qPrintable(outcome.message));
    // What the number means depends on the run: photos taken, files saved, or 0 and 1 for a login.
    // -1 stands for a run that did not end.
    QCOMPARE(outcome.accepted, accepted);
    // No photo went twice, whatever the fault.
    if (photos > 0)
        QVERIFY(m_server->requests(path, QStringLiteral("POST")).size() <= photos);
    // After a failure no window offers the service's home page as if it had worked, nor opens anything.
    for (const QString &box : std::as_const(outcome.boxes))
        QVERIFY2(!box.contains(QStringLiteral("homepage")), qPrintable(box));
    QVERIFY(m_opened.isEmpty());
    // No secret in a message, and nothing sent outside the services' own folders.
    QVERIFY(!outcome.message.contains(FacebookToken.left(10)));
    QVERIFY(!outcome.message.contains(TwitpicPassword));
    for (const QJsonObject &request : m_server->requests()) {
        const QString sent = request.value(QStringLiteral("path")).toString();
        QVERIFY2(sent.startsWith(QStringLiteral("/facebook/")) || sent.startsWith(QStringLiteral("/flickr/"))
                     || sent.startsWith(QStringLiteral("/twitpic/")),
                 qPrintable(sent));
    }
}

// shownAs is the text expected right before "Refused: ". turned is added to the fault's argument,
// so ":bidi" makes "xml:1000000:bidi" and an empty one leaves it alone.
void HostileServiceTest::addRefusalColumns()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shownAs");
    QTest::addColumn<QString>("turned"); // ":bidi": the reason's text turned around and hidden characters in it
}

// Shows that a reason of a million characters reaches the user short and wrapped, in the message
// and in each box.
void HostileServiceTest::longRefusalIsCut()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, shownAs);
    QFETCH(QString, turned);
    // The <err msg> of a megabyte: whole in the status line and a message box, it froze the window for many
    // seconds while the text was laid out. Turned around, the words after it read backwards: the shown text
    // keeps no such character.
    QVERIFY(m_server->setFault(path, Fault::FailText, 0, 1, QStringLiteral("xml:1000000") + turned));
    // One photo is enough for the uploads; the login needs none, as its refusal comes before any
    // photo is sent.
    const Outcome outcome = service == QLatin1String("flickr login") ? runFlickrLogin()
                          : service == QLatin1String("flickr")       ? runFlickrUpload(1)
                                                                     : runTwitpicUpload(1);
    // Cut, and the word of a megabyte broken so it wraps in the box.
    const QString x60(60, QLatin1Char('x'));
    // Sixty x, a blank and sixty more must appear, which proves that the word was broken at 60.
    QVERIFY2(outcome.message.contains(shownAs + QStringLiteral("Refused: ") + x60 + QLatin1Char(' ') + x60),
             qPrintable(outcome.message.left(600)));
    // The cut shows as dots right behind an x, and a run of 61 x anywhere would mean that a piece
    // was left unbroken.
    QVERIFY2(outcome.message.contains(QStringLiteral("x...")) && !outcome.message.contains(x60 + QLatin1Char('x')),
             qPrintable(outcome.message.left(600)));
    QVERIFY2(outcome.message.size() < 1000, qPrintable(QString::number(outcome.message.size())));
    // Boxes are measured one by one, because a long text in a box would not show up in the status
    // line's length.
    for (const QString &box : outcome.boxes)
        QVERIFY2(box.size() < 1000, qPrintable(QString::number(box.size())));
}

// retrySends tells which of two endings photoReadOnlyInPart() expects: true when the second press
// sends the photo again, false when it has to leave it.
void HostileServiceTest::addPartReadColumns()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("yes"); // the service's answer to a photo it took
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("retrySends");
}

// Two presses in one window, with the fault on the first request alone. The first must fail
// without calling the photo possibly uploaded, since most of it did not leave; what the second
// does depends on retrySends.
void HostileServiceTest::photoReadOnlyInPart()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(int, fault);
    QFETCH(QString, yes);
    QFETCH(QString, words);
    QFETCH(bool, retrySends);
    // A photo of 5 MB of noise (no compression shrinks it), of which the server reads 64 KB, then resets the
    // connection or says yes: the rest never left, far more than any connection's buffers hold.
    QImage noise(1300, 1300, QImage::Format_RGB888);
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(7);
    // A line has 1300 x 3 = 3900 bytes, which is 975 whole 32-bit numbers with no padding, so the
    // division by 4 leaves no byte unfilled. The picture comes to 5,070,000 bytes.
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.bytesPerLine() / 4);
    SelectedPhotos photos;
    photos.add(name, noise);
    // Guards the premise: in a format that shrinks noise, the file could fit into the connection's
    // buffers and would then count as sent whole.
    QVERIFY(QFileInfo(photos.path(0)).size() > 5000000);
    QVERIFY(m_server->setFault(path, Fault(fault), 0, 1, yes));

    const QList<Outcome> outcomes = runUploadRounds(service, 2);
    QCOMPARE(outcomes.size(), 2);
    const QString first = outcomes.first().message;
    QVERIFY2(first.contains(words), qPrintable(first));
    QVERIFY2(!first.contains(QStringLiteral("possibly uploaded")), qPrintable(first));
    QCOMPARE(outcomes.first().accepted, 0);
    // The list covers both presses and includes the broken request, so a retry shows as two POSTs
    // and none as one.
    const QList<QJsonObject> posts = m_server->requests(path, QStringLiteral("POST"));
    if (!retrySends) {
        // The service holds something under that id: the retry leaves it, and still names it.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(outcomes.last().accepted, 0);
        QVERIFY2(outcomes.last().message.contains(words), qPrintable(outcomes.last().message));
        return;
    }
    // The retry sends it, whole this time.
    QCOMPARE(outcomes.last().accepted, 1);
    QCOMPARE(posts.size(), 2);
    // The received size is compared with the file on disk, so a second upload that was cut short
    // would not pass.
    QCOMPARE(posts.last().value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("size")).toInt(),
             int(QFileInfo(photos.path(0)).size()));
}

// With three photos of which one is lost and sent again, a row has photos 3, resent 1 and accepted
// 3. If the lost one must be left alone, it has resent 0 and accepted 2.
void HostileServiceTest::addRetryColumns()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("answer"); // the fault's argument (HttpTestServer::answer() for Fault::Answer)
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("resent");   // photos the second press sends
    QTest::addColumn<int>("accepted"); // photos counted as uploaded after it
    QTest::addColumn<QString>("words"); // in what the second press tells
}

// The first press sends every photo and loses one; the second shows whether the window remembers
// which are done. Rows need at least two photos: the fault passes over the first request, so with
// a single photo it would hit the second press instead.
void HostileServiceTest::uploadPressedAgain()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(int, fault);
    QFETCH(QString, answer);
    QFETCH(int, photos);
    QFETCH(int, resent);
    QFETCH(int, accepted);
    QFETCH(QString, words);
    SelectedPhotos selected;
    for (int i = 1; i <= photos; ++i)
        selected.add(QStringLiteral("p%1.jpg").arg(i), markerImage(40 + i, 30));
    // The first request passes, the second gets the fault and later ones pass again. Of three
    // photos p2.jpg is the one hit.
    QVERIFY(m_server->setFault(path, Fault(fault), 1, 1, answer));

    const QList<Outcome> outcomes = runUploadRounds(service, 2);
    QCOMPARE(outcomes.size(), 2);
    // One lost photo must not stop the others: with three selected, p1 and p3 are counted.
    QCOMPARE(outcomes.first().accepted, photos - 1);
    // Every photo went once in the first press; the second sends only what did not go.
    QCOMPARE(int(m_server->requests(path, QStringLiteral("POST")).size()), photos + resent);
    QCOMPARE(outcomes.last().accepted, accepted);
    QVERIFY2(outcomes.last().message.contains(words), qPrintable(outcomes.last().message));
    // Each photo is on the service once.
    QSet<QString> sent;
    // Requests that met the fault are left out and the others are told apart by the hash of their
    // file. The differing widths make the hashes differ. A photo sent twice adds nothing to the
    // set, so the count of POSTs above is what catches it.
    for (const QJsonObject &post : m_server->requests(path, QStringLiteral("POST"))) {
        if (post.value(QStringLiteral("fault")).toString().isEmpty())
            sent.insert(post.value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("sha256")).toString());
    }
    QCOMPARE(int(sent.size()), accepted);
}

// Adds the columns as well as the rows, so a data function calls it once, for one service. Each
// answer is a complete one with status, type and body, while the caller supplies the bodies that
// depend on the service.
void HostileServiceTest::addUnreadableYesRows(const char *service, const QString &path, const QStringList &yesesWithoutId)
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("answer"); // HttpTestServer::answer(): a 2xx the client cannot read as a confirmation
    const QString busyPage = HttpTestServer::answer(
        200, QStringLiteral("text/html"), "<html><head><title>Service busy</title></head><body>Please try later.</body></html>");
    // The service's yes, gzip-compressed without saying so.
    const QString gzipped = HttpTestServer::answer(
        200, QStringLiteral("application/json"),
        QByteArray::fromHex("1f8b0800000000000203ab56ca4c51b252503231323152aa050044d471360e000000"));
    // The service is part of each row's name, so a failure report tells which window it came from.
    QTest::addRow("%s, busy page", service) << QString::fromLatin1(service) << path << busyPage;
    QTest::addRow("%s, gzip bytes", service) << QString::fromLatin1(service) << path << gzipped;
    // The rows are numbered from 1, so "yes without an id 1" is the list's first entry.
    for (qsizetype i = 0; i < yesesWithoutId.size(); ++i)
        QTest::addRow("%s, yes without an id %d", service, int(i + 1)) << QString::fromLatin1(service) << path
                                                                        << yesesWithoutId.at(i);
    // The service acted and points at the result (303), or asks for the request again elsewhere (307): the
    // photo may be there, and the request is not sent again behind the user's back.
    QTest::addRow("%s, 303 See Other", service) << QString::fromLatin1(service) << path
                                                << HttpTestServer::answer(303, QStringLiteral("text/html"), QByteArray());
    QTest::addRow("%s, 307", service) << QString::fromLatin1(service) << path
                                      << HttpTestServer::answer(307, QStringLiteral("text/html"), QByteArray());
    // An error status without the service's own words, once the whole photo went out: a front server's page
    // says nothing of what the service behind it kept.
    QTest::addRow("%s, 500 without the service's words", service)
        << QString::fromLatin1(service) << path
        << HttpTestServer::answer(500, QStringLiteral("text/html"), "<html><body>Internal Server Error</body></html>");
    // 413 says that the request was too large, yet with no word from the service it is treated
    // like the 500: undecided, and not sent again.
    QTest::addRow("%s, 413 without the service's words", service)
        << QString::fromLatin1(service) << path << HttpTestServer::answer(413, QStringLiteral("text/plain"), "Too large");
}

// Covers the case between success and failure. A wrong "Not uploaded" would lead the user to send
// the photo twice, and a silent success would hide that it may be missing.
void HostileServiceTest::unreadableYesIsNeverSentAgain()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, answer);
    // The service said yes to the second photo's whole request, in words the client cannot read: it may hold
    // the photo, so the photo is named as possibly uploaded and Upload pressed again sends nothing.
    SelectedPhotos selected;
    for (int i = 1; i <= 2; ++i)
        selected.add(QStringLiteral("p%1.jpg").arg(i), markerImage(40 + i, 30));
    // p1.jpg is taken normally and p2.jpg gets the answer. The fault is used up after that, so a
    // wrong second sending would be accepted and show in the counts.
    QVERIFY(m_server->setFault(path, HttpTestServer::Fault::Answer, 1, 1, answer));

    const QList<Outcome> outcomes = runUploadRounds(service, 2);
    QCOMPARE(outcomes.size(), 2);
    const QString possibly = QStringLiteral("p2.jpg: possibly uploaded; it is not sent again.");
    // Both presses must tell the same: one photo taken and p2.jpg still named, so the warning is
    // not lost when Upload is pressed again.
    for (const Outcome &outcome : outcomes) {
        QCOMPARE(outcome.accepted, 1);
        QVERIFY2(outcome.message.contains(possibly), qPrintable(outcome.message));
        QVERIFY2(!outcome.message.contains(QStringLiteral("Not uploaded")), qPrintable(outcome.message));
    }
    // Two POSTs in all, one for each photo from the first press. This also catches a client that
    // follows the redirect or repeats the request by itself on the same path.
    QCOMPARE(int(m_server->requests(path, QStringLiteral("POST")).size()), 2);
}
