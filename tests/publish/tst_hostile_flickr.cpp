// The Flickr window against a server that misbehaves: login replies nested without end, with a document type,
// trickled a byte a second or with header lines without end, upload replies without a photo id, a service that
// stops answering in the middle of a batch, a connection reset once the server has a photo's whole request, a
// refusal of a megabyte, and a yes for a photo the server read only the start of. Whatever comes, the window
// ends with a clear message within the request deadline, counts only what the service confirmed, never posts a
// photo twice (Upload pressed again sends only what did not go) and sends nothing outside the service.
#include "HostileServiceTest.h"

#include <QApplication>
#include <QTest>

using Fault = HttpTestServer::Fault;

class TestHostileFlickr : public HostileServiceTest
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

void TestHostileFlickr::everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data()
{
    addFaultColumns();
    const QString flickrRest = QStringLiteral("/flickr/services/rest/");
    const QString flickrUpload = QStringLiteral("/flickr/services/upload/");
    const QString none;
    const auto possibly = [](const char *name) {
        return QLatin1String(name) + QStringLiteral(": possibly uploaded; it is not sent again.");
    };

    // Header lines without end: the request ends at the head's limit, long before its deadline and before the
    // headers fill the memory.
    const QString endlessHead = QStringLiteral("The reply head of 127.0.0.1 is larger than 64 KB; it was not read.");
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
}

void TestHostileFlickr::longRefusalIsCutWhereItIsRead_data()
{
    addRefusalColumns();
    QTest::newRow("flickr upload") << "flickr" << QStringLiteral("/flickr/services/upload/") << QStringLiteral("fl1.jpg: ")
                                   << QString();
    QTest::newRow("flickr login") << "flickr login" << QStringLiteral("/flickr/services/rest/")
                                  << QStringLiteral("Error connecting Flickr!\n") << QString();
    QTest::newRow("flickr login, turned around") << "flickr login" << QStringLiteral("/flickr/services/rest/")
                                                 << QStringLiteral("Error connecting Flickr!\n") << QStringLiteral(":bidi");
}

void TestHostileFlickr::photoReadOnlyInPartIsNeverAClearUpload_data()
{
    addPartReadColumns();
    const QString reset = ClosedBeforeWholeRequest;
    const QString incomplete = AnsweredBeforeWholeRequest;
    const QString flickrUpload = QStringLiteral("/flickr/services/upload/");
    const int resetFault = int(Fault::ReadPartAndReset);
    const int answerFault = int(Fault::ReadPartAndAnswer);
    QTest::newRow("flickr reset") << "flickr" << flickrUpload << "fl.png" << resetFault << QString() << "fl.png" + reset << true;
    // The service's own yes, with an id, for a photo of which it read 64 KB.
    QTest::newRow("flickr says yes early") << "flickr" << flickrUpload << "fl.png" << answerFault
                                           << R"(<?xml version="1.0" encoding="utf-8" ?><rsp stat="ok"><photoid>424242</photoid></rsp>)"
                                           << "fl.png" + incomplete << false;
}

void TestHostileFlickr::uploadPressedAgainSendsOnlyWhatDidNotGo_data()
{
    addRetryColumns();
    const QString flickrUpload = QStringLiteral("/flickr/services/upload/");
    const QString possibly = RetryPossiblyUploaded;
    const int reset = int(Fault::Drop);
    const int refused = int(Fault::Answer);
    // The service's own refusal, with an error status.
    const QString refusal = HttpTestServer::answer(
        500, QStringLiteral("text/xml"),
        R"(<?xml version="1.0" encoding="utf-8" ?><rsp stat="fail"><err code="105" msg="Service currently unavailable"/></rsp>)");
    // The second photo's connection is reset once the server has it whole: it may be there, so it never goes
    // again, and neither does the first, which the service confirmed.
    QTest::newRow("flickr after a reset") << "flickr" << flickrUpload << reset << QString() << 2 << 0 << 1 << possibly;
    // The second photo is refused: only it goes again.
    QTest::newRow("flickr after a refusal") << "flickr" << flickrUpload << refused << refusal << 3 << 1 << 3
                                            << "3 of 3 photos were uploaded.";
}

void TestHostileFlickr::yesTheClientCannotReadIsNeverSentAgain_data()
{
    addUnreadableYesRows("flickr", QStringLiteral("/flickr/services/upload/"),
                         {HttpTestServer::answer(200, QStringLiteral("text/xml"), "<rsp stat=\"ok\"></rsp>"),
                          // Neither the service's yes nor its "fail": no refusal either.
                          HttpTestServer::answer(200, QStringLiteral("text/xml"), "<rsp/>")});
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestHostileFlickr test;
QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_flickr.moc"
