// The trace log after a real Facebook run against the local web-service server: the login in the web view,
// the album list (with the address of its next page in JSON's escapes), a new album, an upload, an album
// import and an error that repeats the token are all traced, and not one token, state or query value of
// theirs reaches log.txt.
#include "FacebookRoad.h"
#include "HttpTestServer.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "storage/TraceRedactor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace TestFixtures;

class TestFacebookTrace : public QObject
{
    Q_OBJECT
private slots:
    void traceOfARunHoldsNoSecret_data();
    void traceOfARunHoldsNoSecret();
    void replyIsTracedOnceItsReaderHeldWhatItCarries();
};

void TestFacebookTrace::traceOfARunHoldsNoSecret_data()
{
    // The token the service hands out; one holding a character a value was thought to end at left its tail
    // in the login address's line.
    QTest::addColumn<QString>("token");
    QTest::newRow("plain token") << QStringLiteral("EAAB-test-token|1-100001");
    QTest::newRow("token holding ;") << QStringLiteral("EAAB-test-token;Qtail|1-100001");
    QTest::newRow("token holding '") << QStringLiteral("EAAB-test-token'Qtail|1-100001");
}

void TestFacebookTrace::traceOfARunHoldsNoSecret()
{
    QFETCH(QString, token);
    HttpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    server.useForServices();
    QVERIFY(server.setState(QStringLiteral("facebook.token"),
                              QString::fromUtf8(QJsonDocument(QJsonArray{token}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    QVERIFY(server.setState(QStringLiteral("facebook.login"), QStringLiteral("grant")));
    // The album list names its next page with the token and a cursor, "=" and "&" escaped as JSON escapes
    // them; an unknown address is answered with the token repeated in the service's own words.
    QVERIFY(server.setState(QStringLiteral("facebook.paging"), QStringLiteral("true")));
    QVERIFY(server.setState(QStringLiteral("facebook.echo_token"), QStringLiteral("true")));
    const QString logPath = QDir::current().filePath(QStringLiteral("log.txt"));
    QFile::remove(logPath);

    SelectedPhotos photos;
    photos.add(QStringLiteral("harbour.jpg"), markerImage(320, 200));
    const QString failure = FacebookRoad::loginUploadAndImport(QStringLiteral("Harbour & \"boats\""));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(server.requests(QStringLiteral("/facebook/graph/me/albums"), QStringLiteral("POST")).size(), 1);
    HttpCall *call = HttpClient::getInstance()->get(FacebookSession::getInstance()->graphUrl(QStringLiteral("/nowhere")), this);
    QSignalSpy answered(call, &HttpCall::finished);
    QVERIFY(answered.wait(60000));
    QVERIFY2(QString::fromUtf8(call->body()).contains(QStringLiteral("Malformed access token EAAB")), call->body().constData());
    delete call;

    QFile file(logPath);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(logPath));
    const QByteArray log = file.readAll();
    // Every step of the run is there...
    for (const char *line : {"  Authentication:https://", "  Item Url:https://", "finishedNetWorkSlot:AuthorizAndAuthenticatUser",
                             "  GET https://", "/me/albums?access_token=<hidden>", "  Args to be used\n",
                             "  name=<hidden>\n", "  Post Request ARGS: name=<hidden>", "  POST https://",
                             "  response data from FB: {", "bytes that are not text>", "  ####################"})
        QVERIFY2(log.contains(line), line);
    for (const QByteArray &line : log.split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith("FBApi "), line.constData());

    // ...and none of its secrets: the token in any spelling, the login's state, any query value.
    const QString state = server.requests(QStringLiteral("/facebook/graph/oauth/authorize"))
                              .last()
                              .value(QStringLiteral("query"))
                              .toObject()
                              .value(QStringLiteral("state"))
                              .toArray()
                              .first()
                              .toString();
    QVERIFY(state.size() >= 32);
    // The error's words are no harmless name's value: hidden whole, the token they repeat with them.
    for (const char *line : {"\"next\": \"https://", "\"message\": \"<hidden>\""})
        QVERIFY2(log.contains(line), line);
    for (const QByteArray &secret : {token.toUtf8(), QUrl::toPercentEncoding(token), QByteArray("EAAB-test-token"),
                                     QByteArray("Qtail"), state.toUtf8(), QByteArray("MTAwMQ")})
        QVERIFY2(!log.contains(secret), secret.constData());
    const QRegularExpression shownValue(QStringLiteral(R"([?&#](\w+)=(?!<hidden>))"));
    const QRegularExpressionMatch shown = shownValue.match(QString::fromUtf8(log));
    QVERIFY2(!shown.hasMatch(), qPrintable(shown.captured(0)));
}

void TestFacebookTrace::replyIsTracedOnceItsReaderHeldWhatItCarries()
{
    // An album's name is a harmless value the trace shows; a reader that takes it for a secret holds it before
    // the reply's line is written, so the line already hides it.
    HttpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    server.useForServices();
    QVERIFY(server.setState(QStringLiteral("facebook.albums"), QStringLiteral(R"([{"id": "1001", "name": "Kept-Qheld"}])")));
    QFile::remove(QStringLiteral("log.txt"));
    QUrl url = FacebookSession::getInstance()->graphUrl(QStringLiteral("/me/albums"));
    url.setQuery(QUrlQuery{{QStringLiteral("access_token"), QUrl::toPercentEncoding(QStringLiteral("EAAB-test-token|1-100001"))}});
    HttpCall *call = HttpClient::getInstance()->get(url, this);
    call->readBeforeTrace([](const QByteArray &body) {
        if (body.contains("Kept-Qheld"))
            TraceRedactor::holdSecret(QStringLiteral("Kept-Qheld"));
    });
    QSignalSpy answered(call, &HttpCall::finished);
    QVERIFY(answered.wait(60000));
    QVERIFY2(call->succeeded(), qPrintable(call->errorString()));
    delete call;

    QFile file(QStringLiteral("log.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    QVERIFY2(log.contains(R"("id": "1001", "name": "<hidden>")"), log.constData());
    QVERIFY2(!log.contains("Qheld"), log.constData());
}

int main(int argc, char **argv)
{
    TestFixtures::prepareWebEngine();
    QApplication app(argc, argv);
    TestFacebookTrace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_facebook_trace.moc"
