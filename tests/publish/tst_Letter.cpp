// The SMTP client against a real mail server on loopback (aiosmtpd) and against peers that misbehave.
#include "SmtpTestServer.h"
#include "publish/core/Letter.h"

#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kDomain = QStringLiteral("pelicanstone.test"); // with the "smtp." prefix: the certificate's name

// One letter and everything it reported, from its construction on.
struct Sending
{
    std::unique_ptr<Letter> letter;
    QStringList states;
    QList<int> durations;
    QList<bool> ends;

    explicit Sending(quint16 port, bool tls = false, const QString &password = SmtpTestServer::Password)
    {
        SmtpAuthData account;
        account.senderAddress = SmtpTestServer::User;
        account.login = SmtpTestServer::User;
        account.displayName = QStringLiteral("Änne Fotografin");
        account.password = password;
        account.port = QString::number(port);
        account.useSsl = tls;
        letter = std::make_unique<Letter>(account);
        QObject::connect(letter.get(), &Letter::sendingProcessState, [this](const QString &state, int duration) {
            states << state;
            durations << duration;
        });
        QObject::connect(letter.get(), &Letter::dialogueEnded, [this](bool sent) { ends << sent; });
        letter->setUseSmtpPrefix(true);
        letter->providerDomain = kDomain;
        letter->setServerAddress(QHostAddress(QHostAddress::LocalHost));
        letter->setTimeout(10000);
        letter->set_encoding(QStringLiteral("utf-8"));
    }

    void trust(const QSslCertificate &certificate)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificate);
        letter->setSslConfiguration(configuration);
    }

    // Runs the dialogue to its end; false when it does not end in time.
    bool run(int milliseconds = 30000)
    {
        letter->connectToServer();
        if (!QTest::qWaitFor([this]() { return !ends.isEmpty(); }, milliseconds))
            return false;
        QTest::qWait(50); // a second end, if there were one, would arrive now
        return true;
    }

    bool sent() const { return ends == QList<bool>{true}; }
    QString lastState() const { return states.isEmpty() ? QString() : states.last(); }
};

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return path;
}

// The text of a part as Python read it, with CRLF as "\n".
QString textOf(const QJsonValue &part)
{
    return part.toObject()[QStringLiteral("text")].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QJsonArray strings(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

class TestLetter : public QObject
{
    Q_OBJECT

private slots:
    void sendsTextAndAttachmentsWithEnvelopeAndHeaders();
};

void TestLetter::sendsTextAndAttachmentsWithEnvelopeAndHeaders()
{
    SmtpTestServer server({});
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    const QByteArray photo = randomBytes(200 * 1024 + 1);
    const QByteArray exact = randomBytes(57 * 3);
    const QStringList paths{writeFile(dir, QStringLiteral("photo one.jpg"), photo),
                            writeFile(dir, QStringLiteral("été à Paris.jpg"), exact),
                            writeFile(dir, QStringLiteral("empty.bin"), QByteArray())};
    const QString subject = QStringLiteral("Grüße aus Köln – 写真 from the workshop, part two of the long series 🙂 ok");

    Sending sending(server.port());
    sending.letter->set_receivers(QStringLiteral("Zoë Müller <zoe@example.test>, \"Smith, John\" <john@example.test>"));
    sending.letter->set_blindCopyReceivers(QStringLiteral("hidden@example.test"));
    sending.letter->setSubject(subject);
    sending.letter->attachFiles(paths);
    sending.letter->buildMessage(QStringLiteral("Hello,\nthe photos.\n"));
    QVERIFY(sending.run());
    QVERIFY2(sending.sent(), qPrintable(sending.states.join(u'|')));
    QCOMPARE(sending.lastState(), QStringLiteral("Mail successfully sent"));
    QCOMPARE(sending.durations.last(), 3);

    QCOMPARE(server.messageCount(), 1);
    const QJsonObject message = server.message(1);
    QCOMPARE(message[QStringLiteral("defects")].toArray(), QJsonArray());
    QCOMPARE(message[QStringLiteral("mail_from")].toString(), SmtpTestServer::User);
    QCOMPARE(message[QStringLiteral("rcpt_tos")].toArray(),
             strings({QStringLiteral("zoe@example.test"), QStringLiteral("john@example.test"),
                      QStringLiteral("hidden@example.test")}));
    QCOMPARE(message[QStringLiteral("login")].toString(), SmtpTestServer::User);
    QVERIFY(message[QStringLiteral("mail_options")].toArray().contains(
        QStringLiteral("SIZE=%1").arg(message[QStringLiteral("size")].toInt())));
    QCOMPARE(message[QStringLiteral("subject")].toString(), subject);
    const QJsonObject from = message[QStringLiteral("from")].toArray().first().toObject();
    QCOMPARE(from[QStringLiteral("name")].toString(), QStringLiteral("Änne Fotografin"));
    QCOMPARE(from[QStringLiteral("address")].toString(), SmtpTestServer::User);
    const QJsonArray to = message[QStringLiteral("to")].toArray();
    QCOMPARE(to.size(), 2);
    QCOMPARE(to[0].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Zoë Müller"));
    QCOMPARE(to[1].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Smith, John"));
    QCOMPARE(to[1].toObject()[QStringLiteral("address")].toString(), QStringLiteral("john@example.test"));
    QVERIFY(message[QStringLiteral("message_id")].toString().endsWith(QStringLiteral("@pelicanstone.test>")));

    const QByteArray raw = server.rawMessage(1);
    QVERIFY2(!raw.contains("hidden@"), "the blind copy must not be visible in the message");
    QVERIFY(!raw.contains("\nBcc:"));
    const QList<QByteArray> lines = raw.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines[i].endsWith('\r'), "every line ends with CRLF");
        QVERIFY2(lines[i].size() <= 999, "no line passes 998 octets");
    }

    const QJsonArray parts = message[QStringLiteral("parts")].toArray();
    QCOMPARE(parts.size(), 4);
    QCOMPARE(textOf(parts[0]), QStringLiteral("Hello,\nthe photos.\n"));
    const QList<QByteArray> contents{photo, exact, QByteArray()};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject part = parts[i + 1].toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), QFileInfo(paths[i]).fileName());
        QCOMPARE(SmtpTestServer::readFile(part[QStringLiteral("file")].toString()), contents[i]);
    }
}

QTEST_GUILESS_MAIN(TestLetter)
#include "tst_Letter.moc"
