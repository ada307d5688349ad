// What the upload windows show and trace of a service's reply. No secret reaches a file or the screen,
// whatever shape the reply has. Each upload window logs in
// with a token or password drawn at random, and the service answers the upload with a reply that repeats it:
// a page, a plain-text refusal, JSON and XML with pieces of it under harmless names, in CDATA and in an
// address. Afterwards no run of 8 of its characters stands in any file under the home and working folders
// (but the secrets' own file), nor in what the window showed. The MySpace login's token replies spelt in
// forms the client does not read (CDATA, an HTML page, a plain-text 401) reach no file either. And a photo's
// file name that would turn the text around is shown without the characters that do it.
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/CFacebook.h"
#include "publish/CFlickrWidget.h"
#include "publish/CMySpaceWidget.h"
#include "publish/Ctwitter.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/SecretStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <iterator>
#include <memory>

using Fault = HttpTestServer::Fault;

namespace {
constexpr int Bound = 120000; // only keeps a broken run from hanging; nothing here is timed
constexpr int Piece = 8;      // the shortest run of a secret's characters that must not be seen

// Opens the approval page as the user's browser would, so the MySpace login goes on.
class Browser : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url)
    {
        if (url.path().endsWith(QLatin1String("/authorize")))
            TestFixtures::visitPage(url);
    }
};

QString randomSecret(int length)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString secret;
    for (int i = 0; i < length; ++i)
        secret += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return secret;
}

// The first run of Piece characters of `secret` that `text` holds; empty when none.
QString pieceIn(const QByteArray &text, const QString &secret)
{
    const QByteArray bytes = secret.toUtf8();
    for (qsizetype at = 0; at + Piece <= bytes.size(); ++at) {
        if (text.contains(bytes.mid(at, Piece)))
            return QString::fromUtf8(bytes.mid(at, Piece));
    }
    return QString();
}

// "<file>: <piece>" for every file under the home folder, and in the working folder, that holds a piece of
// the secret; the secrets' own file is where it belongs.
QStringList filesHolding(const QString &secret)
{
    QStringList found;
    const auto check = [&](const QString &path) {
        if (QFileInfo(path).canonicalFilePath() == QFileInfo(SecretStore::fallbackFilePath()).canonicalFilePath())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QString piece = pieceIn(file.readAll(), secret);
        if (!piece.isEmpty())
            found << path + QStringLiteral(": ") + piece;
    };
    QDirIterator home(QDir::homePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (home.hasNext())
        check(home.next());
    if (!QDir::currentPath().startsWith(QDir::homePath())) {
        for (const QFileInfo &info : QDir::current().entryInfoList(QDir::Files | QDir::Hidden))
            check(info.filePath());
    }
    return found;
}

bool writeSecret(const QString &service, const QString &key, const QString &value)
{
    SecretStore store(service);
    QSignalSpy written(&store, &SecretStore::writeFinished);
    store.write(key, value);
    return written.wait(Bound) || !written.isEmpty();
}
} // namespace

class TestServiceTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void replyRepeatingTheSecretReachesNoFileNorScreen_data();
    void replyRepeatingTheSecretReachesNoFileNorScreen();
    void mySpaceTokenReplyInAnyFormReachesNoFile_data();
    void mySpaceTokenReplyInAnyFormReachesNoFile();
    void fileNameTurnsNoTextAround_data();
    void fileNameTurnsNoTextAround();

private:
    // Logs the service's window in with a new random secret, uploads one photo answered with `reply` (made of
    // that secret), and returns everything the window showed; *secret is the secret.
    QStringList uploadAnsweredWith(const QString &service, const QString &photoName,
                                   const std::function<QString(const QString &)> &reply, QString *secret);
    std::unique_ptr<CMySpaceWidget> mySpaceLogin();

    std::unique_ptr<HttpTestServer> m_server;
    Browser m_browser;
};

void TestServiceTexts::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

void TestServiceTexts::init()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("facebook"), QStringLiteral("flickr"), QStringLiteral("twitpic"),
                     QStringLiteral("myspace")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_server->useForServices();
    QFile::remove(QStringLiteral("log.txt"));
}

void TestServiceTexts::cleanup()
{
    m_server.reset();
}

std::unique_ptr<CMySpaceWidget> TestServiceTexts::mySpaceLogin()
{
    QSettings(QStringLiteral("Quirinelle"), QStringLiteral("MySpace")).clear();
    auto window = std::make_unique<CMySpaceWidget>();
    QSignalSpy idle(window.get(), &CMySpaceWidget::idle);
    if (!idle.wait(Bound) && idle.isEmpty())
        return nullptr;
    idle.clear();
    (void)ModalDialogs::closeModalsDuring([&] {
        window->btnAuth->click();
        (void)QTest::qWaitFor([&] { return !idle.isEmpty(); }, Bound);
    });
    return window;
}

QStringList TestServiceTexts::uploadAnsweredWith(const QString &service, const QString &photoName,
                                                 const std::function<QString(const QString &)> &reply, QString *secret)
{
    QStringList shown;
    SelectedPhotos photos;
    photos.add(photoName, TestFixtures::markerImage(40, 30));
    const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
    const auto press = [&](QPushButton *button, const std::function<bool()> &ended, const std::function<QString()> &status) {
        shown = ModalDialogs::closeModalsDuring([&] {
            button->click();
            (void)QTest::qWaitFor(ended, Bound);
        });
        shown << status();
    };
    if (service == QLatin1String("facebook")) {
        *secret = QStringLiteral("EAAB") + randomSecret(28);
        if (!m_server->setState(QStringLiteral("facebook.token"), quoted(*secret)))
            return shown;
        FacebookSession::getInstance()->storeToken(*secret);
        CFacebook window;
        window.show();
        if (!QTest::qWaitFor([&] { return window.cmbAlbum->count() > 0; }, Bound))
            return shown;
        window.cmbAlbum->setCurrentIndex(0);
        if (!m_server->setFault(QStringLiteral("/facebook/graph/1001/photos"), Fault::Answer, 0, 1, reply(*secret)))
            return shown;
        QSignalSpy finished(&window, &CFacebook::uploadFinished);
        press(window.btnUpload, [&] { return !finished.isEmpty(); }, [&] { return window.statusText(); });
    } else if (service == QLatin1String("flickr")) {
        *secret = QStringLiteral("72157-") + randomSecret(26);
        if (!m_server->setState(QStringLiteral("flickr.tokens"), QStringLiteral("{\"%1\": \"Julia\"}").arg(*secret))
            || !writeSecret(QStringLiteral("Pelicanstone Flickr"), QStringLiteral("token"), *secret))
            return shown;
        FlickrSettings::setValue(QStringLiteral("username"), QStringLiteral("Julia"));
        CFlickrWidget window;
        if (!QTest::qWaitFor([&] { return window.isAuthorized(); }, Bound))
            return shown;
        window.enableUploadIfImages();
        if (!m_server->setFault(QStringLiteral("/flickr/services/upload/"), Fault::Answer, 0, 1, reply(*secret)))
            return shown;
        QSignalSpy finished(&window, &CFlickrWidget::uploadRunFinished);
        press(window.m_uploadButton, [&] { return !finished.isEmpty(); }, [&] { return window.statusText(); });
    } else if (service == QLatin1String("twitpic")) {
        *secret = randomSecret(24);
        const QString user = QStringLiteral("pelican_fan");
        QSettings(QStringLiteral("pelicanstone"), QStringLiteral("Twitter")).setValue(QStringLiteral("Twitter/uname"), user);
        if (!m_server->setState(QStringLiteral("twitpic.users"), QStringLiteral("{\"%1\": \"%2\"}").arg(user, *secret))
            || !writeSecret(QStringLiteral("Pelicanstone Twitter"), QStringLiteral("pass"), *secret))
            return shown;
        Ctwitter window;
        if (!QTest::qWaitFor([&] { return window.isLoggedIn(); }, Bound))
            return shown;
        if (!m_server->setFault(QStringLiteral("/twitpic/api/uploadAndPost"), Fault::Answer, 0, 1, reply(*secret)))
            return shown;
        QSignalSpy finished(&window, &Ctwitter::uploadRunFinished);
        press(window.btnUpload, [&] { return !finished.isEmpty(); }, [] { return QString(); });
    } else {
        // The service hands out "at1<suffix>" with the secret "as1&x<suffix>": the suffix is what is secret.
        const QString suffix = randomSecret(24);
        *secret = suffix;
        if (!m_server->setState(QStringLiteral("myspace.token_suffix"), quoted(suffix)))
            return shown;
        auto window = mySpaceLogin();
        if (!window || !QTest::qWaitFor([&] { return window->cmbAlbum->count() == 2; }, Bound))
            return shown;
        window->cmbAlbum->setCurrentIndex(1);
        if (!m_server->setFault(QStringLiteral("/myspace/1.0/mediaItems"), Fault::Answer, 0, 1,
                                reply(QStringLiteral("at1") + suffix)))
            return shown;
        QSignalSpy idle(window.get(), &CMySpaceWidget::idle);
        press(window->btnUpload, [&] { return !idle.isEmpty(); }, [&] { return window->statusText(); });
    }
    return shown;
}

void TestServiceTexts::replyRepeatingTheSecretReachesNoFileNorScreen_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("shape");
    const char *const shapes[] = {"a page naming it",          "a plain-text refusal", "JSON with pieces of it",
                                  "XML with it in CDATA",      "a form with pieces of it", "it in an address"};
    for (const char *service : {"facebook", "flickr", "twitpic", "myspace"}) {
        for (int shape = 0; shape < int(std::size(shapes)); ++shape)
            QTest::addRow("%s, %s", service, shapes[shape]) << QString::fromLatin1(service) << shape;
    }
}

void TestServiceTexts::replyRepeatingTheSecretReachesNoFileNorScreen()
{
    QFETCH(QString, service);
    QFETCH(int, shape);
    // The service's reply, made of the secret it was sent: whole, its half and its tail as an id, a code or a
    // name would stand, and in a sentence about "the token ending in ...".
    const auto reply = [shape](const QString &secret) {
        const QString half = secret.left(secret.size() / 2);
        const QString tail = secret.right(12);
        switch (shape) {
        case 0:
            return HttpTestServer::answer(200, QStringLiteral("text/html"),
                                          "<html><body><h1>Service busy</h1><p>Your session " + secret.toUtf8()
                                              + " waits.</p></body></html>");
        case 1:
            return HttpTestServer::answer(401, QStringLiteral("text/plain"),
                                          "Invalid token " + secret.toUtf8() + "; the token ending in " + tail.toUtf8()
                                              + " is not known.");
        case 2:
            return HttpTestServer::answer(
                400, QStringLiteral("application/json"),
                QStringLiteral("{\"error\": {\"message\": \"The token ending in %1 expired\", \"code\": \"%2\"}, \"name\": \"%2\"}")
                    .arg(tail, half)
                    .toUtf8());
        case 3:
            return HttpTestServer::answer(
                200, QStringLiteral("text/xml"),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token %1\"/>"
                               "<code><![CDATA[%1]]></code><name>%2</name></rsp>")
                    .arg(secret, half)
                    .toUtf8());
        case 4:
            return HttpTestServer::answer(401, QStringLiteral("application/x-www-form-urlencoded"),
                                          QStringLiteral("code=%1&name=%2&oauth_problem=token_%3").arg(half, tail, secret).toUtf8());
        default:
            return HttpTestServer::answer(
                200, QStringLiteral("application/json"),
                QStringLiteral("{\"id\": \"0\", \"next\": \"https://h/p?code=%1&name=%2\"}").arg(secret, half).toUtf8());
        }
    };
    QString secret;
    const QStringList shown = uploadAnsweredWith(service, QStringLiteral("p1.jpg"), reply, &secret);
    QVERIFY2(!shown.isEmpty(), "the upload never ended");
    // The reply was traced (Flickr's client keeps no trace).
    if (service != QLatin1String("flickr")) {
        QFile log(QStringLiteral("log.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("response data from FB: "));
    }

    const QStringList files = filesHolding(secret);
    QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char('\n'))));
    for (const QString &text : shown) {
        const QString piece = pieceIn(text.toUtf8(), secret);
        QVERIFY2(piece.isEmpty(), qPrintable(text));
    }
}

void TestServiceTexts::mySpaceTokenReplyInAnyFormReachesNoFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shape");
    for (const char *path : {"/myspace/request_token", "/myspace/access_token"}) {
        for (const char *shape : {"cdata", "html", "text"})
            QTest::addRow("%s as %s", path, shape) << QString::fromLatin1(path) << QString::fromLatin1(shape);
    }
}

void TestServiceTexts::mySpaceTokenReplyInAnyFormReachesNoFile()
{
    QFETCH(QString, path);
    QFETCH(QString, shape);
    // The client reads only the form the service documents: a token pair in any other form is never held,
    // so only the trace's own reading keeps it out of the file.
    const QString suffix = randomSecret(24);
    QVERIFY(m_server->setState(QStringLiteral("myspace.token_suffix"), QLatin1Char('"') + suffix + QLatin1Char('"')));
    QVERIFY(m_server->setFault(path, Fault::TokenShape, 0, -1, shape));
    auto window = mySpaceLogin();
    QVERIFY(window);
    QVERIFY2(!window->isLoggedIn(), qPrintable(window->statusText()));
    QFile log(QStringLiteral("log.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("response data from FB: "));
    // The token's and the secret's own part, and the request token read before a bad access token reply.
    const QStringList files = filesHolding(suffix);
    QVERIFY2(files.isEmpty(), qPrintable(files.join(QLatin1Char('\n'))));
    QVERIFY2(pieceIn(window->statusText().toUtf8(), suffix).isEmpty(), qPrintable(window->statusText()));
}

void TestServiceTexts::fileNameTurnsNoTextAround_data()
{
    QTest::addColumn<QString>("service");
    for (const char *service : {"facebook", "flickr", "twitpic", "myspace"})
        QTest::newRow(service) << QString::fromLatin1(service);
}

void TestServiceTexts::fileNameTurnsNoTextAround()
{
    QFETCH(QString, service);
    // "photo<RLO>gpj.exe<ZWSP>.jpg" reads "photogpj.exe.jpg" turned around, as if the photo were a program:
    // the windows name it without the characters that turn it or have no width.
    const QString name = QStringLiteral("photo\u202Egpj.exe\u200B.jpg");
    QString secret;
    const QStringList shown = uploadAnsweredWith(service, name, [](const QString &) {
        return HttpTestServer::answer(500, QStringLiteral("application/json"), "{\"error\": {\"message\": \"Internal failure\"}}");
    }, &secret);
    const QString all = shown.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("photogpj.exe.jpg: ")), qPrintable(all));
    QVERIFY2(!all.contains(QChar(0x202E)) && !all.contains(QChar(0x200B)), qPrintable(all));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestServiceTexts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_service_texts.moc"
