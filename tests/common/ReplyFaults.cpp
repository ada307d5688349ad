#include "ReplyFaults.h"

#include "HttpTestServer.h"

#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUrl>
#include <QTest>

namespace ReplyFaults {

void addColumnsAndRows()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("words");
    QTest::newRow("server error") << int(HttpTestServer::Fault::ServerError) << int(HttpCall::Outcome::HttpError)
                                  << QStringLiteral("error 500");
    QTest::newRow("cut short") << int(HttpTestServer::Fault::CutShort) << int(HttpCall::Outcome::CutShort)
                               << QStringLiteral("before its reply was complete");
    QTest::newRow("hang") << int(HttpTestServer::Fault::Hang) << int(HttpCall::Outcome::TimedOut)
                          << QStringLiteral("did not answer in time");
    // Never idle, so only the whole deadline ends it.
    QTest::newRow("trickle") << int(HttpTestServer::Fault::Trickle) << int(HttpCall::Outcome::TimedOut)
                             << QStringLiteral("did not answer in time");
    QTest::newRow("oversize") << int(HttpTestServer::Fault::Oversize) << int(HttpCall::Outcome::TooLarge)
                              << QStringLiteral("larger than 16 MB");
    // The head alone says it: refused before any body comes, so well within the deadline.
    // Header lines without end: the head's limit ends the request, well before the deadline.
    QTest::newRow("head without end") << int(HttpTestServer::Fault::EndlessHead) << int(HttpCall::Outcome::TooLarge)
                                      << QStringLiteral("reply head of 127.0.0.1 is larger than 64 KB");
    QTest::newRow("oversize declared") << int(HttpTestServer::Fault::OversizeHead) << int(HttpCall::Outcome::TooLarge)
                                       << QStringLiteral("larger than 16 MB");
}

int useDeadlineOfNormalRequest(const std::function<void()> &normalRequest)
{
    // Measured without a deadline that could cut the measurement short; the first run also opens the connection.
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "600000");
    qint64 slowest = 0;
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer timer;
        timer.start();
        normalRequest();
        slowest = qMax(slowest, timer.elapsed());
    }
    const int deadline = int(qBound(qint64(10000), 20 * slowest, qint64(300000)));
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(deadline));
    return deadline;
}

int useDeadlineOfAnAnswerFrom(const QUrl &url)
{
    return useDeadlineOfNormalRequest([&url] {
        HttpCall *call = HttpClient::getInstance()->get(url, nullptr);
        if (call->isRunning()) {
            QSignalSpy finished(call, &HttpCall::finished);
            finished.wait(callWaitMs());
        }
        delete call;
    });
}

int callWaitMs()
{
    return 10 * qEnvironmentVariableIntValue("PELICANSTONE_HTTP_TIMEOUT_MS") + 60000;
}

} // namespace ReplyFaults
