// The e-mail dialog against a real mail server on loopback: the letter goes out through the dialog's send
// thread with its attachments and blind copies, the server list decides how the server is reached, the
// form is checked first, and "Remember me" keeps the password out of the settings file.
#include "ModalDialogs.h"
#include "SmtpTestServer.h"
#include "TestFixtures.h"

#include "publish/CMail.h"
#include "publish/core/SecretStore.h"
#include "publish/core/mailSendThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Goes in as the text of the chosen item in the server list, from which the host name is built.
// With index 1 the name is smtp.pelicanstone.test, with index 0 it is smtp.mail.pelicanstone.test.
const QString Domain = QStringLiteral("pelicanstone.test"); // "smtp." + Domain is the TLS server's name

// Leaves the blind copies and the message alone: the dialog starts with a message text of its own,
// so a form filled this way passes the check. It also selects a server, so a test that wants
// another index must set it after this call.
void fillForm(CMail &mail, const QString &password = SmtpTestServer::Password)
{
    mail.reciverLineEdit->setText(QStringLiteral("Friend <friend@example.test>"));
    mail.subLineEdit->setText(QStringLiteral("Photos of the trip"));
    mail.senderLineEdit->setText(SmtpTestServer::User);
    mail.unameLineEdit->setText(QStringLiteral("Ann Walker"));
    mail.passwdLineEdit->setText(password);
    // The item must already exist, as setItemText() adds none. This entry starts in plain text and
    // asks for "smtp." + Domain, the name m_server's certificate carries; index 0 would ask for
    // another name and the letter would not go out.
    mail.mailServerCmb->setItemText(mailSendThread::ServerPlain, Domain);
    mail.mailServerCmb->setCurrentIndex(mailSendThread::ServerPlain);
}

void useServer(const SmtpTestServer &server)
{
    // The variable belongs to the whole process and stays set until the next call, which is why
    // init() sets it again before each test. The server must have been started, or there is no
    // port to name.
    qputenv("PELICANSTONE_SMTP_ADDRESS", "127.0.0.1:" + QByteArray::number(server.port()));
}

QSettings mailStore()
{
    // Each call opens the store anew, under the names the dialog uses, so a test sees what the
    // dialog wrote and the dialog sees what a test wrote.
    return QSettings(QStringLiteral("pelicanstone"), QStringLiteral("Mail"));
}

// Presses Send and closes every message box until the send thread has gone; returns the boxes' texts.
QStringList sendAndWait(CMail &mail, int *progressMaximum = nullptr)
{
    // A message box runs its own event loop and would hold up the click or the wait, so both
    // happen inside the call that closes boxes.
    return ModalDialogs::closeModalsDuring([&] {
        mail.sendBtn->click();
        // Read between the click and the wait, while the send is under way: once it is over the
        // bar is hidden again.
        if (progressMaximum)
            *progressMaximum = mail.mailstatuspbar->maximum();
        // The pointer turns null by itself when the thread object is deleted. If the form check
        // refused the form there is no worker, it is null from the start and the wait ends at
        // once.
        QPointer<mailSendThread> worker = mail.currentWorker();
        // The outcome's box comes before the thread ends: the worker is gone only after it was closed.
        QTest::qWaitFor([&] { return worker.isNull(); }, 30000);
    });
}

// What the secret store holds for the mail account, once the last change has landed.
QString storedPassword()
{
    // The answer arrives through the event loop, as the signal's second argument. A store that
    // stays silent for ten seconds gives "<no answer>", which can't be mistaken for the empty
    // result expected once a password has been forgotten.
    SecretStore store(QStringLiteral("Pelicanstone Mail"));
    QSignalSpy read(&store, &SecretStore::readFinished);
    store.read(QStringLiteral("pass"));
    return read.wait(10000) ? read.at(0).at(1).toString() : QStringLiteral("<no answer>");
}

// Searches hidden files and subfolders too and compares raw bytes, so the caller must pass the
// text in the encoding a file would hold. A file that can't be opened is passed over.
bool fileContains(const QString &folder, const QByteArray &text)
{
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

} // namespace

// The three servers and the photos are made once and shared, so message counts keep rising through
// the run. Each test therefore notes the count first and checks the difference. The environment
// variable, the settings and the secret store are reset around every test function and data row.
class TestMailDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void attachmentText_data();
    void attachmentText();
    void sendsThroughTheThreadWithBlindCopies();
    void serverIndexDecidesConnection_data();
    void serverIndexDecidesConnection();
    void letterOutlivesTheDialog();
    void formIsCheckedBeforeSending_data();
    void formIsCheckedBeforeSending();
    void refusedLoginIsShownAndSendComesBack();
    void rememberMeKeepsThePasswordInTheSecretStore();
    void incompleteStoredAccountIsNotRestored();

private:
    std::unique_ptr<SmtpTestServer> m_server; // offers STARTTLS on its plain port
    std::unique_ptr<SmtpTestServer> m_tlsServer;
    std::unique_ptr<SmtpTestServer> m_plainServer; // offers no encryption at all
    // Removes the folder and the photos in it when the test object goes, so the paths in m_photos
    // hold for the whole run.
    QTemporaryDir m_dir;
    // harbour.jpg, then dunes.png; the check of the letter's parts relies on this order.
    QStringList m_photos;
};

// A check that fails here ends the run before the first test, so the tests may use the servers
// without testing the pointers.
void TestMailDialog::initTestCase()
{
    SmtpTestServer::Options startTls;
    startTls.startTls = true;
    m_server = std::make_unique<SmtpTestServer>(startTls);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    SmtpTestServer::Options tls;
    tls.tls = true;
    m_tlsServer = std::make_unique<SmtpTestServer>(tls);
    QVERIFY2(m_tlsServer->start(), qPrintable(m_tlsServer->errorString()));
    m_plainServer = std::make_unique<SmtpTestServer>(SmtpTestServer::Options());
    QVERIFY2(m_plainServer->start(), qPrintable(m_plainServer->errorString()));
    // Sockets take the default configuration when they are created, so the certificates must be in
    // it before the first send. As both are then known, the row with a certificate for another
    // name fails for the name and not for an unknown issuer.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(m_tlsServer->certificate());
    configuration.addCaCertificate(m_server->certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);

    m_photos << m_dir.filePath(QStringLiteral("harbour.jpg")) << m_dir.filePath(QStringLiteral("dunes.png"));
    TestFixtures::writeImage(TestFixtures::markerImage(64, 48), m_photos[0]);
    TestFixtures::writeImage(TestFixtures::markerImage(30, 20), m_photos[1]);
}

// serverIndexDecidesConnection() points the variable at other servers; without this the tests
// after it would send to whichever came last.
void TestMailDialog::init()
{
    useServer(*m_server);
}

// Runs after a failed test too, so a remembered account can't fill in the form of the next dialog.
// sync() writes the emptied store out at once.
void TestMailDialog::cleanup()
{
    QSettings store = mailStore();
    store.clear();
    store.sync();
    QFile::remove(SecretStore::fallbackFilePath());
}

// Only the file name is shown, joined by "; ": "/other/b c.png" becomes "b c.png" with its blank
// kept, and "d.tif", which has no folder, stays as it is.
void TestMailDialog::attachmentText_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("one") << QStringList{"/photos/a.jpg"} << "a.jpg";
    QTest::newRow("three") << QStringList{"/photos/a.jpg", "/other/b c.png", "d.tif"} << "a.jpg; b c.png; d.tif";
}

void TestMailDialog::attachmentText()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, text);
    CMail mail;
    // Old text must be replaced, not added to; in the row without paths it also shows that an
    // empty list clears the field.
    mail.attachmentTxtEdit->setPlainText(QStringLiteral("stale"));
    mail.m_attachmentList = paths;
    mail.updateAttachmentText();
    QCOMPARE(mail.attachmentTxtEdit->toPlainText(), text);
}

void TestMailDialog::sendsThroughTheThreadWithBlindCopies()
{
    CMail mail;
    fillForm(mail);
    // Two addresses in one field, the second with a display name. The envelope must hold both
    // bare, after the receiver.
    mail.bccLineEdit->setText(QStringLiteral("hidden@example.test, Other <other.hidden@example.test>"));
    mail.m_attachmentList = m_photos;
    mail.updateAttachmentText();
    // Without this the later check that the dialog is no longer visible would pass even if sending
    // had not closed it.
    mail.show();
    // The server numbers its letters from 1, so the next one to arrive is number before + 1.
    const int before = m_server->messageCount();

    int maximum = 0;
    const QStringList boxes = sendAndWait(mail, &maximum);

    QCOMPARE(maximum, 20);
    // value() gives an empty string for an index out of range, so a run without any box fails the
    // comparison instead of reading past the list.
    QCOMPARE(boxes.value(boxes.size() - 1), QStringLiteral("Mail successfully sent"));
    QVERIFY2(!mail.isVisible(), "a sent letter closes the dialog");
    QVERIFY(mail.sendBtn->isEnabled());
    QCOMPARE(m_server->messageCount(), before + 1);
    const QJsonObject message = m_server->message(before + 1);
    QCOMPARE(message[QStringLiteral("login")].toString(), SmtpTestServer::User);
    const QJsonObject from = message[QStringLiteral("from")].toArray().first().toObject();
    QCOMPARE(from[QStringLiteral("name")].toString(), QStringLiteral("Ann Walker"));
    QCOMPARE(from[QStringLiteral("address")].toString(), SmtpTestServer::User);
    const QJsonArray envelope = message[QStringLiteral("rcpt_tos")].toArray();
    QCOMPARE(envelope.toVariantList(), QVariantList({"friend@example.test", "hidden@example.test", "other.hidden@example.test"}));
    const QByteArray raw = m_server->rawMessage(before + 1);
    QVERIFY2(!raw.contains("hidden@example.test"), "a blind copy shows in no header");
    QVERIFY(!raw.contains("\nBcc:"));
    const QJsonArray parts = message[QStringLiteral("parts")].toArray();
    // The text comes first and the photos follow in the order of the list, so photo i is part i +
    // 1: harbour.jpg is part 1, dunes.png part 2.
    QCOMPARE(parts.size(), 3);
    QVERIFY(parts[0].toObject()[QStringLiteral("text")].toString().startsWith(QStringLiteral("Sent from Pelicanstone")));
    for (int i = 0; i < 2; ++i) {
        const QJsonObject part = parts[i + 1].toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), QFileInfo(m_photos[i]).fileName());
        // The server's entry names a file with the part's content; comparing it with the photo
        // byte for byte shows that encoding for the mail changed nothing.
        QCOMPARE(SmtpTestServer::readFile(part[QStringLiteral("file")].toString()), SmtpTestServer::readFile(m_photos[i]));
    }
}

// Index 1 is implicit TLS with a certificate that must name "smtp." + domain; 0 and 2 start in plain text
// and encrypt with STARTTLS before the password goes out: a server that offers no encryption gets no password.
void TestMailDialog::serverIndexDecidesConnection_data()
{
    // The same index meets different servers, so a row tells what the index decides from what the
    // server allows. The progress maximum follows the index alone: 20 for 0 and 2, 42 for 1,
    // whether or not the letter goes out.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("serverKind");
    QTest::addColumn<int>("progressMaximum");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("encrypted");
    // Rows that succeed leave it empty, and an empty text is contained in every box.
    QTest::addColumn<QString>("words"); // in the failure's box, in words rather than the TLS library's
    const QString plainWords = QStringLiteral("offers no encryption (STARTTLS); the password was not sent");
    QTest::newRow("0 plain") << 0 << "plain" << 20 << false << false << plainWords;
    // "smtp.mail." + domain is not the name in the STARTTLS server's certificate: nothing goes out.
    QTest::newRow("0 STARTTLS, certificate for another name") << 0 << "starttls" << 20 << false << false
                                                              << "is not trusted; the secure connection was not made";
    QTest::newRow("1 implicit TLS") << 1 << "tls" << 42 << true << true << QString();
    QTest::newRow("2 plain") << 2 << "plain" << 20 << false << false << plainWords;
    QTest::newRow("2 STARTTLS") << 2 << "starttls" << 20 << true << true << QString();
    QTest::newRow("1 against a plain server") << 1 << "plain" << 42 << false << false
                                              << "did not answer in TLS, so no secure connection was made";
}

void TestMailDialog::serverIndexDecidesConnection()
{
    QFETCH(int, index);
    QFETCH(QString, serverKind);
    QFETCH(int, progressMaximum);
    QFETCH(bool, sent);
    QFETCH(bool, encrypted);
    SmtpTestServer &server = serverKind == QLatin1String("tls") ? *m_tlsServer
        : serverKind == QLatin1String("starttls")              ? *m_server
                                                                : *m_plainServer;
    // Replaces the server init() chose, for this row only.
    useServer(server);
    CMail mail;
    fillForm(mail);
    // fillForm() named the domain on its own entry only, so the entry under test needs it as well
    // before it is selected.
    mail.mailServerCmb->setItemText(index, Domain);
    mail.mailServerCmb->setCurrentIndex(index);
    mail.show();
    const int before = server.messageCount();

    int maximum = 0;
    const QStringList boxes = sendAndWait(mail, &maximum);

    QCOMPARE(maximum, progressMaximum);
    QCOMPARE(server.messageCount(), before + (sent ? 1 : 0));
    // A row that fails has no new letter to look up.
    if (sent)
        QCOMPARE(server.message(before + 1)[QStringLiteral("encrypted")].toBool(), encrypted);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first() == QStringLiteral("Mail successfully sent"), sent);
    QFETCH(QString, words);
    // "SSL routines" is how OpenSSL's own error texts read; finding it would mean a raw library
    // message had reached the user.
    QVERIFY2(boxes.first().contains(words) && !boxes.first().contains(QStringLiteral("SSL routines")),
             qPrintable(boxes.first()));
    // Whatever the server, the login never travels in clear.
    QVERIFY2(!server.receivedInClear().contains("AUTH"), server.receivedInClear().constData());
    // After a failure the dialog stays open with Send enabled, so the user can correct the form
    // and try again.
    QCOMPARE(mail.isVisible(), !sent);
    QVERIFY(mail.sendBtn->isEnabled());
    QVERIFY(mail.mailstatuspbar->isHidden());
}

// Closing or replacing the dialog must not cut off a letter on its way.
void TestMailDialog::letterOutlivesTheDialog()
{
    const int before = m_server->messageCount();
    auto mail = std::make_unique<CMail>();
    fillForm(*mail);
    mail->m_attachmentList = m_photos;
    mail->sendBtn->click();
    // Taken before the dialog is given away, as the dialog can't be asked afterwards.
    QPointer<mailSendThread> worker = mail->currentWorker();
    QVERIFY(worker);
    // release() gives up ownership, so the unique_ptr does not delete the dialog a second time;
    // from here on discard() is in charge of it.
    CMail::discard(mail.release());

    // The wait runs the event loop, which the worker's deletion needs. The letter is counted only
    // after the thread has gone.
    QVERIFY(QTest::qWaitFor([&]() { return worker.isNull(); }, 30000));
    QCOMPARE(m_server->messageCount(), before + 1);
}

void TestMailDialog::formIsCheckedBeforeSending_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString receiver = QStringLiteral("Please enter a valid email id of receiver");
    const QString sender = QStringLiteral("Please enter a valid email id of sender");
    const QString incomplete = QStringLiteral("Error::Please completely fill the form");
    QTest::newRow("no receiver") << "to" << "" << receiver;
    // Both addresses are wrong, yet only the receiver's message is expected: the receiver is
    // checked first and the check stops at the first error.
    QTest::newRow("receiver without @, sender too") << "to and from" << "friend" << receiver;
    QTest::newRow("sender without @") << "from" << "me" << sender;
    QTest::newRow("no user name") << "name" << "" << incomplete;
    QTest::newRow("user name of blanks") << "name" << "   " << incomplete;
    QTest::newRow("no subject") << "subject" << "" << incomplete;
    QTest::newRow("no message") << "message" << "" << incomplete;
}

void TestMailDialog::formIsCheckedBeforeSending()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    CMail mail;
    fillForm(mail);
    // Ticked so that the last check means something: with it off, an empty store would prove
    // nothing.
    mail.checkRememberMe->setChecked(true);
    // "to and from" matches both this test and the next, so one row can spoil both fields.
    if (field.startsWith(QLatin1String("to")))
        mail.reciverLineEdit->setText(value);
    if (field.endsWith(QLatin1String("from")))
        mail.senderLineEdit->setText(value);
    if (field == QLatin1String("name"))
        mail.unameLineEdit->setText(value);
    if (field == QLatin1String("subject"))
        mail.subLineEdit->setText(value);
    if (field == QLatin1String("message"))
        mail.msgTxtEdit->clear();
    const int before = m_server->messageCount();

    // Exactly one box may appear, and as no worker starts, the helper returns without waiting for
    // a thread.
    QCOMPARE(sendAndWait(mail), QStringList{message});

    QVERIFY(!mail.currentWorker());
    QVERIFY(mail.sendBtn->isEnabled());
    QVERIFY(mail.mailstatuspbar->isHidden());
    QCOMPARE(m_server->messageCount(), before);
    QSettings store = mailStore();
    QVERIFY2(store.allKeys().isEmpty(), "nothing is remembered from a form that was not sent");
}

void TestMailDialog::refusedLoginIsShownAndSendComesBack()
{
    CMail mail;
    fillForm(mail, QStringLiteral("wrong"));
    // Shown first, so that being visible at the end means the refusal left the dialog open.
    mail.show();
    const int before = m_server->messageCount();

    QCOMPARE(sendAndWait(mail), QStringList{QStringLiteral("Error: Password not valid")});

    QVERIFY(mail.isVisible());
    QVERIFY(mail.sendBtn->isEnabled());
    QVERIFY(mail.mailstatuspbar->isHidden());
    QCOMPARE(m_server->messageCount(), before);
}

void TestMailDialog::rememberMeKeepsThePasswordInTheSecretStore()
{
    const QString password = QStringLiteral("top secret 42");
    {
        CMail mail;
        fillForm(mail, password);
        // A fresh dialog stands at index 0, so finding 1 later proves that the choice was stored
        // and restored.
        mail.mailServerCmb->setCurrentIndex(1);
        mail.checkRememberMe->setChecked(true);
        sendAndWait(mail); // refused: the server knows another password; the account is remembered all the same
    }
    // The password is written in the background, after the dialog has returned, so the store is
    // asked again until it has landed.
    QTRY_COMPARE_WITH_TIMEOUT(storedPassword(), password, 10000);
    {
        QSettings store = mailStore();
        store.beginGroup(QStringLiteral("Mail"));
        QCOMPARE(store.value(QStringLiteral("mailServer")).toInt(), 1);
        QCOMPARE(store.value(QStringLiteral("mailid")).toString(), SmtpTestServer::User);
        QCOMPARE(store.value(QStringLiteral("uname")).toString(), QStringLiteral("Ann Walker"));
        QVERIFY(!store.contains(QStringLiteral("pass")));
        // Looks through the whole settings folder, not just this one file, so a copy written
        // elsewhere beneath it would be found too.
        QVERIFY2(!fileContains(QFileInfo(store.fileName()).absolutePath(), password.toUtf8()),
                 "the settings files never hold the password");
    }
    {
        CMail mail;
        // The account is read in the background from the constructor on. The spy must be in place
        // before the event loop runs again, and the fields may be checked only after the signal.
        QSignalSpy read(&mail, &CMail::rememberedAccountRead);
        QVERIFY(read.wait(10000));
        QVERIFY(mail.checkRememberMe->isChecked());
        QCOMPARE(mail.mailServerCmb->currentIndex(), 1);
        QCOMPARE(mail.senderLineEdit->text(), SmtpTestServer::User);
        QCOMPARE(mail.unameLineEdit->text(), QStringLiteral("Ann Walker"));
        QCOMPARE(mail.passwdLineEdit->text(), password);

        // Sending with "Remember me" off forgets the account and its password.
        mail.checkRememberMe->setChecked(false);
        // The restored password is one the server refuses. Sender and user name came back with the
        // account, but receiver, subject and the server's domain are not remembered and are filled
        // in again.
        mail.passwdLineEdit->setText(SmtpTestServer::Password);
        mail.mailServerCmb->setItemText(mailSendThread::ServerPlain, Domain);
        mail.mailServerCmb->setCurrentIndex(mailSendThread::ServerPlain);
        mail.reciverLineEdit->setText(QStringLiteral("friend@example.test"));
        mail.subLineEdit->setText(QStringLiteral("Again"));
        sendAndWait(mail);
    }
    QVERIFY(mailStore().allKeys().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(storedPassword(), QString(), 10000);
    CMail mail;
    // The signal also comes when nothing is stored, so it marks the end of the read and not a
    // success.
    QSignalSpy read(&mail, &CMail::rememberedAccountRead);
    QVERIFY(read.wait(10000));
    QVERIFY(!mail.checkRememberMe->isChecked());
    QVERIFY(mail.senderLineEdit->text().isEmpty());
    QVERIFY(mail.passwdLineEdit->text().isEmpty());
}

// A store written by an older version: the password in clear moves to the secret store; a set without
// a password is not restored at all, not even its server.
void TestMailDialog::incompleteStoredAccountIsNotRestored()
{
    // Writes the four keys under the "Mail" group, the password among them, and syncs so that they
    // are on disk before a dialog reads them. The second call overwrites the first.
    auto writeStore = [](const QString &password) {
        QSettings store = mailStore();
        store.beginGroup(QStringLiteral("Mail"));
        // Differs from the index 0 of a fresh dialog, so a server restored without its account
        // would show.
        store.setValue(QStringLiteral("mailServer"), 2);
        store.setValue(QStringLiteral("mailid"), QStringLiteral("me@example.test"));
        store.setValue(QStringLiteral("uname"), QStringLiteral("Me"));
        store.setValue(QStringLiteral("pass"), password);
        store.sync();
    };
    writeStore(QString());
    {
        CMail mail;
        QSignalSpy read(&mail, &CMail::rememberedAccountRead);
        QVERIFY(read.wait(10000));
        QVERIFY(!mail.checkRememberMe->isChecked());
        QCOMPARE(mail.mailServerCmb->currentIndex(), 0);
        QVERIFY(mail.senderLineEdit->text().isEmpty());
    }
    writeStore(QStringLiteral("old clear password"));
    {
        CMail mail;
        QSignalSpy read(&mail, &CMail::rememberedAccountRead);
        QVERIFY(read.wait(10000));
        QVERIFY(mail.checkRememberMe->isChecked());
        QCOMPARE(mail.mailServerCmb->currentIndex(), 2);
        QCOMPARE(mail.passwdLineEdit->text(), QStringLiteral("old clear password"));
        // The clear copy must already be gone when the dialog reports the account as read.
        QVERIFY(!mailStore().contains(QStringLiteral("Mail/pass")));
    }
    QTRY_COMPARE_WITH_TIMEOUT(storedPassword(), QStringLiteral("old clear password"), 10000);
    // With no clear copy left in the settings, this dialog can have the password only from the
    // secret store, which shows that the move was complete.
    CMail mail;
    QSignalSpy read(&mail, &CMail::rememberedAccountRead);
    QVERIFY(read.wait(10000));
    QCOMPARE(mail.passwdLineEdit->text(), QStringLiteral("old clear password"));
}

QTEST_MAIN(TestMailDialog)
#include "tst_mail_dialog.moc"
