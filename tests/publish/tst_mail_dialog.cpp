// The e-mail dialog against a real mail server on loopback: the letter with its attachments arrives, the
// form is checked first, failures are shown, and the account is remembered without its password.
#include "SmtpTestServer.h"
#include "TestFixtures.h"

#include "publish/CMail.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

void fillAccount(CMail &mail, quint16 port, const QString &password = SmtpTestServer::Password)
{
    mail.reciverLineEdit->setText(QStringLiteral("Friend <friend@example.test>"));
    mail.subLineEdit->setText(QStringLiteral("Photos of the trip"));
    mail.senderLineEdit->setText(SmtpTestServer::User);
    mail.passwdLineEdit->setText(password);
    mail.serverLineEdit->setText(QStringLiteral("127.0.0.1"));
    mail.portSpinBox->setValue(port);
    mail.tlsCheckBox->setChecked(false);
}

QSettings mailStore()
{
    return QSettings(QStringLiteral("pelicanstone"), QStringLiteral("Mail"));
}

} // namespace

class TestMailDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void attachmentText_data();
    void attachmentText();
    void sendsTheLetterWithItsAttachments();
    void letterOutlivesTheDialog();
    void discardedDialogStaysWhileItsLetterIsSent();
    void formIsCheckedBeforeSending_data();
    void formIsCheckedBeforeSending();
    void refusedLoginIsShown();
    void accountIsRememberedWithoutPassword();

private:
    std::unique_ptr<SmtpTestServer> m_server;
    QTemporaryDir m_dir;
    QStringList m_photos;
};

void TestMailDialog::initTestCase()
{
    m_server = std::make_unique<SmtpTestServer>(SmtpTestServer::Options());
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_photos << m_dir.filePath(QStringLiteral("harbour.jpg")) << m_dir.filePath(QStringLiteral("dunes.png"));
    TestFixtures::writeImage(TestFixtures::markerImage(64, 48), m_photos[0]);
    TestFixtures::writeImage(TestFixtures::markerImage(30, 20), m_photos[1]);
}

void TestMailDialog::init()
{
    QSettings store = mailStore();
    store.clear();
}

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
    mail.attachmentTxtEdit->setPlainText(QStringLiteral("stale"));
    mail.m_listAttachments = paths;
    mail.updateAttachmentText();
    QCOMPARE(mail.attachmentTxtEdit->toPlainText(), text);
}

void TestMailDialog::sendsTheLetterWithItsAttachments()
{
    CMail mail;
    fillAccount(mail, m_server->port());
    mail.m_listAttachments = m_photos;
    mail.updateAttachmentText();
    QSignalSpy finished(&mail, &CMail::sendingFinished);
    const int before = m_server->messageCount();

    mail.sendBtn->click();
    QVERIFY(!mail.sendBtn->isEnabled());
    QVERIFY(!mail.mailstatuspbar->isHidden());
    QVERIFY(finished.wait(30000));

    QCOMPARE(finished[0][0].toBool(), true);
    QCOMPARE(mail.statusLabel->text(), QStringLiteral("Mail successfully sent"));
    QVERIFY(mail.sendBtn->isEnabled());
    QCOMPARE(mail.mailstatuspbar->value(), mail.mailstatuspbar->maximum());
    QCOMPARE(m_server->messageCount(), before + 1);
    const QJsonObject message = m_server->message(before + 1);
    QCOMPARE(message[QStringLiteral("login")].toString(), SmtpTestServer::User);
    QCOMPARE(message[QStringLiteral("rcpt_tos")].toArray().first().toString(), QStringLiteral("friend@example.test"));
    QCOMPARE(message[QStringLiteral("subject")].toString(), QStringLiteral("Photos of the trip"));
    const QJsonArray parts = message[QStringLiteral("parts")].toArray();
    QCOMPARE(parts.size(), 3);
    QVERIFY(parts[0].toObject()[QStringLiteral("text")].toString().startsWith(QStringLiteral("Sent from Pelicanstone")));
    for (int i = 0; i < 2; ++i) {
        const QJsonObject part = parts[i + 1].toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), QFileInfo(m_photos[i]).fileName());
        QCOMPARE(SmtpTestServer::readFile(part[QStringLiteral("file")].toString()), SmtpTestServer::readFile(m_photos[i]));
    }
}

// Closing or replacing the dialog must not cut off a letter on its way.
void TestMailDialog::letterOutlivesTheDialog()
{
    const int before = m_server->messageCount();
    auto mail = std::make_unique<CMail>();
    fillAccount(*mail, m_server->port());
    mail->m_listAttachments = m_photos;
    mail->sendBtn->click();
    QPointer<QObject> letter = mail->sendingLetter();
    QVERIFY(letter);
    mail.reset();

    QVERIFY(QTest::qWaitFor([&]() { return letter.isNull(); }, 30000));
    QCOMPARE(m_server->messageCount(), before + 1);
}

void TestMailDialog::discardedDialogStaysWhileItsLetterIsSent()
{
    QPointer<CMail> idle = new CMail;
    CMail::discard(idle);
    QVERIFY(idle.isNull());

    const int before = m_server->messageCount();
    QPointer<CMail> hidden = new CMail;
    QPointer<CMail> shown = new CMail;
    for (CMail *mail : {hidden.data(), shown.data()}) {
        fillAccount(*mail, m_server->port());
        mail->m_listAttachments = m_photos;
        mail->sendBtn->click();
        QVERIFY(mail->sendingLetter());
    }
    shown->show();
    CMail::discard(hidden);
    CMail::discard(shown);
    QVERIFY(hidden && shown);
    // A hidden dialog goes once its letter is sent; a shown one keeps showing the outcome until closed.
    QVERIFY(QTest::qWaitFor([&]() { return hidden.isNull(); }, 30000));
    QVERIFY(QTest::qWaitFor([&]() { return !shown->sendingLetter(); }, 30000));
    QCOMPARE(m_server->messageCount(), before + 2);
    QVERIFY(shown);
    shown->close();
    QVERIFY(QTest::qWaitFor([&]() { return shown.isNull(); }, 5000));
}

void TestMailDialog::formIsCheckedBeforeSending_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("message");
    QTest::newRow("no receiver") << "" << "me@example.test" << "127.0.0.1" << "Please enter a valid email id of receiver";
    QTest::newRow("receiver without @") << "friend" << "bad" << "127.0.0.1" << "Please enter a valid email id of receiver";
    QTest::newRow("one bad receiver") << "a@example.test, b@" << "me@example.test" << "127.0.0.1"
                                      << "Please enter a valid email id of receiver";
    QTest::newRow("bad sender") << "friend@example.test" << "me" << "127.0.0.1" << "Please enter a valid email id of sender";
    QTest::newRow("no server") << "friend@example.test" << "me@example.test" << " " << "Please enter the mail server";
}

void TestMailDialog::formIsCheckedBeforeSending()
{
    QFETCH(QString, to);
    QFETCH(QString, from);
    QFETCH(QString, server);
    QFETCH(QString, message);
    CMail mail;
    fillAccount(mail, m_server->port());
    mail.reciverLineEdit->setText(to);
    mail.senderLineEdit->setText(from);
    mail.serverLineEdit->setText(server);
    mail.checkRememberMe->setChecked(true);

    mail.sendBtn->click();

    QCOMPARE(mail.statusLabel->text(), message);
    QVERIFY(!mail.sendingLetter());
    QVERIFY(mail.sendBtn->isEnabled());
    QVERIFY(mail.mailstatuspbar->isHidden());
    QSettings store = mailStore();
    QVERIFY2(store.allKeys().isEmpty(), "nothing is remembered from a form that was not sent");
}

void TestMailDialog::refusedLoginIsShown()
{
    CMail mail;
    fillAccount(mail, m_server->port(), QStringLiteral("wrong"));
    QSignalSpy finished(&mail, &CMail::sendingFinished);
    const int before = m_server->messageCount();

    mail.sendBtn->click();
    QVERIFY(finished.wait(30000));

    QCOMPARE(finished[0][0].toBool(), false);
    QCOMPARE(mail.statusLabel->text(), QStringLiteral("Error: Password not valid"));
    QVERIFY(mail.sendBtn->isEnabled());
    QVERIFY(mail.mailstatuspbar->isHidden());
    QCOMPARE(m_server->messageCount(), before);
}

void TestMailDialog::accountIsRememberedWithoutPassword()
{
    const quint16 deadPort = TestFixtures::freeLocalPort();
    {
        CMail mail;
        fillAccount(mail, deadPort, QStringLiteral("top secret"));
        mail.unameLineEdit->setText(QStringLiteral("login-name"));
        mail.tlsCheckBox->setChecked(true);
        mail.portSpinBox->setValue(deadPort);
        mail.checkRememberMe->setChecked(true);
        QSignalSpy finished(&mail, &CMail::sendingFinished);
        mail.sendBtn->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished[0][0].toBool(), false);
        QVERIFY(!mail.statusLabel->text().isEmpty());
    }
    {
        CMail mail;
        QVERIFY(mail.checkRememberMe->isChecked());
        QCOMPARE(mail.senderLineEdit->text(), SmtpTestServer::User);
        QCOMPARE(mail.unameLineEdit->text(), QStringLiteral("login-name"));
        QCOMPARE(mail.serverLineEdit->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(mail.portSpinBox->value(), int(deadPort));
        QVERIFY(mail.tlsCheckBox->isChecked());
        QVERIFY(mail.passwdLineEdit->text().isEmpty());
        QSettings store = mailStore();
        for (const QString &key : store.allKeys())
            QVERIFY2(!store.value(key).toString().contains(QStringLiteral("top secret")), qPrintable(key));

        // Sending with "Remember me" off forgets the account.
        mail.checkRememberMe->setChecked(false);
        fillAccount(mail, deadPort);
        QSignalSpy finished(&mail, &CMail::sendingFinished);
        mail.sendBtn->click();
        QVERIFY(finished.wait(30000));
    }
    CMail mail;
    QVERIFY(!mail.checkRememberMe->isChecked());
    QVERIFY(mail.senderLineEdit->text().isEmpty());
    QVERIFY(mail.serverLineEdit->text().isEmpty());
}

QTEST_MAIN(TestMailDialog)
#include "tst_mail_dialog.moc"
