// The SMTP client against a real mail server on loopback (aiosmtpd) and against peers that misbehave.
#include "LoopbackServerProcess.h"
#include "SmtpTestServer.h"
#include "publish/core/Letter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kDomain = QStringLiteral("pelicanstone.test"); // with the "smtp." prefix: the certificate's name

// A mail server on a plain port that offers STARTTLS: the letter encrypts before it logs in.
SmtpTestServer::Options encrypting(SmtpTestServer::Options options = {})
{
    options.startTls = true;
    return options;
}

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

    // A letter to that server, trusting its certificate.
    explicit Sending(const SmtpTestServer &server)
        : Sending(server.port())
    {
        trust(server.certificate());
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

// A TCP peer on loopback that plays a fixed part: it sends the first reply on connection and the next one
// for each line it receives; when its replies run out it either closes the connection or falls silent. With
// tls it speaks implicit TLS with a certificate for the letter's server name (certificate()), so its part may
// go on past the login, which a letter sends only over an encrypted connection.
class ScriptedPeer : public QObject
{
public:
    ScriptedPeer(const QList<QByteArray> &replies, bool closeWhenDone, bool tls = false)
        : m_server(tls ? new QSslServer : new QTcpServer)
        , m_replies(replies)
        , m_closeWhenDone(closeWhenDone)
    {
        if (tls) {
            QString error;
            if (!LoopbackServerProcess::makeCertificate(SmtpTestServer::HostName, QStringLiteral("DNS:") + SmtpTestServer::HostName,
                                                        m_dir.filePath(QStringLiteral("cert.pem")),
                                                        m_dir.filePath(QStringLiteral("key.pem")), &error))
                qFatal("%s", qPrintable(error));
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(certificate());
            QFile key(m_dir.filePath(QStringLiteral("key.pem")));
            if (!key.open(QIODevice::ReadOnly))
                qFatal("cannot read the peer's key");
            configuration.setPrivateKey(QSslKey(&key, QSsl::Ec));
            static_cast<QSslServer *>(m_server.get())->setSslConfiguration(configuration);
        }
        m_server->listen(QHostAddress::LocalHost);
        // A TLS connection is pending only once its handshake is done.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this]() {
            QTcpSocket *socket = m_server->nextPendingConnection();
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                while (socket->canReadLine()) {
                    socket->readLine();
                    step(socket);
                }
            });
            step(socket);
        });
    }
    quint16 port() const { return m_server->serverPort(); }
    QSslCertificate certificate() const
    {
        return QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("cert.pem"))).value(0);
    }
    int connections = 0;

private:
    void step(QTcpSocket *socket)
    {
        if (m_next < m_replies.size())
            socket->write(m_replies[m_next++]);
        else if (m_closeWhenDone)
            socket->close();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<QTcpServer> m_server;
    QList<QByteArray> m_replies;
    bool m_closeWhenDone;
    int m_next = 0;
};

// The replies of a server that accepts everything up to DATA (over implicit TLS: the login needs encryption).
const QList<QByteArray> kUpToData{"220 hi\r\n",  "250 ok\r\n",  "334 VXNlcg==\r\n", "334 UGFzcw==\r\n",
                                  "235 ok\r\n",  "250 ok\r\n",  "250 ok\r\n",       "354 go\r\n"};

} // namespace

class TestLetter : public QObject
{
    Q_OBJECT

private slots:
    void sendsTextAndAttachmentsWithEnvelopeAndHeaders();
    void bodyArrivesIntact_data();
    void bodyArrivesIntact();
    void implicitTls_data();
    void implicitTls();
    void loginWaitsForEncryption_data();
    void loginWaitsForEncryption();
    void wrongPasswordIsReported();
    void refusedReceiversAreReported_data();
    void refusedReceiversAreReported();
    void repliesArrivingInPiecesAreReadWhole();
    void attachmentThatCannotBeOpenedIsLeftOut();
    void attachmentCutShortWhileSendingIsNeverReportedSent();
    void misbehavingPeerEndsTheDialogueWithAnError_data();
    void misbehavingPeerEndsTheDialogueWithAnError();
    void hostileInputIsRefusedBeforeConnecting_data();
    void hostileInputIsRefusedBeforeConnecting();
};

void TestLetter::sendsTextAndAttachmentsWithEnvelopeAndHeaders()
{
    SmtpTestServer server(encrypting());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    const QByteArray photo = randomBytes(200 * 1024 + 1);
    const QByteArray exact = randomBytes(57 * 3);
    const QStringList paths{writeFile(dir, QStringLiteral("photo one.jpg"), photo),
                            writeFile(dir, QStringLiteral("été à Paris.jpg"), exact),
                            writeFile(dir, QStringLiteral("empty.bin"), QByteArray())};
    const QString subject = QStringLiteral("Grüße aus Köln – 写真 from the workshop, part two of the long series 🙂 ok");

    Sending sending(server);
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

// Lines that start with a dot must be doubled on the wire (or the server ends the message early), line ends
// of every kind become CRLF, and lines too long for SMTP still arrive whole.
void TestLetter::bodyArrivesIntact_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withAttachment");
    QTest::addColumn<QString>("received");

    const QString dots = QStringLiteral("a\n.\nb\n.hidden\n..two\n.");
    const QString dotsReceived = QStringLiteral("a\n.\nb\n.hidden\n..two\n.\n");
    QTest::newRow("dot lines, text only") << dots << false << dotsReceived;
    QTest::newRow("dot lines, with attachment") << dots << true << dotsReceived;
    QTest::newRow("mixed line ends") << QStringLiteral("one\rtwo\r\nthree\nfour") << false
                                     << QStringLiteral("one\ntwo\nthree\nfour\n");
    const QString paragraph = QStringLiteral("Ä long paragraph. ").repeated(200);
    QTest::newRow("paragraph past 998 octets") << paragraph << true << paragraph + u'\n';
    const QString delimiter = QStringLiteral("------------A4D921C2D10D666\nstill text\n");
    QTest::newRow("text holding the delimiter") << delimiter << true << delimiter;
}

void TestLetter::bodyArrivesIntact()
{
    QFETCH(QString, text);
    QFETCH(bool, withAttachment);
    QFETCH(QString, received);
    SmtpTestServer server(encrypting());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    const QByteArray photo = randomBytes(1000);

    Sending sending(server);
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("dots"));
    if (withAttachment)
        sending.letter->attachFiles({writeFile(dir, QStringLiteral("a.jpg"), photo)});
    sending.letter->buildMessage(text);
    QVERIFY(sending.run());
    QVERIFY2(sending.sent(), qPrintable(sending.states.join(u'|')));

    const QJsonObject message = server.message(1);
    QCOMPARE(message[QStringLiteral("defects")].toArray(), QJsonArray());
    const QJsonArray parts = message[QStringLiteral("parts")].toArray();
    QCOMPARE(parts.size(), withAttachment ? 2 : 1);
    QCOMPARE(textOf(parts[0]), received);
    if (withAttachment)
        QCOMPARE(SmtpTestServer::readFile(parts[1].toObject()[QStringLiteral("file")].toString()), photo);
    QVERIFY(message[QStringLiteral("mail_options")].toArray().contains(
        QStringLiteral("SIZE=%1").arg(message[QStringLiteral("size")].toInt())));
}

void TestLetter::implicitTls_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("sent");

    QTest::newRow("trusted certificate") << true << kDomain << true;
    QTest::newRow("untrusted certificate") << false << kDomain << false;
    QTest::newRow("certificate for another host") << true << QStringLiteral("elsewhere.test") << false;
}

void TestLetter::implicitTls()
{
    QFETCH(bool, trusted);
    QFETCH(QString, domain);
    QFETCH(bool, sent);
    SmtpTestServer::Options options;
    options.tls = true;
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    // Large enough that the message is streamed through the encrypted socket in many chunks.
    const QByteArray photo = randomBytes(3 * 1024 * 1024);

    Sending sending(server.port(), true);
    if (trusted)
        sending.trust(server.certificate());
    sending.letter->providerDomain = domain;
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("over TLS"));
    sending.letter->attachFiles({writeFile(dir, QStringLiteral("big.jpg"), photo)});
    sending.letter->buildMessage(QStringLiteral("encrypted"));
    QVERIFY(sending.run());
    QCOMPARE(sending.ends, QList<bool>{sent});
    if (!sent) {
        QVERIFY2(sending.lastState().startsWith(QStringLiteral("Error: ")), qPrintable(sending.lastState()));
        QCOMPARE(server.messageCount(), 0);
        return;
    }
    const QJsonArray parts = server.message(1)[QStringLiteral("parts")].toArray();
    QCOMPARE(SmtpTestServer::readFile(parts[1].toObject()[QStringLiteral("file")].toString()), photo);
}

// On a plain connection the login goes out only after STARTTLS. A server that offers no encryption (or whose
// offer was stripped on the way, which looks the same from here) gets neither the login nor the password, and
// the letter ends with an error that says why; the server records every byte that came in clear.
void TestLetter::loginWaitsForEncryption_data()
{
    QTest::addColumn<bool>("startTls");
    QTest::addColumn<bool>("refuseEhlo");
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<QString>("outcome");

    const QString noEncryption =
        QStringLiteral("Error: the server smtp.pelicanstone.test offers no encryption (STARTTLS); the password was not sent");
    QTest::newRow("STARTTLS offered") << true << false << true << QStringLiteral("Mail successfully sent");
    QTest::newRow("no STARTTLS offered") << false << false << true << noEncryption;
    QTest::newRow("EHLO refused, HELO knows no STARTTLS") << false << true << true << noEncryption;
    QTest::newRow("STARTTLS with an untrusted certificate") << true << false << false << QString();
}

void TestLetter::loginWaitsForEncryption()
{
    QFETCH(bool, startTls);
    QFETCH(bool, refuseEhlo);
    QFETCH(bool, trusted);
    QFETCH(QString, outcome);
    SmtpTestServer::Options options;
    options.startTls = startTls;
    options.refuseEhlo = refuseEhlo;
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    Sending sending(server.port());
    if (trusted)
        sending.trust(server.certificate());
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("x"));
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(sending.run());

    const bool sent = outcome == QLatin1String("Mail successfully sent");
    QCOMPARE(sending.ends, QList<bool>{sent});
    if (outcome.isEmpty())
        QVERIFY2(sending.lastState().startsWith(QStringLiteral("Error: ")), qPrintable(sending.lastState()));
    else
        QCOMPARE(sending.lastState(), outcome);
    QCOMPARE(server.messageCount(), sent ? 1 : 0);
    if (sent)
        QVERIFY(server.message(1)[QStringLiteral("encrypted")].toBool());
    const QByteArray clear = server.receivedInClear();
    QVERIFY2(clear.startsWith(refuseEhlo ? "EHLO" : "EHLO user\r\n"), clear.constData());
    for (const QByteArray &secret : {QByteArray("AUTH"), SmtpTestServer::User.toUtf8().toBase64(),
                                     SmtpTestServer::Password.toUtf8(), SmtpTestServer::Password.toUtf8().toBase64()})
        QVERIFY2(!clear.contains(secret), clear.constData());
}

void TestLetter::wrongPasswordIsReported()
{
    SmtpTestServer server(encrypting());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    Sending sending(server.port(), false, QStringLiteral("not the password"));
    sending.trust(server.certificate());
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("x"));
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(sending.run());
    QCOMPARE(sending.ends, QList<bool>{false});
    QCOMPARE(sending.lastState(), QStringLiteral("Error: Password not valid"));
    QCOMPARE(sending.durations.last(), 1);
    QCOMPARE(server.messageCount(), 0);
}

// The test server refuses every receiver whose name starts with "refused".
void TestLetter::refusedReceiversAreReported_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("bcc");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QStringList>("delivered");
    QTest::addColumn<QStringList>("reports");

    QTest::newRow("one of two refused")
        << QStringLiteral("refused-1@example.test, zoe@example.test") << QString() << true
        << QStringList{QStringLiteral("zoe@example.test")}
        << QStringList{QStringLiteral("Error: receiver refused-1@example.test was refused by the server"),
                       QStringLiteral("Mail successfully sent")};
    QTest::newRow("all refused") << QStringLiteral("refused-1@example.test, refused-2@example.test") << QString()
                                 << false << QStringList()
                                 << QStringList{QStringLiteral("Error: Not one of receivers does not exists")};
    QTest::newRow("blind copy refused")
        << QStringLiteral("zoe@example.test") << QStringLiteral("refused-3@example.test") << true
        << QStringList{QStringLiteral("zoe@example.test")}
        << QStringList{QStringLiteral("Error: All adresses for blind copy not valid"),
                       QStringLiteral("Mail successfully sent")};
    QTest::newRow("one of two blind copies refused")
        << QStringLiteral("zoe@example.test") << QStringLiteral("refused-3@example.test, bob@example.test") << true
        << QStringList{QStringLiteral("zoe@example.test"), QStringLiteral("bob@example.test")}
        << QStringList{QStringLiteral("Error: Adress for blind copy not valid"),
                       QStringLiteral("Mail successfully sent")};
}

void TestLetter::refusedReceiversAreReported()
{
    QFETCH(QString, to);
    QFETCH(QString, bcc);
    QFETCH(bool, sent);
    QFETCH(QStringList, delivered);
    QFETCH(QStringList, reports);
    SmtpTestServer server(encrypting());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    Sending sending(server);
    sending.letter->set_receivers(to);
    if (!bcc.isEmpty())
        sending.letter->set_blindCopyReceivers(bcc);
    sending.letter->setSubject(QStringLiteral("x"));
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(sending.run());
    QCOMPARE(sending.ends, QList<bool>{sent});
    QCOMPARE(sending.states, reports);
    QCOMPARE(server.messageCount(), sent ? 1 : 0);
    if (sent)
        QCOMPARE(server.message(1)[QStringLiteral("rcpt_tos")].toArray(), strings(delivered));
}

// Every reply line comes in two pieces with pauses, so the multi-line EHLO reply spans many reads.
void TestLetter::repliesArrivingInPiecesAreReadWhole()
{
    SmtpTestServer::Options options;
    options.fragmentReplies = true;
    SmtpTestServer server(encrypting(options));
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    Sending sending(server);
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("pieces"));
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(sending.run());
    QVERIFY2(sending.sent(), qPrintable(sending.states.join(u'|')));
    // SIZE is only given when the EHLO reply announced it: its last lines were read too.
    const QJsonObject message = server.message(1);
    QVERIFY(message[QStringLiteral("mail_options")].toArray().contains(
        QStringLiteral("SIZE=%1").arg(message[QStringLiteral("size")].toInt())));
}

void TestLetter::attachmentThatCannotBeOpenedIsLeftOut()
{
    SmtpTestServer server(encrypting());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    const QByteArray photo = randomBytes(5000);
    Sending sending(server);
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("x"));
    sending.letter->attachFiles({dir.filePath(QStringLiteral("missing.jpg")), writeFile(dir, QStringLiteral("b.jpg"), photo)});
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(sending.run());
    QVERIFY(sending.sent());
    QCOMPARE(sending.states, QStringList({QStringLiteral("Error: attached file missing.jpg isn't opened"),
                                          QStringLiteral("Mail successfully sent")}));
    const QJsonArray parts = server.message(1)[QStringLiteral("parts")].toArray();
    QCOMPARE(parts.size(), 2);
    QCOMPARE(SmtpTestServer::readFile(parts[1].toObject()[QStringLiteral("file")].toString()), photo);
}

void TestLetter::attachmentCutShortWhileSendingIsNeverReportedSent()
{
    SmtpTestServer server(encrypting());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("shrinking.jpg"), randomBytes(1024 * 1024));
    Sending sending(server);
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("x"));
    sending.letter->attachFiles({path});
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(QFile::resize(path, 100));
    QVERIFY(sending.run());
    QCOMPARE(sending.ends, QList<bool>{false});
    QCOMPARE(sending.lastState(), QStringLiteral("Error: attached file shrinking.jpg could not be read"));
    QTest::qWait(200);
    QCOMPARE(server.messageCount(), 0);
}

void TestLetter::misbehavingPeerEndsTheDialogueWithAnError_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<bool>("closeWhenDone");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("error");

    QTest::newRow("nobody listening") << QList<QByteArray>() << false << false << QStringLiteral("Error: Connection refused");
    QTest::newRow("never greets") << QList<QByteArray>() << false << false
                                  << QStringLiteral("Error: no answer from the server within 0.5 seconds");
    QTest::newRow("closes after the greeting") << QList<QByteArray>{"220 hi\r\n"} << true << false
                                               << QStringLiteral("Error: The remote host closed the connection");
    QTest::newRow("closes during the message") << kUpToData << true << true
                                               << QStringLiteral("Error: The remote host closed the connection");
    QTest::newRow("never confirms the message") << kUpToData << false << true
                                                << QStringLiteral("Error: no answer from the server within 2.5 seconds");
    QTest::newRow("endless reply line") << QList<QByteArray>{QByteArray(100 * 1024, 'x')} << false << false
                                        << QStringLiteral("Error: the server sent an invalid reply");
    QTest::newRow("greeting refused") << QList<QByteArray>{"554 go away\r\n"} << false << false
                                      << QStringLiteral("Error: server initiating");
}

void TestLetter::misbehavingPeerEndsTheDialogueWithAnError()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, closeWhenDone);
    QFETCH(bool, tls);
    QFETCH(QString, error);
    auto peer = std::make_unique<ScriptedPeer>(replies, closeWhenDone, tls);
    const quint16 port = peer->port();
    Sending sending(port, tls);
    if (tls)
        sending.trust(peer->certificate());
    if (QByteArray(QTest::currentDataTag()) == "nobody listening")
        peer.reset();

    sending.letter->setTimeout(500);
    sending.letter->set_receivers(QStringLiteral("zoe@example.test"));
    sending.letter->setSubject(QStringLiteral("x"));
    sending.letter->buildMessage(QStringLiteral("x"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(sending.run(10000));
    QCOMPARE(sending.ends, QList<bool>{false});
    QCOMPARE(sending.lastState(), error);
    QVERIFY(clock.elapsed() < 6000);
}

void TestLetter::hostileInputIsRefusedBeforeConnecting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");

    const QString badReceiver = QStringLiteral("Error: receiver address %1 is not valid");
    const QString injected = QStringLiteral("zoe@example.test>\r\nRCPT TO:<evil@example.test");
    QTest::newRow("command in a receiver") << "to" << injected << badReceiver.arg(injected.simplified());
    QTest::newRow("header in a receiver")
        << "to" << QStringLiteral("Zoë <zoe@example.test>\nBcc: evil@example.test")
        << badReceiver.arg(QStringLiteral("Zoë <zoe@example.test> Bcc: evil@example.test"));
    QTest::newRow("empty brackets") << "to" << QStringLiteral("<>") << badReceiver.arg(QStringLiteral("<>"));
    QTest::newRow("name without address") << "to" << QStringLiteral("John Smith")
                                          << badReceiver.arg(QStringLiteral("John Smith"));
    QTest::newRow("command in a blind copy") << "bcc" << QStringLiteral("bob@example.test\r\nDATA")
                                             << badReceiver.arg(QStringLiteral("bob@example.test DATA"));
    const QString controls = QStringLiteral("Error: the subject and the sender's name must not contain control characters");
    QTest::newRow("header in the subject") << "subject" << QStringLiteral("Hi\r\nBcc: evil@example.test") << controls;
    QTest::newRow("header in the sender's name") << "name" << QStringLiteral("Ann\nBcc: evil@example.test") << controls;
    QTest::newRow("command in the sender")
        << "sender" << QStringLiteral("me@example.test>\r\nRCPT TO:<evil@example.test")
        << QStringLiteral("Error: sender address me@example.test> RCPT TO:<evil@example.test is not valid");
}

void TestLetter::hostileInputIsRefusedBeforeConnecting()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, error);
    ScriptedPeer peer({"220 hi\r\n"}, false);
    Sending sending(peer.port());
    sending.letter->set_receivers(field == u"to" ? value : QStringLiteral("zoe@example.test"));
    if (field == u"bcc")
        sending.letter->set_blindCopyReceivers(value);
    if (field == u"name")
        sending.letter->displayName = value;
    if (field == u"sender")
        sending.letter->senderAddress = value;
    sending.letter->setSubject(field == u"subject" ? value : QStringLiteral("x"));
    sending.letter->buildMessage(QStringLiteral("x"));
    QVERIFY(sending.run(5000));
    QCOMPARE(sending.ends, QList<bool>{false});
    QCOMPARE(sending.lastState(), error);
    QCOMPARE(peer.connections, 0);
    QVERIFY(!sending.letter->headerBlock().contains(QStringLiteral("evil")));
}

QTEST_GUILESS_MAIN(TestLetter)
#include "tst_Letter.moc"
