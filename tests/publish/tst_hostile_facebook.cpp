// The Facebook upload window against a server that misbehaves: a service that stops answering in the middle of
// a batch, a connection reset once the server has a photo's whole request, a body trickled a byte a second, ids
// that are no ids, and a yes for a photo the server read only the start of. Whatever comes, the window ends
// with a clear message within the request deadline, counts only what the service confirmed, never posts a
// photo twice (one that may have arrived is named as possibly uploaded, one confirmed before it went whole as
// possibly incomplete; Upload pressed again sends only what did not go) and sends nothing outside the service.
#include "HostileServiceTest.h"

#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include <QApplication>
#include <QJsonObject>
#include <QTest>

using Fault = HttpTestServer::Fault;

class TestHostileFacebook : public HostileServiceTest
{
    Q_OBJECT
private slots:
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data();
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed() { everyFaultEndsClearly(); }
    void photoReadOnlyInPartIsNeverAClearUpload_data();
    void photoReadOnlyInPartIsNeverAClearUpload() { photoReadOnlyInPart(); }
    void uploadPressedAgainSendsOnlyWhatDidNotGo_data();
    void uploadPressedAgainSendsOnlyWhatDidNotGo() { uploadPressedAgain(); }
    void yesTheClientCannotReadIsNeverSentAgain_data();
    void yesTheClientCannotReadIsNeverSentAgain() { unreadableYesIsNeverSentAgain(); }
    void albumWhoseAnswerWasLostIsMadeOnce_data();
    void albumWhoseAnswerWasLostIsMadeOnce();
};

void TestHostileFacebook::everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data()
{
    addFaultColumns();
    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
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
    // A refusal of type OAuthException that is not about the login says what it is about.
    QTest::newRow("facebook refuses (#324)")
        << "facebook" << fbPhotos << int(Fault::Answer)
        << HttpTestServer::answer(400, QStringLiteral("application/json"),
                                  R"({"error": {"message": "(#324) Requires upload file", "type": "OAuthException", "code": 324}})")
        << 0 << none << none << 1 << "fb1.jpg: Facebook refused: (#324) Requires upload file" << 0;
    QTest::newRow("facebook album id is a dot segment") << "facebook" << fbPhotos << F << none << 0 << "facebook.albums"
                                                        << R"([{"id": "..", "name": "Up"}])" << 1
                                                        << "an id that is no id" << 0;
}

void TestHostileFacebook::photoReadOnlyInPartIsNeverAClearUpload_data()
{
    addPartReadColumns();
    const QString reset = ClosedBeforeWholeRequest;
    const QString incomplete = AnsweredBeforeWholeRequest;
    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
    const int resetFault = int(Fault::ReadPartAndReset);
    const int answerFault = int(Fault::ReadPartAndAnswer);
    QTest::newRow("facebook reset") << "facebook" << fbPhotos << "fb.png" << resetFault << QString() << "fb.png" + reset << true;
    // The service's own yes, with an id, for a photo of which it read 64 KB.
    QTest::newRow("facebook says yes early") << "facebook" << fbPhotos << "fb.png" << answerFault
                                             << R"({"id": "424242"})" << "fb.png" + incomplete << false;
}

void TestHostileFacebook::uploadPressedAgainSendsOnlyWhatDidNotGo_data()
{
    addRetryColumns();
    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
    const QString possibly = RetryPossiblyUploaded;
    const int reset = int(Fault::Drop);
    const int refused = int(Fault::ServerError); // a 500 carrying a Graph error
    // The second photo's connection is reset once the server has it whole: it may be there, so it never goes
    // again, and neither does the first, which the service confirmed.
    QTest::newRow("facebook after a reset") << "facebook" << fbPhotos << reset << QString() << 2 << 0 << 1 << possibly;
    // The second photo is refused: only it goes again.
    QTest::newRow("facebook after a refusal") << "facebook" << fbPhotos << refused << QString() << 3 << 1 << 3
                                              << "3 photos uploaded to Facebook.";
}

void TestHostileFacebook::yesTheClientCannotReadIsNeverSentAgain_data()
{
    addUnreadableYesRows("facebook", QStringLiteral("/facebook/graph/1001/photos"),
                         {HttpTestServer::answer(200, QStringLiteral("application/json"), "{\"success\":true}")});
}

void TestHostileFacebook::albumWhoseAnswerWasLostIsMadeOnce_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("argument");
    const QString json = QStringLiteral("application/json");
    // The service made the album, and its answer was lost or cannot be read: the second press finds the album
    // in the list and sends the photos there.
    QTest::newRow("reset") << int(Fault::Drop) << "acted:";
    QTest::newRow("busy page") << int(Fault::Answer)
                               << "acted:" + HttpTestServer::answer(200, QStringLiteral("text/html"), "<html>Busy</html>");
    QTest::newRow("yes without an id") << int(Fault::Answer)
                                       << "acted:" + HttpTestServer::answer(200, json, R"({"success": true})");
    QTest::newRow("303 See Other") << int(Fault::Answer) << "acted:" + HttpTestServer::answer(303, json, "");
}

void TestHostileFacebook::albumWhoseAnswerWasLostIsMadeOnce()
{
    QFETCH(int, fault);
    QFETCH(QString, argument);
    SelectedPhotos selected;
    selected.add(QStringLiteral("p1.jpg"), TestFixtures::markerImage(41, 30));
    m_newAlbum = QStringLiteral("Trip 2026");
    const QString albums = QStringLiteral("/facebook/graph/me/albums");
    // The creation is the first request there that is no GET of the list.
    QVERIFY(m_server->setFault(albums, Fault(fault), 0, 1, argument));

    const QList<Outcome> outcomes = runUploadRounds(QStringLiteral("facebook"), 2);
    QCOMPARE(outcomes.size(), 2);
    // The first press says the album may be there, and sends no photo.
    QVERIFY2(outcomes.first().message.contains(QStringLiteral("may have been created")), qPrintable(outcomes.first().message));
    QCOMPARE(outcomes.first().accepted, 0);
    QCOMPARE(outcomes.last().accepted, 1);
    // One album of that name, and the photo went once, into it.
    QCOMPARE(int(m_server->requests(albums, QStringLiteral("POST")).size()), 1);
    const QList<QJsonObject> posts = m_server->requests(QStringLiteral("/facebook/graph/"), QStringLiteral("POST"));
    QCOMPARE(int(posts.size()), 2);
    QVERIFY2(posts.last().value(QStringLiteral("path")).toString().endsWith(QStringLiteral("/photos")),
             qPrintable(posts.last().value(QStringLiteral("path")).toString()));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestHostileFacebook test;
QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_facebook.moc"
