// Photo uploads go over a connection of their own (not the network manager's): against the local
// web-service server over TLS, each fault of the server still ends the upload with its own message, an
// untrusted certificate and Stop end it at once, and every following upload arrives byte for byte on the
// kept connection or a new one. No POST is ever sent twice: a connection reset once the server has the whole
// request ends the call as possibly delivered, with the one request the server counted.
#include "HttpTestServer.h"
#include "ReplyFaults.h"
#include "TestFixtures.h"

#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/ServiceAddresses.h"

#include <QJsonArray>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
const QString Token = QStringLiteral("EAAB-test-token|1-100001");

bool waitFor(HttpCall *call)
{
    if (!call->isRunning())
        return true;
    QSignalSpy spy(call, &HttpCall::finished);
    return spy.wait(ReplyFaults::callWaitMs()); // only keeps a broken client from hanging the run
}
} // namespace

class TestStreamedUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void faultsEndWithTheirOwnMessage_data();
    void faultsEndWithTheirOwnMessage();
    void untrustedCertificateAndStopEndTheUpload();
    void postsAreNeverSentTwice_data();
    void postsAreNeverSentTwice();

private:
    HttpCall *upload(const QUrl &url);
    // Uploads the photo and checks that it arrived whole.
    void uploadArrivesWhole();

    HttpTestServer m_server;
    QTemporaryDir m_dir;
    QString m_photo;
    QUrl m_photos;
};

void TestStreamedUpload::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.useForServices();
    m_photo = m_dir.filePath(QStringLiteral("harbour.jpg"));
    // Large enough to take many pieces and fill the connection's buffers.
    TestFixtures::writeImage(TestFixtures::markerImage(2400, 1800), m_photo);
    m_photos = ServiceAddresses::join(ServiceAddresses::current().facebookGraph, QStringLiteral("/1001/photos"));
    m_photos.setQuery(QStringLiteral("access_token=") + QString::fromLatin1(QUrl::toPercentEncoding(Token)));
    // The faults below end by the deadline; it is set from how long a whole upload takes here.
    ReplyFaults::useDeadlineOfNormalRequest([this] { uploadArrivesWhole(); });
}

HttpCall *TestStreamedUpload::upload(const QUrl &url)
{
    return HttpClient::getInstance()->postFile(url, {{QStringLiteral("message"), QStringLiteral("a&b")}},
                                               QStringLiteral("source"), m_photo, "image/jpeg", this);
}

void TestStreamedUpload::uploadArrivesWhole()
{
    const int before = int(m_server.requests(QStringLiteral("/facebook/graph/1001/photos"), QStringLiteral("POST")).size());
    HttpCall *call = upload(m_photos);
    QVERIFY(waitFor(call));
    QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
    delete call;
    const QList<QJsonObject> sent = m_server.requests(QStringLiteral("/facebook/graph/1001/photos"), QStringLiteral("POST"));
    QCOMPARE(int(sent.size()), before + 1);
    const QJsonObject file = sent.last().value(QStringLiteral("files")).toArray().first().toObject();
    QCOMPARE(TestFixtures::fileBytes(file.value(QStringLiteral("file")).toString()), TestFixtures::fileBytes(m_photo));
    QCOMPARE(sent.last().value(QStringLiteral("form")).toObject().value(QStringLiteral("message")).toString(),
             QStringLiteral("a&b"));
}

void TestStreamedUpload::faultsEndWithTheirOwnMessage_data()
{
    ReplyFaults::addColumnsAndRows();
}

void TestStreamedUpload::faultsEndWithTheirOwnMessage()
{
    QFETCH(int, fault);
    QFETCH(int, outcome);
    QFETCH(QString, words);
    uploadArrivesWhole(); // leaves a kept connection the fault's request may reuse
    QVERIFY2(m_server.setFault(QStringLiteral("/facebook/graph/1001/photos"), HttpTestServer::Fault(fault), 0, 1),
             qPrintable(m_server.errorString()));
    HttpCall *call = upload(m_photos);
    QVERIFY(waitFor(call));
    QCOMPARE(int(call->outcome()), outcome);
    QVERIFY2(call->errorString().contains(words), qPrintable(call->errorString()));
    QVERIFY(!call->errorString().contains(Token.left(8)));
    delete call;
    uploadArrivesWhole();
}

void TestStreamedUpload::untrustedCertificateAndStopEndTheUpload()
{
    // A second server whose certificate nobody trusts.
    HttpTestServer stranger;
    QVERIFY2(stranger.start(), qPrintable(stranger.errorString()));
    QUrl url = m_photos;
    url.setPort(stranger.port());
    HttpCall *call = upload(url);
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::NetworkError);
    QVERIFY2(call->errorString().contains(QStringLiteral("not trusted")), qPrintable(call->errorString()));
    QVERIFY(stranger.requests().isEmpty());
    delete call;

    // Stop while the server holds the upload unanswered; then the owner goes away in the middle of one. Each
    // waits until the server holds its request, so no late request is counted with the upload that follows;
    // nothing here waits for the deadline, so a busy machine gets all the time it needs.
    const QByteArray deadline = qgetenv("PELICANSTONE_HTTP_TIMEOUT_MS");
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "120000");
    const auto restoreDeadline = qScopeGuard([&deadline] { qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", deadline); });
    const auto held = [this] {
        return int(m_server.requests(QStringLiteral("/facebook/graph/1001/photos"), QStringLiteral("POST")).size());
    };
    const int before = held();
    QVERIFY(m_server.setFault(QStringLiteral("/facebook/graph/1001/photos"), HttpTestServer::Fault::Hang, 0, 2));
    call = upload(m_photos);
    QTRY_COMPARE_WITH_TIMEOUT(held(), before + 1, 60000);
    call->abort();
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::Aborted);
    delete call;
    auto *owner = new QObject;
    QPointer<HttpCall> orphan =
        HttpClient::getInstance()->postFile(m_photos, {}, QStringLiteral("source"), m_photo, "image/jpeg", owner);
    QTRY_COMPARE_WITH_TIMEOUT(held(), before + 2, 60000);
    delete owner;
    QVERIFY(orphan.isNull());
    uploadArrivesWhole();
}

void TestStreamedUpload::postsAreNeverSentTwice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::newRow("photo upload") << QStringLiteral("file") << QStringLiteral("/facebook/graph/1001/photos");
    QTest::newRow("form post") << QStringLiteral("form") << QStringLiteral("/facebook/graph/me/albums");
    QTest::newRow("raw body post") << QStringLiteral("raw") << QStringLiteral("/facebook/graph/1001/photos");
}

void TestStreamedUpload::postsAreNeverSentTwice()
{
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QUrl url = ServiceAddresses::join(ServiceAddresses::current().facebookGraph, path.mid(int(strlen("/facebook/graph"))));
    url.setQuery(m_photos.query());
    const auto post = [&] {
        if (kind == QLatin1String("form"))
            return HttpClient::getInstance()->postForm(url, {{QStringLiteral("name"), QStringLiteral("Trip")}}, this);
        if (kind == QLatin1String("raw"))
            return HttpClient::getInstance()->sendWithHeaders("POST", url, {{"Content-Type", "image/jpeg"}},
                                                              TestFixtures::fileBytes(m_photo), this);
        return upload(url);
    };
    // Nothing here waits for a deadline (Stop ends the hanging request), so a busy machine gets all the time
    // it needs; the other tests' short deadline comes back at the end.
    const QByteArray deadline = qgetenv("PELICANSTONE_HTTP_TIMEOUT_MS");
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "120000");
    const auto restoreDeadline = qScopeGuard([&deadline] { qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", deadline); });
    uploadArrivesWhole(); // leaves a kept connection the next request goes over
    const auto count = [&] { return int(m_server.requests(path, QStringLiteral("POST")).size()); };

    // Reset once the server has read the whole request: the call ends, nothing is sent again, and the caller
    // learns the server may have acted on it.
    int before = count();
    QVERIFY(m_server.setFault(path, HttpTestServer::Fault::Drop, 0, 1));
    HttpCall *call = post();
    QVERIFY(waitFor(call));
    QVERIFY2(!call->succeeded(), qPrintable(call->errorString()));
    QVERIFY2(call->possiblyDelivered(), qPrintable(call->errorString()));
    QCOMPARE(count(), before + 1);
    delete call;

    // Stop while the server holds the whole request unanswered: possibly delivered too.
    before = count();
    QVERIFY(m_server.setFault(path, HttpTestServer::Fault::Hang, 0, 1));
    call = post();
    QTRY_COMPARE_WITH_TIMEOUT(count(), before + 1, 60000);
    call->abort();
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::Aborted);
    QVERIFY(call->possiblyDelivered());
    delete call;

    // An answer, even a refusal, is no doubt; nor is a server nobody listens on.
    QVERIFY(m_server.setFault(path, HttpTestServer::Fault::ServerError, 0, 1));
    call = post();
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::HttpError);
    QVERIFY(!call->possiblyDelivered());
    delete call;
    QUrl nobody = url;
    nobody.setPort(TestFixtures::freeLocalPort());
    call = kind == QLatin1String("form")
        ? HttpClient::getInstance()->postForm(nobody, {{QStringLiteral("name"), QStringLiteral("Trip")}}, this)
        : upload(nobody);
    QVERIFY(waitFor(call));
    QCOMPARE(call->outcome(), HttpCall::Outcome::NetworkError);
    QVERIFY(!call->possiblyDelivered());
    delete call;

    // The next one is answered normally again (a photo that is no form part is refused by the role).
    before = count();
    call = post();
    QVERIFY(waitFor(call));
    if (kind == QLatin1String("raw"))
        QCOMPARE(call->status(), 400);
    else
        QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
    QCOMPARE(count(), before + 1);
    delete call;
}

QTEST_MAIN(TestStreamedUpload)
#include "tst_streamed_upload.moc"
