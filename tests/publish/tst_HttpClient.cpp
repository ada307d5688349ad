// The web client against the local web-service server over TLS: form and multipart bodies as an independent
// parser reads them, each fault of the server ending the request with its own message (a trickle by the whole
// deadline), Stop, a vanished file, a refused connection, an owner deleted in the middle of its request, a
// redirect to another host and a certificate for another name. Then the secret store where no
// keyring answers.
#include "HttpTestServer.h"
#include "ReplyFaults.h"
#include "TestFixtures.h"

#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/SecretStore.h"
#include "publish/core/ServiceAddresses.h"
#include "publish/core/StreamedUploadReply.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {
// The "|" is there on purpose: it isn't allowed bare in a query, so graph() has to percent-encode
// it.
const QString Token = QStringLiteral("EAAB-test-token|1-100001");

// Waits for the call's end; the bound only keeps a broken client from hanging the run.
bool waitFor(HttpCall *call)
{
    // A call that has already ended won't emit finished again, and the spy would then wait out the
    // whole bound. No events are handled between this check and the wait, so an end can't slip
    // through in between.
    if (!call->isRunning())
        return true;
    QSignalSpy spy(call, &HttpCall::finished);
    return spy.wait(ReplyFaults::callWaitMs());
}
} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void encodesFormsAndFileNames_data();
    void encodesFormsAndFileNames();
    void formPostArrivesAsSent();
    void fileUploadArrivesByteForByteWithItsOwnBoundary();
    void faultsEndWithTheirOwnMessage_data();
    void faultsEndWithTheirOwnMessage();
    void endlessBodyIsReadInSlicesAndRefusedAtTheLimit();
    void stopVanishedFileRefusedConnectionAndDeletedOwner();
    void addressesComeFromTheSwitchesAndPhotoHostsAreChecked();
    void redirectElsewhereAndForeignCertificateAreRefused();
    void logShowsRequestsButNoToken();
    void secretsGoToAPrivateFileWithoutKeyring();

private:
    QUrl graph(const QString &path, bool withToken = true) const;
    // One server serves all the tests and keeps its list of requests between them. Tests therefore
    // look at the last matching request or compare counts taken before and after, not absolute
    // numbers.
    HttpTestServer m_server;
    QTemporaryDir m_dir;
    // Measured once in initTestCase and later compared with the timeout that ServiceAddresses
    // reports.
    int m_deadlineMs = 0;
};

// The base address is looked up on each call, so the result follows the environment switches in
// force at that moment. With the token, "|" goes into the query as %7C.
QUrl TestHttpClient::graph(const QString &path, bool withToken) const
{
    QUrl url = ServiceAddresses::join(ServiceAddresses::current().facebookGraph, path);
    if (withToken)
        url.setQuery(QStringLiteral("access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(Token)));
    return url;
}

void TestHttpClient::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    // Has to come before the timed request below, since graph() would otherwise still point at the
    // real service.
    m_server.useForServices();
    // The faults end by the deadline; it is set from how long the faults' own request takes here.
    m_deadlineMs = ReplyFaults::useDeadlineOfNormalRequest([this] {
        HttpCall *call = HttpClient::getInstance()->get(graph(QStringLiteral("/me/albums")), this);
        // A failing QVERIFY returns from the lambda only. The failure is still recorded, but
        // initTestCase goes on, and the call is then left to its parent, this test object.
        QVERIFY(waitFor(call));
        QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
        delete call;
    });
}

void TestHttpClient::encodesFormsAndFileNames_data()
{
    // One text is encoded by two different rules. A form value has everything but unreserved
    // characters percent-encoded, with a space as %20 and not "+"; a file name is put in quotes
    // and only quotes and line breaks are escaped.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("formValue");
    QTest::addColumn<QByteArray>("fileName");
    QTest::newRow("plain") << QStringLiteral("My Trip") << QByteArray("My%20Trip") << QByteArray("\"My Trip\"");
    QTest::newRow("separators") << QStringLiteral("a&b=c+d") << QByteArray("a%26b%3Dc%2Bd")
                                << QByteArray("\"a&b=c+d\"");
    // Raw quotes would end the quoted file name early and a raw line break would end the header
    // line, so these become %22, %0D and %0A even there.
    QTest::newRow("quotes and lines") << QStringLiteral("\"x\"\r\ny") << QByteArray("%22x%22%0D%0Ay")
                                      << QByteArray("\"%22x%22%0D%0Ay\"");
    // É is the UTF-8 bytes C3 89 and é is C3 A9. The form value spells them as escapes, while the
    // file name carries the bytes as they are.
    QTest::newRow("unicode") << QStringLiteral("Été") << QByteArray("%C3%89t%C3%A9")
                             << QByteArray("\"\xC3\x89t\xC3\xA9\"");
    QTest::newRow("unreserved") << QStringLiteral("a-b.c_d~e") << QByteArray("a-b.c_d~e") << QByteArray("\"a-b.c_d~e\"");
}

void TestHttpClient::encodesFormsAndFileNames()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, formValue);
    QFETCH(QByteArray, fileName);
    // In key order, every pair ending with "&".
    QCOMPARE(HttpClient::encodePostArguments({{QStringLiteral("name"), text}, {QStringLiteral("k"), QStringLiteral("v")}}),
             "k=v&name=" + formValue + '&');
    // The result is the header's value without the header's name, and the field name is quoted
    // just like the file name.
    QCOMPARE(HttpClient::contentDisposition(QStringLiteral("source"), text),
             "form-data; name=\"source\"; filename=" + fileName);
}

void TestHttpClient::formPostArrivesAsSent()
{
    // Holds each character that separates or joins form pairs, so a missed escape would cut the
    // value short or split it. The 300 extra letters bring it to 324 characters, so that a long
    // value is covered too.
    const QString name = QStringLiteral("Tom & \"Jerry\" = friends ") + QString(300, QLatin1Char('x'));
    HttpCall *call = HttpClient::getInstance()->postForm(graph(QStringLiteral("/me/albums")),
                                                         {{QStringLiteral("name"), name}}, this);
    QVERIFY(waitFor(call));
    QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
    QJsonObject reply;
    QString error;
    QVERIFY(call->jsonObject(&reply, &error));
    QVERIFY(!reply.value(QStringLiteral("id")).toString().isEmpty());
    // The method filter leaves out the GET requests that other tests send to the same path, and
    // last() picks the one just made. The list can't be empty here, because the call has
    // succeeded.
    const QJsonObject recorded = m_server.requests(QStringLiteral("/facebook/graph/me/albums"), QStringLiteral("POST")).last();
    QCOMPARE(recorded.value(QStringLiteral("form")).toObject().value(QStringLiteral("name")).toString(), name);
    // Only the start is compared, so a charset after the type is allowed.
    QVERIFY(recorded.value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")).toString()
                .startsWith(QStringLiteral("application/x-www-form-urlencoded")));
    delete call;
}

void TestHttpClient::fileUploadArrivesByteForByteWithItsOwnBoundary()
{
    // The quotes in the name make the upload go through the same escaping as the table of file
    // names above.
    const QString path = m_dir.filePath(QStringLiteral("Sun \"set\".jpg"));
    TestFixtures::writeImage(TestFixtures::markerImage(640, 480), path);
    // Taken from the written file and not from the image: JPEG is lossy, so only the file's own
    // bytes can be compared exactly.
    const QByteArray bytes = TestFixtures::fileBytes(path);
    QStringList boundaries;
    // The same file is sent twice so that the only thing expected to differ is the boundary.
    for (int i = 0; i < 2; ++i) {
        HttpCall *call = HttpClient::getInstance()->postFile(graph(QStringLiteral("/1001/photos")),
                                                             {{QStringLiteral("message"), QStringLiteral("a&b")}},
                                                             QStringLiteral("source"), path,
                                                             HttpClient::imageContentType(path), this);
        QVERIFY(waitFor(call));
        QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
        delete call;
        const QJsonObject recorded = m_server.requests(QStringLiteral("/facebook/graph/1001/photos"), QStringLiteral("POST")).last();
        // The server's parser notes what it couldn't read under "error"; a missing entry and an
        // empty one both mean that it found nothing wrong.
        QVERIFY(!recorded.contains(QStringLiteral("error")) || recorded.value(QStringLiteral("error")).toString().isEmpty());
        const QJsonObject file = recorded.value(QStringLiteral("files")).toArray().first().toObject();
        QCOMPARE(file.value(QStringLiteral("field")).toString(), QStringLiteral("source"));
        QCOMPARE(file.value(QStringLiteral("filename")).toString(), QStringLiteral("Sun %22set%22.jpg"));
        QCOMPARE(file.value(QStringLiteral("content_type")).toString(), QStringLiteral("image/jpeg"));
        // The "file" entry is a path to what the server stored, so the stored content is read back
        // and compared in full.
        QCOMPARE(TestFixtures::fileBytes(file.value(QStringLiteral("file")).toString()), bytes);
        QCOMPARE(recorded.value(QStringLiteral("form")).toObject().value(QStringLiteral("message")).toString(),
                 QStringLiteral("a&b"));
        // The whole content-type header is kept, boundary included, for the comparison after the
        // loop.
        boundaries << recorded.value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")).toString();
    }
    QVERIFY(boundaries[0].contains(QStringLiteral("boundary=")));
    QVERIFY(boundaries[0] != boundaries[1]);
}

void TestHttpClient::faultsEndWithTheirOwnMessage_data()
{
    // The shared table brings the columns fault, outcome and words with its rows. The row added
    // here differs in kind: the transfer itself ends as Ok, and the fault shows only when the body
    // is parsed.
    ReplyFaults::addColumnsAndRows();
    QTest::newRow("not json") << int(HttpTestServer::Fault::NotJson) << int(HttpCall::Outcome::Ok)
                              << QStringLiteral("no JSON object");
}

void TestHttpClient::faultsEndWithTheirOwnMessage()
{
    QFETCH(int, fault);
    QFETCH(int, outcome);
    QFETCH(QString, words);
    // The last argument is how many requests the fault hits. With 1 it is used up by the first
    // call, which lets the second call below prove that the client recovers.
    QVERIFY2(m_server.setFault(QStringLiteral("/facebook/graph/me/albums"), HttpTestServer::Fault(fault), 0, 1),
             qPrintable(m_server.errorString()));
    HttpCall *call = HttpClient::getInstance()->get(graph(QStringLiteral("/me/albums")), this);
    QVERIFY(waitFor(call));
    QCOMPARE(int(call->outcome()), outcome);
    QString message = call->errorString();
    QJsonObject object;
    // A body that isn't JSON leaves the call successful, so its message has to come from
    // jsonObject(), which must fail and overwrite the call's own text.
    if (call->succeeded())
        QVERIFY(!call->jsonObject(&object, &message));
    QVERIFY2(message.contains(words), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("127.0.0.1")));
    // The first eight characters are enough to catch a shortened token as well, and they contain
    // nothing that percent-encoding would change.
    QVERIFY(!message.contains(Token.left(8)));
    delete call;
    // The next request is answered normally again.
    call = HttpClient::getInstance()->get(graph(QStringLiteral("/me/albums")), this);
    QVERIFY(waitFor(call));
    QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
    delete call;
}

// A body without a declared length that never ends, sent as fast as it is taken (a photo server gone wrong):
// each read took all the connection had, seconds of the GUI thread at a time. It is read a slice per turn of
// the event loop, and refused at the caller's limit.
void TestHttpClient::endlessBodyIsReadInSlicesAndRefusedAtTheLimit()
{
    const QString path = QStringLiteral("/facebook/graph/me/albums");
    QVERIFY2(m_server.setFault(path, HttpTestServer::Fault::EndlessBody, 0, 1), qPrintable(m_server.errorString()));
    // 16,777,216 bytes, which the message rounds to "16 MB" in its wording.
    constexpr qint64 limit = 16 * 1024 * 1024;
    // graph() adds the service's base path itself, so the prefix is cut off again:
    // "/facebook/graph/me/albums" becomes "/me/albums".
    HttpCall *call = HttpClient::getInstance()->get(graph(path.mid(QStringLiteral("/facebook/graph").size())), this, limit);
    // The reply is found as a child of the call, and it must exist as soon as get() returns.
    // Connecting before the event loop runs means that no progress signal is missed.
    auto *reply = call->findChild<StreamedUploadReply *>();
    QVERIFY(reply);
    qint64 received = 0;
    qint64 largestSlice = 0;
    // Whether the event loop turned since the last slice: an event posted with each slice has run by the next.
    const auto turned = std::make_shared<bool>(true);
    // Counts slices that arrive while the flag is still down, that is, without a turn of the event
    // loop since the slice before. The flag starts as true, so the first slice isn't counted.
    int slicesInOneTurn = 0;
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 now, qint64) {
        // The signal reports a running total, so the size of one slice is the difference from the
        // previous total.
        largestSlice = qMax(largestSlice, now - received);
        received = now;
        slicesInOneTurn += *turned ? 0 : 1;
        *turned = false;
        // The flag is captured by value as a shared pointer, because the last timer may fire after
        // this function has returned and its locals are gone.
        QTimer::singleShot(0, this, [turned] { *turned = true; });
    });
    QVERIFY(waitFor(call));
    QCOMPARE(int(call->outcome()), int(HttpCall::Outcome::TooLarge));
    QVERIFY2(call->errorString().contains(QStringLiteral("larger than 16 MB")), qPrintable(call->errorString()));
    // The refusal needs proof that the limit was passed, so slightly more than the limit has been
    // read by then.
    QVERIFY(received > limit);
    QVERIFY2(largestSlice <= StreamedUploadReply::ReadSliceBytes, qPrintable(QString::number(largestSlice)));
    QCOMPARE(slicesInOneTurn, 0);
    delete call;
}

void TestHttpClient::stopVanishedFileRefusedConnectionAndDeletedOwner()
{
    // Stop during a request that would never be answered. Each is ended once the server holds it, so both
    // hangs are used up and no late request is counted below.
    const auto held = [this] { return int(m_server.requests(QStringLiteral("/facebook/graph/me/albums")).size()); };
    // Earlier tests have already asked for this path, so the waits below count from here.
    const int heldBefore = held();
    // Two hangs, one for the call that is stopped and one for the call whose owner is deleted.
    QVERIFY(m_server.setFault(QStringLiteral("/facebook/graph/me/albums"), HttpTestServer::Fault::Hang, 0, 2));
    HttpCall *call = HttpClient::getInstance()->get(graph(QStringLiteral("/me/albums")), this);
    QTRY_COMPARE_WITH_TIMEOUT(held(), heldBefore + 1, 60000);
    call->abort();
    // Works whether abort() ends the call at once or on a later turn of the event loop.
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::Aborted);
    delete call;

    // The owner goes away while its request waits: nothing reaches it, nothing crashes.
    auto *owner = new QObject;
    // The owner is the call's parent, so deleting it must delete the running call too. QPointer
    // turns null at that moment, which makes the check below possible without touching freed
    // memory.
    QPointer<HttpCall> orphan = HttpClient::getInstance()->get(graph(QStringLiteral("/me/albums")), owner);
    QTRY_COMPARE_WITH_TIMEOUT(held(), heldBefore + 2, 60000);
    delete owner;
    QVERIFY(orphan.isNull());

    // A photo that vanished before its upload: nothing is sent.
    const int before = int(m_server.requests().size());
    call = HttpClient::getInstance()->postFile(graph(QStringLiteral("/1001/photos")), {}, QStringLiteral("source"),
                                               m_dir.filePath(QStringLiteral("gone.jpg")), "image/jpeg", this);
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::FileError);
    QVERIFY(call->errorString().contains(QStringLiteral("gone.jpg")));
    QCOMPARE(int(m_server.requests().size()), before);
    delete call;

    // Nobody listens on the port.
    QUrl refused(QStringLiteral("https://127.0.0.1/x"));
    // The port was free a moment ago, so the connection is turned down at once and doesn't have to
    // run into the deadline.
    refused.setPort(TestFixtures::freeLocalPort());
    call = HttpClient::getInstance()->get(refused, this);
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::NetworkError);
    QVERIFY2(call->errorString().contains(QStringLiteral("refused")), qPrintable(call->errorString()));
    delete call;
}

void TestHttpClient::addressesComeFromTheSwitchesAndPhotoHostsAreChecked()
{
    // The root is kept so that it can be put back further down; while it is unset, current() gives
    // the addresses of the real service. graph() mustn't be used in between.
    const QByteArray root = qgetenv("PELICANSTONE_WEBSERVICE_ROOT");
    qunsetenv("PELICANSTONE_WEBSERVICE_ROOT");
    const ServiceAddresses real = ServiceAddresses::current();
    QCOMPARE(real.facebookGraph, QUrl(QStringLiteral("https://graph.facebook.com")));
    QVERIFY(ServiceAddresses::isAllowedHost(QUrl(QStringLiteral("https://scontent.xx.fbcdn.net/a.jpg")),
                                            real.facebookPhotoHosts));
    // The same host over plain http is refused, so the scheme counts as much as the name.
    QVERIFY(!ServiceAddresses::isAllowedHost(QUrl(QStringLiteral("http://scontent.xx.fbcdn.net/a.jpg")),
                                             real.facebookPhotoHosts));
    // The allowed domain stands at the front of this name, but the host belongs to another domain.
    // Matching has to go by the end of the name.
    QVERIFY(!ServiceAddresses::isAllowedHost(QUrl(QStringLiteral("https://fbcdn.net.evil.test/a.jpg")),
                                             real.facebookPhotoHosts));
    QVERIFY(!ServiceAddresses::isAllowedHost(QUrl(QStringLiteral("file:///etc/passwd")), real.facebookPhotoHosts));
    QVERIFY(!ServiceAddresses::isAllowedHost(QUrl(QStringLiteral("https://scontent.xx.fbcdn.net:8443/a.jpg")),
                                             real.facebookPhotoHosts));
    // 443 is the default port of https, so naming it changes nothing, while 8443 above is refused.
    QVERIFY(ServiceAddresses::isAllowedHost(QUrl(QStringLiteral("https://scontent.xx.fbcdn.net:443/a.jpg")),
                                            real.facebookPhotoHosts));
    // Ids go into a path as one segment only.
    QCOMPARE(ServiceAddresses::pathSegment(QStringLiteral("../../../evil")), QStringLiteral("..%2F..%2F..%2Fevil"));
    // Two dots hold nothing to escape and would climb one level in the path, so such an id gives
    // an empty segment.
    QCOMPARE(ServiceAddresses::pathSegment(QStringLiteral("..")), QString());
    // join() has to leave %2F as it is. Decoding it would create a new path level, and encoding it
    // again would give %252F.
    QCOMPARE(ServiceAddresses::join(real.facebookGraph, QStringLiteral("/..%2Fevil/photos")).toEncoded(),
             QByteArray("https://graph.facebook.com/..%2Fevil/photos"));
    qputenv("PELICANSTONE_WEBSERVICE_ROOT", root);
    // A switch for a single address wins over the common root, which still decides the others.
    qputenv("PELICANSTONE_FACEBOOK_WWW_URL", "https://example.test/www");
    const ServiceAddresses local = ServiceAddresses::current();
    QCOMPARE(local.facebookGraph.toString(), QString::fromUtf8(root) + QStringLiteral("/facebook/graph"));
    QCOMPARE(local.facebookWww, QUrl(QStringLiteral("https://example.test/www")));
    QCOMPARE(local.timeoutMs, m_deadlineMs);
    // The local server's photos are allowed on its own port only.
    QUrl photo = local.facebookGraph;
    QVERIFY(ServiceAddresses::isAllowedHost(photo, local.facebookPhotoHosts));
    photo.setPort(photo.port() + 1);
    QVERIFY(!ServiceAddresses::isAllowedHost(photo, local.facebookPhotoHosts));
    // Removed so that the tests that follow get the local address again.
    qunsetenv("PELICANSTONE_FACEBOOK_WWW_URL");
}

void TestHttpClient::redirectElsewhereAndForeignCertificateAreRefused()
{
    // The login address answers with a redirect to the address it is given: here another host.
    QUrl login = ServiceAddresses::join(ServiceAddresses::current().facebookGraph, QStringLiteral("/oauth/authorize"));
    // The target names localhost on this same server's port, whereas the request goes to
    // 127.0.0.1. It counts as another host, yet a redirect that was followed would show up in this
    // server's list.
    login.setQuery(QStringLiteral("client_id=268104593771640&state=s&redirect_uri=https://localhost:%1/elsewhere")
                       .arg(m_server.port()));
    HttpCall *call = HttpClient::getInstance()->get(login, this);
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::HttpError);
    QVERIFY2(call->errorString().contains(QStringLiteral("it was not followed")), qPrintable(call->errorString()));
    QVERIFY(m_server.requests(QStringLiteral("/elsewhere")).isEmpty());
    delete call;

    // A server whose certificate names another host, though the same authority signed it.
    HttpTestServer foreign(HttpTestServer::impostorOf(QStringLiteral("facebook")));
    QVERIFY2(foreign.start(), qPrintable(foreign.errorString()));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Trusting the certificate's signer leaves the host name as the only reason to refuse the
    // connection. The default configuration has to be changed before the call is made.
    configuration.addCaCertificate(foreign.certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
    QUrl albums = foreign.baseUrl();
    albums.setPath(QStringLiteral("/facebook/graph/me/albums"));
    call = HttpClient::getInstance()->get(albums, this);
    QVERIFY(waitFor(call));
    QVERIFY2(call->errorString().contains(QStringLiteral("certificate is not trusted")), qPrintable(call->errorString()));
    QCOMPARE(call->outcome(), HttpCall::Outcome::NetworkError);
    // The connection fails during the TLS handshake, so no HTTP request may have reached the
    // server.
    QVERIFY(foreign.requests().isEmpty());
    delete call;
}

namespace {
// A Qt message handler is a plain function that can't capture anything, so the lines are gathered
// in a variable outside the test.
QStringList s_logged;
void collect(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    s_logged << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
}
} // namespace

void TestHttpClient::logShowsRequestsButNoToken()
{
    QLoggingCategory::setFilterRules(QStringLiteral("pelicanstone.*=true"));
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    HttpCall *call = HttpClient::getInstance()->postForm(graph(QStringLiteral("/me/albums")),
                                                         {{QStringLiteral("name"), QStringLiteral("Logged")}}, this);
    // The result is kept and checked only after the handler and the rules are restored. A failing
    // QVERIFY returns at once and would leave collect() installed for the rest of the run.
    const bool done = waitFor(call);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(done && call->succeeded());
    delete call;
    const QString log = s_logged.join(QLatin1Char('\n'));
    // The line holds method, host, path and status but no query, which is where the token travels.
    QVERIFY2(log.contains(QStringLiteral("POST 127.0.0.1 /facebook/graph/me/albums 200")), qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("EAAB")));
    // Form values must stay out of the log too.
    QVERIFY(!log.contains(QStringLiteral("Logged")));
}

void TestHttpClient::secretsGoToAPrivateFileWithoutKeyring()
{
    // The test run has no session bus, so no keyring answers.
    SecretStore store(QStringLiteral("Pelicanstone Test"));
    // The arguments used here are success at index 1 and the error text at index 2. remove()
    // reports through this signal as well.
    QSignalSpy written(&store, &SecretStore::writeFinished);
    QSignalSpy read(&store, &SecretStore::readFinished);
    store.write(QStringLiteral("access_token"), Token);
    // wait() needs a new signal after it starts, so the store has to report from the event loop
    // and not from within write().
    QVERIFY(written.wait(30000));
    QVERIFY2(written.last().at(1).toBool(), qPrintable(written.last().at(2).toString()));
    const QFileInfo file(SecretStore::fallbackFilePath());
    QVERIFY(file.exists());
    // Only the group and other bits are masked out and must be empty; what the owner may do isn't
    // checked.
    QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QString notice = SecretStore::takeFallbackNotice();
    QVERIFY(notice.contains(QStringLiteral("readable only by you")));
    // Taking the notice clears it, so the user is told once.
    QVERIFY(SecretStore::takeFallbackNotice().isEmpty());

    store.read(QStringLiteral("access_token"));
    QVERIFY(read.wait(30000));
    QCOMPARE(read.last().at(1).toString(), Token);
    store.remove(QStringLiteral("access_token"));
    QVERIFY(written.wait(30000));
    store.read(QStringLiteral("access_token"));
    QVERIFY(read.wait(30000));
    // Reading a removed entry still finishes and gives an empty value.
    QVERIFY(read.last().at(1).toString().isEmpty());
    // An empty answer alone could come from a store that merely forgot the entry, so the file
    // itself is searched for the token's bytes.
    QVERIFY(!TestFixtures::fileBytes(file.filePath()).contains(Token.toUtf8()));
}

QTEST_MAIN(TestHttpClient)
#include "tst_HttpClient.moc"
