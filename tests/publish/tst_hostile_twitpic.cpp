// The twitpic window against a server that misbehaves: replies nested without end or with a document type,
// without a media id, trickled a byte a second, a service that stops answering in the middle of a batch, a
// connection reset once the server has a photo's whole request, a refusal of a megabyte, and a yes for a photo
// the server read only the start of. Whatever comes, the window ends with a clear message within the request
// deadline, counts only what the service confirmed, never posts a photo twice (Upload pressed again sends only
// what did not go) and sends nothing outside the service.
#include "HostileServiceTest.h"

#include <QApplication>
#include <QTest>

using Fault = HttpTestServer::Fault;

class TestHostileTwitpic : public HostileServiceTest
{
    Q_OBJECT
private slots:
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data();
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed() { everyFaultEndsClearly(); }
    void longRefusalIsCutWhereItIsRead_data();
    void longRefusalIsCutWhereItIsRead() { longRefusalIsCut(); }
    void photoReadOnlyInPartIsNeverAClearUpload_data();
    void photoReadOnlyInPartIsNeverAClearUpload() { photoReadOnlyInPart(); }
    void uploadPressedAgainSendsOnlyWhatDidNotGo_data();
    void uploadPressedAgainSendsOnlyWhatDidNotGo() { uploadPressedAgain(); }
    void yesTheClientCannotReadIsNeverSentAgain_data();
    void yesTheClientCannotReadIsNeverSentAgain() { unreadableYesIsNeverSentAgain(); }
};

void TestHostileTwitpic::everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data()
{
    addFaultColumns();
    const QString twitpic = QStringLiteral("/twitpic/api/uploadAndPost");
    const QString none;
    const auto possibly = [](const char *name) {
        return QLatin1String(name) + QStringLiteral(": possibly uploaded; it is not sent again.");
    };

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

void TestHostileTwitpic::longRefusalIsCutWhereItIsRead_data()
{
    addRefusalColumns();
    QTest::newRow("twitpic upload") << "twitpic" << QStringLiteral("/twitpic/api/uploadAndPost") << QStringLiteral("tw1.jpg: ")
                                    << QString();
    QTest::newRow("twitpic upload, turned around") << "twitpic" << QStringLiteral("/twitpic/api/uploadAndPost")
                                                   << QStringLiteral("tw1.jpg: ") << QStringLiteral(":bidi");
}

void TestHostileTwitpic::photoReadOnlyInPartIsNeverAClearUpload_data()
{
    addPartReadColumns();
    const QString reset = ClosedBeforeWholeRequest;
    const QString incomplete = AnsweredBeforeWholeRequest;
    const QString twitpic = QStringLiteral("/twitpic/api/uploadAndPost");
    const int resetFault = int(Fault::ReadPartAndReset);
    const int answerFault = int(Fault::ReadPartAndAnswer);
    QTest::newRow("twitpic reset") << "twitpic" << twitpic << "tw.png" << resetFault << QString() << "tw.png" + reset << true;
    // The service's own yes, with an id, for a photo of which it read 64 KB.
    QTest::newRow("twitpic says yes early") << "twitpic" << twitpic << "tw.png" << answerFault
                                            << R"(<?xml version="1.0" encoding="UTF-8"?><rsp stat="ok"><mediaid>1lacuz9</mediaid></rsp>)"
                                            << "tw.png" + incomplete << false;
}

void TestHostileTwitpic::uploadPressedAgainSendsOnlyWhatDidNotGo_data()
{
    addRetryColumns();
    const QString twitpic = QStringLiteral("/twitpic/api/uploadAndPost");
    const QString possibly = RetryPossiblyUploaded;
    const int reset = int(Fault::Drop);
    const int refused = int(Fault::Answer);
    // The service's own refusal, with an error status.
    const QString refusal = HttpTestServer::answer(
        500, QStringLiteral("text/xml"),
        R"(<?xml version="1.0" encoding="utf-8" ?><rsp stat="fail"><err code="105" msg="Service currently unavailable"/></rsp>)");
    // The second photo's connection is reset once the server has it whole: it may be there, so it never goes
    // again, and neither does the first, which the service confirmed.
    QTest::newRow("twitpic after a reset") << "twitpic" << twitpic << reset << QString() << 2 << 0 << 1 << possibly;
    // The second photo is refused: only it goes again.
    QTest::newRow("twitpic after a refusal") << "twitpic" << twitpic << refused << refusal << 3 << 1 << 3 << "Upload Sucessfull.";
}

void TestHostileTwitpic::yesTheClientCannotReadIsNeverSentAgain_data()
{
    addUnreadableYesRows("twitpic", QStringLiteral("/twitpic/api/uploadAndPost"),
                         {HttpTestServer::answer(200, QStringLiteral("text/xml"), "<rsp stat=\"ok\"></rsp>"),
                          HttpTestServer::answer(200, QStringLiteral("text/xml"), "<rsp/>")});
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestHostileTwitpic test;
QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_twitpic.moc"
