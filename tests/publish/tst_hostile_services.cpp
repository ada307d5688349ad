// Every service client against a server that misbehaves: replies nested without end, lists of tens of thousands
// of entries, a document type with an external entity, a body trickled a byte a second, a service that stops
// answering in the middle of a batch, a connection reset once the server has a photo's whole request, ids that
// are no ids, a yes for a photo the server read only the start of, and files that are no photos. Whatever
// comes, the window ends with a clear message within the request deadline, counts only what the service
// confirmed, never posts a photo twice (one that may have arrived is named as possibly uploaded, one confirmed
// before it went whole as possibly incomplete; Upload pressed again sends only what did not go), offers no
// home page after a failure, keeps only real photos and sends nothing outside the service.
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/core/CPhotoImport.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFlickrWidget.h"
#include "publish/Ctwitter.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/SecretStore.h"
#include "render/CPhotoReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace TestFixtures;
using Fault = HttpTestServer::Fault;

namespace {
const QString FacebookToken = QStringLiteral("EAAB-test-token|1-100001");
const QString FlickrToken = QStringLiteral("72157-hostile");
const QString TwitpicUser = QStringLiteral("pelican_fan");
const QString TwitpicPassword = QStringLiteral("pa55 wörd");
// The whole deadline of every request: the faults that hang or trickle end by it, and the largest reply that
// must still arrive (a list of 40000 entries, well under a second on an idle machine) took over 3 s with every
// core busy; this keeps it under a tenth of the deadline there too.
constexpr int DeadlineMs = 8000;
constexpr int Bound = 10 * DeadlineMs + 20000; // only keeps a broken run from hanging; nothing here is timed

// Records the addresses the program hands the system web browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// How one run ended, as the user sees it.
struct Outcome
{
    QString message;      // the window's status or closing message
    QStringList boxes;    // every message box that opened
    int accepted = -1;    // photos the window counts as uploaded or imported
    QStringList saved;    // files an import handed over
};

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG whose header claims 40000 x 40000 pixels (a few dozen bytes; nothing decodes that far).
QByteArray hugePngHeader()
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray crcInput = type + data;
        quint32 crc = 0xffffffffu;
        for (const char byte : std::as_const(crcInput)) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xffffffffu;
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        QByteArray tail(4, '\0');
        qToBigEndian<quint32>(crc, tail.data());
        return out + type + data + tail;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(40000, header.data());
    qToBigEndian<quint32>(40000, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray::fromHex("789c030000000001"))
        + chunk("IEND", QByteArray());
}
} // namespace

class TestHostileServices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data();
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed();
    void longRefusalIsCutWhereItIsRead_data();
    void longRefusalIsCutWhereItIsRead();
    void photoReadOnlyInPartIsNeverAClearUpload_data();
    void photoReadOnlyInPartIsNeverAClearUpload();
    void uploadPressedAgainSendsOnlyWhatDidNotGo_data();
    void uploadPressedAgainSendsOnlyWhatDidNotGo();
    void yesTheClientCannotReadIsNeverSentAgain_data();
    void yesTheClientCannotReadIsNeverSentAgain();
    void importKeepsOnlyRealPhotos();
    void importEndsWhenThePhotoHostStopsAnswering();
    void albumListFetchHasStop();
    void escapeStopsTheAlbumListFetch();
    void albumNameIsCutAndTurnsNoTextAround_data();
    void albumNameIsCutAndTurnsNoTextAround();

private:
    Outcome runFacebookUpload(int photoCount);
    Outcome runFacebookImport();
    Outcome runFlickrLogin();
    Outcome runFlickrUpload(int photoCount);
    Outcome runTwitpicUpload(int photoCount);
    // Uploads the selected photos with the service's window, `rounds` times in the same window (a retry after
    // the first); the outcome of every round.
    QList<Outcome> runUploadRounds(const QString &service, int rounds);
    bool writeSecret(const QString &service, const QString &key, const QString &value);

    std::unique_ptr<HttpTestServer> m_server;
    Browser m_browser;
};

void TestHostileServices::initTestCase()
{
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(DeadlineMs));
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
}

void TestHostileServices::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestHostileServices::init()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("facebook"), QStringLiteral("flickr"), QStringLiteral("twitpic")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_server->useForServices();
    m_browser.opened.clear();
}

void TestHostileServices::cleanup()
{
    m_server.reset();
}

bool TestHostileServices::writeSecret(const QString &service, const QString &key, const QString &value)
{
    SecretStore store(service);
    QSignalSpy written(&store, &SecretStore::writeFinished);
    store.write(key, value);
    return written.wait(Bound) || !written.isEmpty();
}

Outcome TestHostileServices::runFacebookUpload(int photoCount)
{
    SelectedPhotos photos;
    for (int i = 1; i <= photoCount; ++i)
        photos.add(QStringLiteral("fb%1.jpg").arg(i), markerImage(60 + i, 40));
    return runUploadRounds(QStringLiteral("facebook"), 1).value(0);
}

Outcome TestHostileServices::runFacebookImport()
{
    Outcome outcome;
    FacebookSession::getInstance()->storeToken(FacebookToken);
    CFacebookImportWidget dialog;
    QSignalSpy announced(&dialog, &CFacebookImportWidget::notifyFacebookImport);
    QSignalSpy finished(&dialog, &CFacebookImportWidget::importFinished);
    dialog.show();
    const QString listFailed = QStringLiteral("The album list could not be read");
    (void)QTest::qWaitFor([&] { return dialog.btnImport->isEnabled() || dialog.statusText().startsWith(listFailed); }, Bound);
    if (!dialog.btnImport->isEnabled()) {
        outcome.message = dialog.statusText();
        return outcome;
    }
    dialog.cmbAlbum->setCurrentIndex(0);
    outcome.boxes = ModalDialogs::closeModalsDuring([&] {
        dialog.btnImport->click();
        (void)QTest::qWaitFor([&] { return !finished.isEmpty(); }, Bound);
    });
    outcome.message = dialog.statusText();
    if (!finished.isEmpty())
        outcome.saved = announced.isEmpty() ? QStringList() : announced.first().first().toStringList();
    outcome.accepted = finished.isEmpty() ? -1 : int(outcome.saved.size());
    return outcome;
}

Outcome TestHostileServices::runFlickrLogin()
{
    Outcome outcome;
    // No stored login: opening the window asks for a frob at once.
    if (!writeSecret(QStringLiteral("Pelicanstone Flickr"), QStringLiteral("token"), QString()))
        return outcome;
    outcome.boxes = ModalDialogs::closeModalsDuring([&] {
        CFlickrWidget window;
        (void)QTest::qWaitFor([&] { return window.statusText().startsWith(QStringLiteral("Error")); }, Bound);
        outcome.message = window.statusText();
        outcome.accepted = window.isAuthorized() ? 1 : 0;
    });
    return outcome;
}

Outcome TestHostileServices::runFlickrUpload(int photoCount)
{
    SelectedPhotos photos;
    for (int i = 1; i <= photoCount; ++i)
        photos.add(QStringLiteral("fl%1.jpg").arg(i), markerImage(50 + i, 40));
    return runUploadRounds(QStringLiteral("flickr"), 1).value(0);
}

Outcome TestHostileServices::runTwitpicUpload(int photoCount)
{
    SelectedPhotos photos;
    for (int i = 1; i <= photoCount; ++i)
        photos.add(QStringLiteral("tw%1.jpg").arg(i), markerImage(40 + i, 30));
    return runUploadRounds(QStringLiteral("twitpic"), 1).value(0);
}

void TestHostileServices::everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("stateKey");
    QTest::addColumn<QString>("stateValue");
    QTest::addColumn<int>("photos");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("accepted");

    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
    const QString flickrRest = QStringLiteral("/flickr/services/rest/");
    const QString flickrUpload = QStringLiteral("/flickr/services/upload/");
    const QString twitpic = QStringLiteral("/twitpic/api/uploadAndPost");
    const QString none;
    const int F = int(Fault::None);
    const auto possibly = [](const char *name) {
        return QLatin1String(name) + QStringLiteral(": possibly uploaded; it is not sent again.");
    };

    QTest::newRow("facebook stops answering after the first photo")
        << "facebook" << fbPhotos << int(Fault::Hang) << none << 1 << none << none << 3
        << "Facebook stopped answering: 1 of 3 photos uploaded." << 1;
    // The second photo goes over the connection the first one left open.
    QTest::newRow("facebook reset after the request") << "facebook" << fbPhotos << int(Fault::Drop) << none << 1 << none
                                                      << none << 2 << possibly("fb2.jpg") << 1;
    QTest::newRow("facebook trickles") << "facebook" << fbPhotos << int(Fault::Trickle) << "1" << 0 << none << none << 1
                                       << "did not answer in time" << 0;
    QTest::newRow("facebook answers id -1") << "facebook" << fbPhotos << F << none << 0 << "facebook.reply_id" << "\"-1\""
                                            << 2 << "Facebook did not confirm the photo." << 0;
    QTest::newRow("facebook album id climbs out") << "facebook" << fbPhotos << F << none << 0 << "facebook.albums"
                                                  << R"([{"id": "../../../evil", "name": "Evil"}])" << 1
                                                  << "no such album" << 0;
    QTest::newRow("facebook album id is a dot segment") << "facebook" << fbPhotos << F << none << 0 << "facebook.albums"
                                                        << R"([{"id": "..", "name": "Up"}])" << 1
                                                        << "an id that is no id" << 0;

    QTest::newRow("import of 40000 photos on no allowed host")
        << "import" << fbPhotos << int(Fault::Entries) << "40000" << 0 << none << none << 0
        << "0 of 40000 photos downloaded." << 0;
    QTest::newRow("import of a photo list nested 100000 deep")
        << "import" << fbPhotos << int(Fault::Nest) << "json:100000" << 0 << none << none << 0 << "no JSON object" << 0;
    QTest::newRow("import list trickles") << "import" << fbPhotos << int(Fault::Trickle) << "1" << 0 << none << none << 0
                                          << "did not answer in time" << 0;
    QTest::newRow("album list trickles") << "import" << QStringLiteral("/facebook/graph/me/albums") << int(Fault::Trickle)
                                         << "1" << 0 << none << none << 0
                                         << "The album list could not be read: The server 127.0.0.1 did not answer in time." << -1;

    // Header lines without end: the request ends at the head's limit, long before its deadline and before the
    // headers fill the memory.
    const QString endlessHead = QStringLiteral("The reply head of 127.0.0.1 is larger than 64 KB; it was not read.");
    QTest::newRow("album list head without end") << "import" << QStringLiteral("/facebook/graph/me/albums")
                                                 << int(Fault::EndlessHead) << none << 0 << none << none << 0
                                                 << "The album list could not be read: " + endlessHead << -1;
    QTest::newRow("import photo list head without end") << "import" << fbPhotos << int(Fault::EndlessHead) << none << 0
                                                        << none << none << 0 << endlessHead << 0;
    QTest::newRow("flickr frob head without end") << "flickr login" << flickrRest << int(Fault::EndlessHead) << none << 0
                                                  << none << none << 0 << endlessHead << 0;

    QTest::newRow("flickr frob nested 30000 deep") << "flickr login" << flickrRest << int(Fault::Nest) << "frob:30000" << 0
                                                   << none << none << 0 << "\"frob\" holds other elements" << 0;
    QTest::newRow("flickr frob with a document type") << "flickr login" << flickrRest << int(Fault::Doctype) << none << 0
                                                      << none << none << 0 << "document type declaration" << 0;
    QTest::newRow("flickr frob trickles") << "flickr login" << flickrRest << int(Fault::Trickle) << "1" << 0 << none << none
                                          << 0 << "did not answer in time" << 0;
    QTest::newRow("flickr photoid nested 30000 deep") << "flickr" << flickrUpload << int(Fault::Nest) << "photoid:30000" << 0
                                                      << none << none << 1 << "\"photoid\" holds other elements" << 0;
    QTest::newRow("flickr ok without photoid") << "flickr" << flickrUpload << int(Fault::Nest) << "photoid:0" << 0 << none
                                               << none << 2 << "The service did not confirm the photo." << 0;
    QTest::newRow("flickr photoid with a document type") << "flickr" << flickrUpload << int(Fault::Doctype) << none << 0
                                                         << none << none << 1 << "document type declaration" << 0;
    QTest::newRow("flickr reset after the request") << "flickr" << flickrUpload << int(Fault::Drop) << none << 1 << none
                                                    << none << 2 << possibly("fl2.jpg") << 1;
    QTest::newRow("flickr stops answering after the first photo")
        << "flickr" << flickrUpload << int(Fault::Hang) << none << 1 << none << none << 3
        << "fl3.jpg: not sent: Flickr stopped answering." << 1;

    QTest::newRow("twitpic mediaid nested 30000 deep") << "twitpic" << twitpic << int(Fault::Nest) << "mediaid:30000" << 0
                                                       << none << none << 1 << "\"mediaid\" holds other elements" << 0;
    QTest::newRow("twitpic ok without mediaid") << "twitpic" << twitpic << int(Fault::Nest) << "mediaid:0" << 0 << none
                                                << none << 1 << "The service did not confirm the photo." << 0;
    QTest::newRow("twitpic with a document type") << "twitpic" << twitpic << int(Fault::Doctype) << none << 0 << none << none
                                                  << 1 << "document type declaration" << 0;
    QTest::newRow("twitpic trickles") << "twitpic" << twitpic << int(Fault::Trickle) << "1" << 0 << none << none << 1
                                      << "did not answer in time" << 0;
    QTest::newRow("twitpic reset after the request") << "twitpic" << twitpic << int(Fault::Drop) << none << 1 << none
                                                     << none << 2 << possibly("tw2.jpg") << 1;
    QTest::newRow("twitpic stops answering after the first photo")
        << "twitpic" << twitpic << int(Fault::Hang) << none << 1 << none << none << 3
        << "tw3.jpg: not sent: twitpic stopped answering." << 1;
}

void TestHostileServices::everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed()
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

    if (fault != int(Fault::None))
        QVERIFY(m_server->setFault(path, Fault(fault), skip, -1, argument));
    if (!stateKey.isEmpty())
        QVERIFY(m_server->setState(stateKey, stateValue));

    Outcome outcome;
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
    QCOMPARE(outcome.accepted, accepted);
    // No photo went twice, whatever the fault.
    if (photos > 0)
        QVERIFY(m_server->requests(path, QStringLiteral("POST")).size() <= photos);
    // After a failure no window offers the service's home page as if it had worked, nor opens anything.
    for (const QString &box : std::as_const(outcome.boxes))
        QVERIFY2(!box.contains(QStringLiteral("homepage")), qPrintable(box));
    QVERIFY(m_browser.opened.isEmpty());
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

QList<Outcome> TestHostileServices::runUploadRounds(const QString &service, int rounds)
{
    QList<Outcome> outcomes;
    const auto round = [&](auto &&press, auto &&finishedSignal, auto &&status, auto &&accepted) {
        for (int i = 0; i < rounds; ++i) {
            Outcome outcome;
            QSignalSpy finished(finishedSignal.first, finishedSignal.second);
            outcome.boxes = ModalDialogs::closeModalsDuring([&] {
                press();
                (void)QTest::qWaitFor([&] { return !finished.isEmpty(); }, Bound);
            });
            outcome.message = status(outcome.boxes);
            outcome.accepted = finished.isEmpty() ? -1 : accepted();
            outcomes << outcome;
        }
    };
    if (service == QLatin1String("facebook")) {
        FacebookSession::getInstance()->storeToken(FacebookToken);
        CFacebook window;
        window.show();
        if (!QTest::qWaitFor([&] { return window.cmbAlbum->count() > 0; }, Bound))
            return outcomes;
        window.cmbAlbum->setCurrentIndex(0);
        round([&] { window.btnUpload->click(); }, qMakePair(&window, &CFacebook::uploadFinished),
              [&](const QStringList &) { return window.statusText(); }, [&] { return window.uploadedCount(); });
    } else if (service == QLatin1String("flickr")) {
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
        QSettings(QStringLiteral("pelicanstone"), QStringLiteral("Twitter")).setValue(QStringLiteral("Twitter/uname"), TwitpicUser);
        if (!writeSecret(QStringLiteral("Pelicanstone Twitter"), QStringLiteral("pass"), TwitpicPassword))
            return outcomes;
        Ctwitter window;
        if (!QTest::qWaitFor([&] { return window.isLoggedIn(); }, Bound))
            return outcomes;
        round([&] { window.btnUpload->click(); }, qMakePair(&window, &Ctwitter::uploadRunFinished),
              [&](const QStringList &boxes) { return boxes.join(QLatin1Char('\n')); },
              [&] { return window.run().acceptedCount(); });
    }
    return outcomes;
}

void TestHostileServices::longRefusalIsCutWhereItIsRead_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shownAs");
    QTest::addColumn<QString>("turned"); // ":bidi": the reason's text turned around and hidden characters in it
    QTest::newRow("flickr upload") << "flickr" << QStringLiteral("/flickr/services/upload/") << QStringLiteral("fl1.jpg: ")
                                   << QString();
    QTest::newRow("flickr login") << "flickr login" << QStringLiteral("/flickr/services/rest/")
                                  << QStringLiteral("Error connecting Flickr!\n") << QString();
    QTest::newRow("twitpic upload") << "twitpic" << QStringLiteral("/twitpic/api/uploadAndPost") << QStringLiteral("tw1.jpg: ")
                                    << QString();
    QTest::newRow("flickr login, turned around") << "flickr login" << QStringLiteral("/flickr/services/rest/")
                                                 << QStringLiteral("Error connecting Flickr!\n") << QStringLiteral(":bidi");
    QTest::newRow("twitpic upload, turned around") << "twitpic" << QStringLiteral("/twitpic/api/uploadAndPost")
                                                   << QStringLiteral("tw1.jpg: ") << QStringLiteral(":bidi");
}

void TestHostileServices::longRefusalIsCutWhereItIsRead()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, shownAs);
    QFETCH(QString, turned);
    // The <err msg> of a megabyte: whole in the status line and a message box, it froze the window for many
    // seconds while the text was laid out. Turned around, the words after it read backwards: the shown text
    // keeps no such character.
    QVERIFY(m_server->setFault(path, Fault::FailText, 0, 1, QStringLiteral("xml:1000000") + turned));
    const Outcome outcome = service == QLatin1String("flickr login") ? runFlickrLogin()
                          : service == QLatin1String("flickr")       ? runFlickrUpload(1)
                                                                     : runTwitpicUpload(1);
    // Cut, and the word of a megabyte broken so it wraps in the box.
    const QString x60(60, QLatin1Char('x'));
    QVERIFY2(outcome.message.contains(shownAs + QStringLiteral("Refused: ") + x60 + QLatin1Char(' ') + x60),
             qPrintable(outcome.message.left(600)));
    QVERIFY2(outcome.message.contains(QStringLiteral("x...")) && !outcome.message.contains(x60 + QLatin1Char('x')),
             qPrintable(outcome.message.left(600)));
    QVERIFY2(outcome.message.size() < 1000, qPrintable(QString::number(outcome.message.size())));
    for (const QString &box : outcome.boxes)
        QVERIFY2(box.size() < 1000, qPrintable(QString::number(box.size())));
}

void TestHostileServices::photoReadOnlyInPartIsNeverAClearUpload_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("yes"); // the service's answer to a photo it took
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("retrySends");
    const QString reset = QStringLiteral(": The server 127.0.0.1 closed the connection before the whole request was sent.");
    const QString incomplete = QStringLiteral(": possibly incomplete; it is not sent again. The server 127.0.0.1 answered "
                                              "before the whole request was sent");
    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
    const QString flickrUpload = QStringLiteral("/flickr/services/upload/");
    const QString twitpic = QStringLiteral("/twitpic/api/uploadAndPost");
    const int resetFault = int(Fault::ReadPartAndReset);
    const int answerFault = int(Fault::ReadPartAndAnswer);
    QTest::newRow("facebook reset") << "facebook" << fbPhotos << "fb.png" << resetFault << QString() << "fb.png" + reset << true;
    QTest::newRow("flickr reset") << "flickr" << flickrUpload << "fl.png" << resetFault << QString() << "fl.png" + reset << true;
    QTest::newRow("twitpic reset") << "twitpic" << twitpic << "tw.png" << resetFault << QString() << "tw.png" + reset << true;
    // The service's own yes, with an id, for a photo of which it read 64 KB.
    QTest::newRow("facebook says yes early") << "facebook" << fbPhotos << "fb.png" << answerFault
                                             << R"({"id": "424242"})" << "fb.png" + incomplete << false;
    QTest::newRow("flickr says yes early") << "flickr" << flickrUpload << "fl.png" << answerFault
                                           << R"(<?xml version="1.0" encoding="utf-8" ?><rsp stat="ok"><photoid>424242</photoid></rsp>)"
                                           << "fl.png" + incomplete << false;
    QTest::newRow("twitpic says yes early") << "twitpic" << twitpic << "tw.png" << answerFault
                                            << R"(<?xml version="1.0" encoding="UTF-8"?><rsp stat="ok"><mediaid>1lacuz9</mediaid></rsp>)"
                                            << "tw.png" + incomplete << false;
}

void TestHostileServices::photoReadOnlyInPartIsNeverAClearUpload()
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
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.bytesPerLine() / 4);
    SelectedPhotos photos;
    photos.add(name, noise);
    QVERIFY(QFileInfo(photos.path(0)).size() > 5000000);
    QVERIFY(m_server->setFault(path, Fault(fault), 0, 1, yes));

    const QList<Outcome> outcomes = runUploadRounds(service, 2);
    QCOMPARE(outcomes.size(), 2);
    const QString first = outcomes.first().message;
    QVERIFY2(first.contains(words), qPrintable(first));
    QVERIFY2(!first.contains(QStringLiteral("possibly uploaded")), qPrintable(first));
    QCOMPARE(outcomes.first().accepted, 0);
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
    QCOMPARE(posts.last().value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("size")).toInt(),
             int(QFileInfo(photos.path(0)).size()));
}

void TestHostileServices::uploadPressedAgainSendsOnlyWhatDidNotGo_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("resent");   // photos the second press sends
    QTest::addColumn<int>("accepted"); // photos counted as uploaded after it
    QTest::addColumn<QString>("words"); // in what the second press tells
    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
    const QString flickrUpload = QStringLiteral("/flickr/services/upload/");
    const QString twitpic = QStringLiteral("/twitpic/api/uploadAndPost");
    const QString possibly = QStringLiteral("p2.jpg: possibly uploaded; it is not sent again.");
    const int reset = int(Fault::Drop);
    const int refused = int(Fault::ServerError);
    // The second photo's connection is reset once the server has it whole: it may be there, so it never goes
    // again, and neither does the first, which the service confirmed.
    QTest::newRow("facebook after a reset") << "facebook" << fbPhotos << reset << 2 << 0 << 1 << possibly;
    QTest::newRow("flickr after a reset") << "flickr" << flickrUpload << reset << 2 << 0 << 1 << possibly;
    QTest::newRow("twitpic after a reset") << "twitpic" << twitpic << reset << 2 << 0 << 1 << possibly;
    // The second photo is refused: only it goes again.
    QTest::newRow("facebook after a refusal") << "facebook" << fbPhotos << refused << 3 << 1 << 3
                                              << "3 photos uploaded to Facebook.";
    QTest::newRow("flickr after a refusal") << "flickr" << flickrUpload << refused << 3 << 1 << 3
                                            << "3 of 3 photos were uploaded.";
    QTest::newRow("twitpic after a refusal") << "twitpic" << twitpic << refused << 3 << 1 << 3 << "Upload Sucessfull.";
}

void TestHostileServices::uploadPressedAgainSendsOnlyWhatDidNotGo()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(int, fault);
    QFETCH(int, photos);
    QFETCH(int, resent);
    QFETCH(int, accepted);
    QFETCH(QString, words);
    SelectedPhotos selected;
    for (int i = 1; i <= photos; ++i)
        selected.add(QStringLiteral("p%1.jpg").arg(i), markerImage(40 + i, 30));
    QVERIFY(m_server->setFault(path, Fault(fault), 1, 1));

    const QList<Outcome> outcomes = runUploadRounds(service, 2);
    QCOMPARE(outcomes.size(), 2);
    QCOMPARE(outcomes.first().accepted, photos - 1);
    // Every photo went once in the first press; the second sends only what did not go.
    QCOMPARE(int(m_server->requests(path, QStringLiteral("POST")).size()), photos + resent);
    QCOMPARE(outcomes.last().accepted, accepted);
    QVERIFY2(outcomes.last().message.contains(words), qPrintable(outcomes.last().message));
    // Each photo is on the service once.
    QSet<QString> sent;
    for (const QJsonObject &post : m_server->requests(path, QStringLiteral("POST"))) {
        if (post.value(QStringLiteral("fault")).toString().isEmpty())
            sent.insert(post.value(QStringLiteral("files")).toArray().first().toObject().value(QStringLiteral("sha256")).toString());
    }
    QCOMPARE(int(sent.size()), accepted);
}

void TestHostileServices::yesTheClientCannotReadIsNeverSentAgain_data()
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
    const QString xmlWithoutId = HttpTestServer::answer(200, QStringLiteral("text/xml"), R"(<rsp stat="ok"></rsp>)");
    const struct
    {
        const char *service;
        const char *path;
        QString yesWithoutId;
    } services[] = {
        {"facebook", "/facebook/graph/1001/photos",
         HttpTestServer::answer(200, QStringLiteral("application/json"), R"({"success":true})")},
        {"flickr", "/flickr/services/upload/", xmlWithoutId},
        {"twitpic", "/twitpic/api/uploadAndPost", xmlWithoutId},
    };
    for (const auto &service : services) {
        QTest::addRow("%s, busy page", service.service) << service.service << service.path << busyPage;
        QTest::addRow("%s, gzip bytes", service.service) << service.service << service.path << gzipped;
        QTest::addRow("%s, yes without an id", service.service) << service.service << service.path << service.yesWithoutId;
    }
}

void TestHostileServices::yesTheClientCannotReadIsNeverSentAgain()
{
    QFETCH(QString, service);
    QFETCH(QString, path);
    QFETCH(QString, answer);
    // The service said yes to the second photo's whole request, in words the client cannot read: it may hold
    // the photo, so the photo is named as possibly uploaded and Upload pressed again sends nothing.
    SelectedPhotos selected;
    for (int i = 1; i <= 2; ++i)
        selected.add(QStringLiteral("p%1.jpg").arg(i), markerImage(40 + i, 30));
    QVERIFY(m_server->setFault(path, Fault::Answer, 1, 1, answer));

    const QList<Outcome> outcomes = runUploadRounds(service, 2);
    QCOMPARE(outcomes.size(), 2);
    const QString possibly = QStringLiteral("p2.jpg: possibly uploaded; it is not sent again.");
    for (const Outcome &outcome : outcomes) {
        QCOMPARE(outcome.accepted, 1);
        QVERIFY2(outcome.message.contains(possibly), qPrintable(outcome.message));
        QVERIFY2(!outcome.message.contains(QStringLiteral("Not uploaded")), qPrintable(outcome.message));
    }
    QCOMPARE(int(m_server->requests(path, QStringLiteral("POST")).size()), 2);
}

void TestHostileServices::importKeepsOnlyRealPhotos()
{
    QTemporaryDir cdn;
    const QString svg = cdn.filePath(QStringLiteral("drawing.svg"));
    QVERIFY(writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"));
    const QString huge = cdn.filePath(QStringLiteral("huge.png"));
    QVERIFY(writeBytes(huge, hugePngHeader()));
    const QString cut = cdn.filePath(QStringLiteral("cut.jpg"));
    const QString good = cdn.filePath(QStringLiteral("good.png"));
    writeImage(markerImage(64, 48), good);
    writeImage(markerImage(640, 480), cut);
    QVERIFY(writeBytes(cut, fileBytes(cut).left(int(QFileInfo(cut).size() / 2))));
    QVERIFY(m_server->setState(QStringLiteral("facebook.cdn"),
                               QStringLiteral(R"({"drawing.svg": "%1", "huge.png": "%2", "cut.jpg": "%3", "good.png": "%4"})")
                                   .arg(svg, huge, cut, good)));
    QString list;
    for (const QString name : {"drawing.svg", "huge.png", "cut.jpg", "good.png"})
        list += QStringLiteral(R"({"images": [{"source": "%1/facebook/cdn/%2"}]},)").arg(m_server->baseUrl().toString(), name);
    list.chop(1);
    QVERIFY(m_server->setState(QStringLiteral("facebook.extra_photos"), QStringLiteral(R"({"1001": [%1]})").arg(list)));

    const Outcome outcome = runFacebookImport();
    QVERIFY2(outcome.message.startsWith(QStringLiteral("1 of 4 photos downloaded.")), qPrintable(outcome.message));
    QCOMPARE(outcome.message.count(QStringLiteral("is not a photo")), 1);
    QVERIFY2(outcome.message.contains(QStringLiteral("Photo 2: the photo is too large: 40000 x 40000 pixels.")), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral("Photo 3: the photo is damaged or incomplete.")), qPrintable(outcome.message));
    QCOMPARE(outcome.saved.size(), 1);
    QVERIFY(outcome.saved.first().startsWith(CPhotoImport::facebookHandOverDirPath() + QLatin1Char('/')));
    QCOMPARE(CPhotoReader::read(outcome.saved.first()).size(), QSize(64, 48));
    // Only the one photo is in the hand-over folder.
    QCOMPARE(QDir(CPhotoImport::facebookHandOverDirPath()).entryList(QDir::Files).size(), 1);
}

void TestHostileServices::importEndsWhenThePhotoHostStopsAnswering()
{
    QTemporaryDir cdn;
    const QString good = cdn.filePath(QStringLiteral("good.png"));
    writeImage(markerImage(64, 48), good);
    QVERIFY(m_server->setState(QStringLiteral("facebook.cdn"), QStringLiteral(R"({"good.png": "%1"})").arg(good)));
    QString list;
    for (int i = 0; i < 5; ++i)
        list += QStringLiteral(R"({"images": [{"source": "%1/facebook/cdn/good.png"}]},)").arg(m_server->baseUrl().toString());
    list.chop(1);
    QVERIFY(m_server->setState(QStringLiteral("facebook.extra_photos"), QStringLiteral(R"({"1001": [%1]})").arg(list)));
    // The photo host answers once, then never again.
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/cdn/"), Fault::Hang, 1));

    const Outcome outcome = runFacebookImport();
    QVERIFY2(outcome.message.startsWith(QStringLiteral("1 of 5 photos downloaded.")), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral("\nPhoto 2: The server 127.0.0.1 did not answer in time.")),
             qPrintable(outcome.message));
    // One line for the rest, which were never asked for: one deadline for the run, not one per photo.
    QVERIFY2(outcome.message.endsWith(QStringLiteral("\nPhotos 3 to 5: not fetched: the photo server stopped answering.")),
             qPrintable(outcome.message));
    QCOMPARE(m_server->requests(QStringLiteral("/facebook/cdn/")).size(), 2);
    QCOMPARE(outcome.saved.size(), 1);
}

void TestHostileServices::albumListFetchHasStop()
{
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/graph/me/albums"), Fault::Hang));
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "600000"); // only Stop can end this one
    FacebookSession::getInstance()->storeToken(FacebookToken);
    CFacebookImportWidget dialog;
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.btnCancel->text(), QStringLiteral("Stop"), Bound);
    QCOMPARE(dialog.statusText(), QStringLiteral("Reading the album list..."));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(QStringLiteral("/facebook/graph/me/albums")).size()), 1, Bound);
    dialog.btnCancel->click();
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(DeadlineMs));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.statusText(), QStringLiteral("The album list could not be read: Stopped."), Bound);
    QVERIFY(dialog.isVisible()); // Stop ends the wait, not the dialog
    QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Cancel"));
    dialog.btnCancel->click();
    QVERIFY(!dialog.isVisible());
}

void TestHostileServices::escapeStopsTheAlbumListFetch()
{
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/graph/me/albums"), Fault::Hang));
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "600000"); // only Stop can end this one
    const auto restoreDeadline = qScopeGuard([] { qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(DeadlineMs)); });
    FacebookSession::getInstance()->storeToken(FacebookToken);
    CFacebookImportWidget dialog;
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(QStringLiteral("/facebook/graph/me/albums")).size()), 1, Bound);
    // Escape closes the window as its close button does: the fetch ends with it instead of running on unseen.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.statusText(), QStringLiteral("The album list could not be read: Stopped."), Bound);
}

void TestHostileServices::albumNameIsCutAndTurnsNoTextAround_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("characters");
    QTest::newRow("upload window, 4 MB") << "upload" << 4000000;
    QTest::newRow("album import, 4 MB") << "import" << 4000000;
    QTest::newRow("upload window, 15 MB") << "upload" << 15000000;
}

void TestHostileServices::albumNameIsCutAndTurnsNoTextAround()
{
    QFETCH(QString, window);
    QFETCH(int, characters);
    // One album whose name starts with a right-to-left override and a zero-width space and runs for megabytes:
    // whole, it froze the window for seconds while the list was laid out, and turned the text around.
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/graph/me/albums"), Fault::AlbumName, 0, -1,
                               QStringLiteral("facebook:%1").arg(characters)));
    FacebookSession::getInstance()->storeToken(FacebookToken);
    std::unique_ptr<QWidget> shown;
    QComboBox *albums = nullptr;
    if (window == QLatin1String("upload")) {
        auto *upload = new CFacebook;
        shown.reset(upload);
        albums = upload->cmbAlbum;
    } else {
        auto *import = new CFacebookImportWidget;
        shown.reset(import);
        albums = import->cmbAlbum;
    }
    shown->show();
    QTRY_COMPARE_WITH_TIMEOUT(albums->count(), 1, Bound);
    const QString name = albums->itemText(0);
    QVERIFY2(name.startsWith(QStringLiteral("Harbournnnn")) && name.endsWith(QStringLiteral("n...")), qPrintable(name.left(300)));
    QVERIFY2(name.size() <= 200, qPrintable(QString::number(name.size())));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestHostileServices test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_services.moc"
