// Every service's whole flow against the local web-service server (Facebook login, albums, upload and import;
// Flickr login and upload; twitpic login and upload; MySpace login, albums and upload; the e-mail dialog with
// "Remember me"), with a real keyring; then every file the program wrote (log.txt, the data folder, the
// settings folder: the whole test home) is searched for every secret the server handed out and every password
// the user typed, in each spelling it travels in. None may stand there in clear.
#include "FacebookRoad.h"
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "SmtpTestServer.h"
#include "TestFixtures.h"

#include "publish/CFlickrWidget.h"
#include "publish/CMail.h"
#include "publish/CMySpaceWidget.h"
#include "publish/Ctwitter.h"
#include "publish/authdlg.h"
#include "publish/core/QtFlickr.h"
#include "publish/core/SecretStore.h"
#include "publish/core/mailSendThread.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

using namespace TestFixtures;

namespace {
// Made to stand out, so a hit in any file is no coincidence.
const QString FacebookToken = QStringLiteral("EAAB-rest-Zq81xK|1-100001");
const QString TokenSuffix = QStringLiteral("-Zq81yM");
const QString TwitpicPassword = QStringLiteral("pa55-Zq81zN wörd");
const QString MailPassword = QStringLiteral("mail-Zq81wP secret");
constexpr int Wait = 30000; // only keeps a broken run from hanging; nothing here is timed

// Stands in for the system web browser: visits the local server's pages as the user would.
class Browser : public QObject
{
    Q_OBJECT
public:
    QUrl root;

public slots:
    void open(const QUrl &url)
    {
        if (url.toString().startsWith(root.toString()))
            visitPage(url);
    }
};

QString queryValue(const QJsonObject &request, const QString &name)
{
    return request.value(QStringLiteral("query")).toObject().value(name).toArray().first().toString();
}
} // namespace

class TestSecretsAtRest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void facebook();
    void flickr();
    void twitpic();
    void mySpace();
    void mail();
    void noFileHoldsASecret();

private:
    std::unique_ptr<HttpTestServer> m_server;
    Browser m_browser;
    QStringList m_secrets;
};

void TestSecretsAtRest::initTestCase()
{
    HttpTestServer::Options options;
    options.roles = {QStringLiteral("facebook"), QStringLiteral("flickr"), QStringLiteral("twitpic"),
                     QStringLiteral("myspace")};
    m_server = std::make_unique<HttpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    m_server->useForServices();
    m_browser.root = m_server->baseUrl();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    QVERIFY(m_server->setState(QStringLiteral("facebook.token"), QStringLiteral("\"%1\"").arg(FacebookToken)));
    QVERIFY(m_server->setState(QStringLiteral("myspace.token_suffix"), TokenSuffix));
    QVERIFY(m_server->setState(QStringLiteral("twitpic.users"),
                               QStringLiteral(R"({"pelican_fan": "%1"})").arg(TwitpicPassword)));
}

void TestSecretsAtRest::facebook()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("harbour.jpg"), markerImage(320, 200));
    const QString failure = FacebookRoad::loginUploadAndImport(QStringLiteral("Harbour"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString state = queryValue(m_server->requests(QStringLiteral("/facebook/graph/oauth/authorize")).last(),
                                     QStringLiteral("state"));
    QVERIFY(state.size() >= 32);
    m_secrets << FacebookToken << state;
}

void TestSecretsAtRest::flickr()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("temple.jpg"), markerImage(200, 160));
    ModalDialogs::answerNextMessageBox(QMessageBox::Ok); // "Press Ok ... when you have completed authorization"
    CFlickrWidget window;
    QSignalSpy kept(window.findChild<SecretStore *>(), &SecretStore::writeFinished);
    QVERIFY(QTest::qWaitFor([&] { return window.isAuthorized() && !kept.isEmpty(); }, Wait));
    QVERIFY2(kept.first().at(1).toBool(), qPrintable(kept.first().at(2).toString()));
    window.enableUploadIfImages();
    QSignalSpy finished(&window, &CFlickrWidget::uploadRunFinished);
    ModalDialogs::closeModalsDuring([&] {
        window.m_uploadButton->click();
        QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, Wait));
    });
    QCOMPARE(window.run().acceptedCount(), 1);
    const QList<QJsonObject> calls = m_server->requests(QStringLiteral("/flickr/services/rest/"));
    QVERIFY(calls.size() >= 2);
    m_secrets << queryValue(calls.at(1), QStringLiteral("frob")) << window.client()->token();
}

void TestSecretsAtRest::twitpic()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("bridge.jpg"), markerImage(120, 90));
    Ctwitter window;
    QSignalSpy loaded(&window, &Ctwitter::credentialsLoaded);
    QVERIFY(loaded.wait(Wait) || !loaded.isEmpty());
    ModalDialogs::whenShown("authdlg", [&](QWidget *dialog) {
        auto *d = static_cast<authdlg *>(dialog);
        d->userId->setText(QStringLiteral("pelican_fan"));
        d->password->setText(TwitpicPassword);
        d->findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
    });
    window.btnAuth->click();
    QTRY_VERIFY_WITH_TIMEOUT(window.isLoggedIn(), Wait);
    QSignalSpy finished(&window, &Ctwitter::uploadRunFinished);
    ModalDialogs::answerNextMessageBox(QMessageBox::No);
    window.btnUpload->click();
    QVERIFY(finished.wait(Wait) || !finished.isEmpty());
    QCOMPARE(window.run().acceptedCount(), 1);
    m_secrets << TwitpicPassword;
}

void TestSecretsAtRest::mySpace()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("garden.jpg"), markerImage(90, 120));
    CMySpaceWidget window;
    QSignalSpy idle(&window, &CMySpaceWidget::idle);
    QVERIFY(idle.wait(Wait) || !idle.isEmpty()); // no stored login yet
    idle.clear();
    ModalDialogs::closeNextMessageBox(nullptr); // "Press Ok button when you have completed authorization..."
    window.btnAuth->click();
    QTRY_COMPARE_WITH_TIMEOUT(window.cmbAlbum->count(), 2, Wait);
    QVERIFY(window.isLoggedIn());
    idle.clear();
    window.cmbAlbum->setCurrentIndex(1);
    ModalDialogs::answerNextMessageBox(QMessageBox::No);
    window.btnUpload->click();
    QVERIFY(QTest::qWaitFor([&] { return !idle.isEmpty(); }, Wait));
    QVERIFY(window.run().complete());
    m_secrets << QStringLiteral("rt1") + TokenSuffix << QStringLiteral("rs1/+=") + TokenSuffix
              << QStringLiteral("at1") + TokenSuffix << QStringLiteral("as1&x") + TokenSuffix;
}

void TestSecretsAtRest::mail()
{
    SmtpTestServer::Options options;
    options.startTls = true;
    SmtpTestServer server(options);
    QVERIFY(server.start());
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(server.certificate());
    QSslConfiguration::setDefaultConfiguration(configuration);
    qputenv("PELICANSTONE_SMTP_ADDRESS", "127.0.0.1:" + QByteArray::number(server.port()));
    {
        CMail mail;
        mail.reciverLineEdit->setText(QStringLiteral("Friend <friend@example.test>"));
        mail.subLineEdit->setText(QStringLiteral("Photos"));
        mail.senderLineEdit->setText(SmtpTestServer::User);
        mail.unameLineEdit->setText(QStringLiteral("Ann Walker"));
        mail.passwdLineEdit->setText(MailPassword);
        mail.mailServerCmb->setItemText(mailSendThread::ServerPlain, QStringLiteral("pelicanstone.test"));
        mail.mailServerCmb->setCurrentIndex(mailSendThread::ServerPlain);
        mail.checkRememberMe->setChecked(true);
        ModalDialogs::closeModalsDuring([&] {
            mail.sendBtn->click();
            QPointer<mailSendThread> worker = mail.currentWorker();
            (void)QTest::qWaitFor([&] { return worker.isNull(); }, Wait);
        });
    }
    // Refused by the server (it knows another password), remembered all the same: in the keyring.
    SecretStore store(QStringLiteral("Pelicanstone Mail"));
    QSignalSpy read(&store, &SecretStore::readFinished);
    QVERIFY(QTest::qWaitFor([&] {
        read.clear();
        store.read(QStringLiteral("pass"));
        return read.wait(Wait) && read.first().at(1).toString() == MailPassword;
    }, Wait));
    m_secrets << MailPassword;
}

void TestSecretsAtRest::noFileHoldsASecret()
{
    // Each earlier step must have run, or this would search for too little.
    QCOMPARE(m_secrets.size(), 10);
    QVERIFY(QFile::exists(QDir::current().filePath(QStringLiteral("log.txt"))));
    QByteArrayList spellings;
    for (const QString &secret : std::as_const(m_secrets)) {
        QVERIFY(!secret.isEmpty());
        // As it stands, percent-encoded (a query, a form body) and with "+" for blanks.
        spellings << secret.toUtf8() << QUrl::toPercentEncoding(secret)
                  << QUrl::toPercentEncoding(secret, " ").replace(' ', '+') << secret.toUtf8().toBase64();
    }
    // log.txt lies in the current folder, the test's home with the data and settings folders below it.
    const QStringList folders{QDir::homePath(), QDir::currentPath()};
    int searched = 0;
    for (const QString &folder : folders) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            ++searched;
            for (const QByteArray &spelling : std::as_const(spellings))
                QVERIFY2(!bytes.contains(spelling), qPrintable(path + QStringLiteral(" holds ") + QString::fromUtf8(spelling)));
        }
    }
    QVERIFY(searched > 3);
    // The trace log is the owner's alone.
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    QCOMPARE(QFile::permissions(QStringLiteral("log.txt")) & others, QFile::Permissions());
}

int main(int argc, char **argv)
{
    TestFixtures::prepareWebEngine();
    QApplication app(argc, argv);
    TestSecretsAtRest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_secrets_at_rest.moc"
