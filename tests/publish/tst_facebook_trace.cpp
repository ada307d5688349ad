// The trace log after a real Facebook run against the local web-service server: the login in the web view,
// the album list, a new album, an upload and an album import are all traced, and not one token, state or
// query value of theirs reaches log.txt.
#include "HttpTestServer.h"
#include "ModalDialogs.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFacebookWebView.h"
#include "publish/core/FacebookSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace TestFixtures;

namespace {
const QString Token = QStringLiteral("EAAB-test-token|1-100001");
constexpr int Wait = 30000; // only keeps a broken run from hanging; nothing here is timed
} // namespace

class TestFacebookTrace : public QObject
{
    Q_OBJECT
private slots:
    void traceOfARunHoldsNoSecret();

private:
    HttpTestServer m_server;
};

void TestFacebookTrace::traceOfARunHoldsNoSecret()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    m_server.useForServices();
    QVERIFY(m_server.setState(QStringLiteral("facebook.login"), QStringLiteral("grant")));
    const QString logPath = QDir::current().filePath(QStringLiteral("log.txt"));
    QFile::remove(logPath);

    SelectedPhotos photos;
    photos.add(QStringLiteral("harbour.jpg"), markerImage(320, 200));
    {
        CFacebook window;
        window.show();
        CFacebookWebView *login = CFacebook::showLoginDialog(&window);
        QSignalSpy status(login, &CFacebookWebView::loginStatus);
        QVERIFY(status.wait(Wait));
        QVERIFY(status.first().first().toBool());
        QTRY_COMPARE_WITH_TIMEOUT(window.cmbAlbum->count(), 2, Wait);

        window.rdoCreate->click();
        window.txtAlbum->setText(QStringLiteral("Harbour & \"boats\""));
        QSignalSpy finished(&window, &CFacebook::uploadFinished);
        ModalDialogs::answerNextMessageBox(QMessageBox::No);
        window.btnUpload->click();
        QVERIFY(finished.wait(Wait * 2));
        QCOMPARE(m_server.requests(QStringLiteral("/facebook/graph/me/albums"), QStringLiteral("POST")).size(), 1);
    }
    {
        CFacebookImportWidget dialog;
        QSignalSpy finished(&dialog, &CFacebookImportWidget::importFinished);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(dialog.btnImport->isEnabled(), Wait);
        dialog.cmbAlbum->setCurrentIndex(dialog.cmbAlbum->findText(QStringLiteral("Harbour & \"boats\"")));
        QVERIFY(dialog.cmbAlbum->currentIndex() >= 0);
        dialog.btnImport->click();
        QVERIFY(finished.wait(Wait * 2));
    }

    QFile file(logPath);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(logPath));
    const QByteArray log = file.readAll();
    // Every step of the run is there...
    for (const char *line : {"  Authentication:https://", "  Item Url:https://", "finishedNetWorkSlot:AuthorizAndAuthenticatUser",
                             "  GET https://", "/me/albums?access_token=<hidden>", "  Args to be used\n",
                             "  name=<hidden>\n", "  Post Request ARGS: name=<hidden>", "  POST https://",
                             "  response data from FB: {", "bytes that are not text>", "  ####################"})
        QVERIFY2(log.contains(line), line);
    for (const QByteArray &line : log.split('\n'))
        QVERIFY2(line.isEmpty() || line.startsWith("FBApi "), line.constData());

    // ...and none of its secrets: the token in any spelling, the login's state, any query value.
    const QString state = m_server.requests(QStringLiteral("/facebook/graph/oauth/authorize"))
                              .last()
                              .value(QStringLiteral("query"))
                              .toObject()
                              .value(QStringLiteral("state"))
                              .toArray()
                              .first()
                              .toString();
    QVERIFY(state.size() >= 32);
    for (const QByteArray &secret : {Token.toUtf8(), QUrl::toPercentEncoding(Token), QByteArray("EAAB-test-token"),
                                     state.toUtf8()})
        QVERIFY2(!log.contains(secret), secret.constData());
    const QRegularExpression shownValue(QStringLiteral(R"([?&#](\w+)=(?!<hidden>))"));
    const QRegularExpressionMatch shown = shownValue.match(QString::fromUtf8(log));
    QVERIFY2(!shown.hasMatch(), qPrintable(shown.captured(0)));
}

int main(int argc, char **argv)
{
    TestFixtures::prepareWebEngine();
    QApplication app(argc, argv);
    TestFacebookTrace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_facebook_trace.moc"
