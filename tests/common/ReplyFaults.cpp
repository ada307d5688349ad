#include "ReplyFaults.h"

#include "HttpTestServer.h"

#include "publish/core/HttpCall.h"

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
    QTest::newRow("oversize declared") << int(HttpTestServer::Fault::OversizeHead) << int(HttpCall::Outcome::TooLarge)
                                       << QStringLiteral("larger than 16 MB");
}

} // namespace ReplyFaults
