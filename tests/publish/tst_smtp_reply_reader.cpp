// Mail server replies read off a real loopback connection, as the letter's dialogue reads them: pieces of
// any size, continuation lines, and servers that never end a line or a reply.
#include "publish/core/SmtpReplyReader.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

class TestSmtpReplyReader : public QObject
{
    Q_OBJECT
private:
    // A connected pair over loopback: what the server side writes arrives on the client side.
    struct Connection
    {
        QTcpServer server;
        QTcpSocket client;
        QTcpSocket *peer = nullptr;
    };
    std::unique_ptr<Connection> connect()
    {
        auto connection = std::make_unique<Connection>();
        if (!connection->server.listen(QHostAddress::LocalHost))
            return nullptr;
        connection->client.connectToHost(QHostAddress::LocalHost, connection->server.serverPort());
        if (!connection->client.waitForConnected(5000) || !connection->server.waitForNewConnection(5000))
            return nullptr;
        connection->peer = connection->server.nextPendingConnection();
        return connection;
    }

    // Sends the bytes from the server side in pieces and gathers every reply the client side completes.
    QList<SmtpReply> exchange(Connection &connection, SmtpReplyReader &reader, const QByteArray &bytes, int piece)
    {
        QList<SmtpReply> replies;
        qint64 received = 0;
        for (qsizetype at = 0; at < bytes.size(); at += piece) {
            const QByteArray part = bytes.mid(at, piece);
            connection.peer->write(part);
            connection.peer->flush();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(connection.client.bytesAvailable() + received >= at + part.size(), 10000); }();
            SmtpReply reply;
            const qint64 before = connection.client.bytesAvailable();
            while (reader.read(&connection.client, &reply))
                replies << reply;
            received += before - connection.client.bytesAvailable();
        }
        return replies;
    }

private Q_SLOTS:
    void repliesSurviveAnyPieces_data()
    {
        QTest::addColumn<int>("piece");
        for (int piece : {1, 3, 7, 64, 4096})
            QTest::addRow("pieces of %d bytes", piece) << piece;
    }

    void repliesSurviveAnyPieces()
    {
        QFETCH(int, piece);
        auto connection = connect();
        QVERIFY(connection);
        SmtpReplyReader reader;
        const QList<SmtpReply> replies = exchange(*connection, reader,
            "220 mail.example ESMTP\r\n250-mail.example\r\n250-AUTH PLAIN\r\n250 SIZE 1000\r\n354 go on\n", piece);
        QCOMPARE(replies.size(), 3);
        QCOMPARE(replies.at(1).lines, QList<QByteArray>({"250-mail.example", "250-AUTH PLAIN", "250 SIZE 1000"}));
        QCOMPARE(replies.at(2).lastLine(), QByteArray("354 go on"));
        QVERIFY(!reader.overflowed(&connection->client));
    }

    void endlessRepliesAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The rest of a line cut at the limit must never pass for a reply line of its own.
        QTest::newRow("line longer than any reply line") << QByteArray(QByteArray(70 * 1024, 'x') + "\r\n250 ok\r\n");
        QByteArray continuing;
        for (int i = 0; i < 5000; ++i)
            continuing += "250-more\r\n";
        QTest::newRow("reply that never ends") << QByteArray(continuing + "250 ok\r\n");
    }

    void endlessRepliesAreCutOff()
    {
        QFETCH(QByteArray, bytes);
        auto connection = connect();
        QVERIFY(connection);
        SmtpReplyReader reader;
        const QList<SmtpReply> replies = exchange(*connection, reader, bytes, 8192);
        QCOMPARE(replies.size(), 0);
        QVERIFY(reader.overflowed(&connection->client));
    }
};

QTEST_GUILESS_MAIN(TestSmtpReplyReader)
#include "tst_smtp_reply_reader.moc"
