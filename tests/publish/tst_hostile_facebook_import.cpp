// The Facebook album import and the album lists against a server that misbehaves: photo lists of tens of
// thousands of entries or nested without end, replies trickled a byte a second or with header lines without
// end, a photo host that stops answering, files that are no photos, album names of megabytes, and a fetch
// that only Stop can end. Whatever comes, the window ends with a clear message within the request deadline,
// keeps only real photos and sends nothing outside the service.
#include "HostileServiceTest.h"
#include "BusyThreadPool.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"

#include "library/core/CPhotoImport.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "render/CPhotoReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtEndian>

#include <memory>

using namespace TestFixtures;
using Fault = HttpTestServer::Fault;

namespace {
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG whose header claims 40000 x 40000 pixels (a few dozen bytes; nothing decodes that far).
QByteArray hugePngHeader()
{
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray crcInput = type + data;
        quint32 crc = 0xffffffffu;
        for (const char byte : std::as_const(crcInput)) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        crc ^= 0xffffffffu;
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        QByteArray tail(4, '\0');
        qToBigEndian<quint32>(crc, tail.data());
        return out + type + data + tail;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(40000, header.data());
    qToBigEndian<quint32>(40000, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray::fromHex("789c030000000001"))
        + chunk("IEND", QByteArray());
}
} // namespace

class TestHostileFacebookImport : public HostileServiceTest
{
    Q_OBJECT
private slots:
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data();
    void everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed() { everyFaultEndsClearly(); }
    void importKeepsOnlyRealPhotos();
    void importEndsWhenThePhotoHostStopsAnswering();
    void albumListFetchHasStop();
    void escapeStopsTheAlbumListFetch();
    void albumNameIsCutAndTurnsNoTextAround_data();
    void albumNameIsCutAndTurnsNoTextAround();
    void albumListIsParsedOffTheGuiThread_data();
    void albumListIsParsedOffTheGuiThread();
};

void TestHostileFacebookImport::everyFaultEndsClearlyAndCountsOnlyWhatWasConfirmed_data()
{
    addFaultColumns();
    const QString fbPhotos = QStringLiteral("/facebook/graph/1001/photos");
    const QString none;
    QTest::newRow("import of 40000 photos on no allowed host")
        << "import" << fbPhotos << int(Fault::Entries) << "40000" << 0 << none << none << 0
        << "0 of 40000 photos downloaded." << 0;
    QTest::newRow("import of a photo list nested 100000 deep")
        << "import" << fbPhotos << int(Fault::Nest) << "json:100000" << 0 << none << none << 0 << "no JSON object" << 0;
    QTest::newRow("import list trickles") << "import" << fbPhotos << int(Fault::Trickle) << "1" << 0 << none << none << 0
                                          << "did not answer in time" << 0;
    QTest::newRow("album list trickles") << "import" << QStringLiteral("/facebook/graph/me/albums") << int(Fault::Trickle)
                                         << "1" << 0 << none << none << 0
                                         << "The album list could not be read: The server 127.0.0.1 did not answer in time." << -1;

    // Header lines without end: the request ends at the head's limit, long before its deadline and before the
    // headers fill the memory.
    const QString endlessHead = QStringLiteral("The reply head of 127.0.0.1 is larger than 64 KB; it was not read.");
    QTest::newRow("album list head without end") << "import" << QStringLiteral("/facebook/graph/me/albums")
                                                 << int(Fault::EndlessHead) << none << 0 << none << none << 0
                                                 << "The album list could not be read: " + endlessHead << -1;
    QTest::newRow("import photo list head without end") << "import" << fbPhotos << int(Fault::EndlessHead) << none << 0
                                                        << none << none << 0 << endlessHead << 0;
}

void TestHostileFacebookImport::importKeepsOnlyRealPhotos()
{
    QTemporaryDir cdn;
    const QString svg = cdn.filePath(QStringLiteral("drawing.svg"));
    QVERIFY(writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>"));
    const QString huge = cdn.filePath(QStringLiteral("huge.png"));
    QVERIFY(writeBytes(huge, hugePngHeader()));
    const QString cut = cdn.filePath(QStringLiteral("cut.jpg"));
    const QString good = cdn.filePath(QStringLiteral("good.png"));
    writeImage(markerImage(64, 48), good);
    writeImage(markerImage(640, 480), cut);
    QVERIFY(writeBytes(cut, fileBytes(cut).left(int(QFileInfo(cut).size() / 2))));
    QVERIFY(m_server->setState(QStringLiteral("facebook.cdn"),
                               QStringLiteral(R"({"drawing.svg": "%1", "huge.png": "%2", "cut.jpg": "%3", "good.png": "%4"})")
                                   .arg(svg, huge, cut, good)));
    QString list;
    for (const QString name : {"drawing.svg", "huge.png", "cut.jpg", "good.png"})
        list += QStringLiteral(R"({"images": [{"source": "%1/facebook/cdn/%2"}]},)").arg(m_server->baseUrl().toString(), name);
    list.chop(1);
    QVERIFY(m_server->setState(QStringLiteral("facebook.extra_photos"), QStringLiteral(R"({"1001": [%1]})").arg(list)));

    const Outcome outcome = runFacebookImport();
    QVERIFY2(outcome.message.startsWith(QStringLiteral("1 of 4 photos downloaded.")), qPrintable(outcome.message));
    QCOMPARE(outcome.message.count(QStringLiteral("is not a photo")), 1);
    QVERIFY2(outcome.message.contains(QStringLiteral("Photo 2: the photo is too large: 40000 x 40000 pixels.")), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral("Photo 3: the photo is damaged or incomplete.")), qPrintable(outcome.message));
    QCOMPARE(outcome.saved.size(), 1);
    QVERIFY(outcome.saved.first().startsWith(CPhotoImport::facebookHandOverDirPath() + QLatin1Char('/')));
    QCOMPARE(CPhotoReader::read(outcome.saved.first()).size(), QSize(64, 48));
    // Only the one photo is in the hand-over folder.
    QCOMPARE(QDir(CPhotoImport::facebookHandOverDirPath()).entryList(QDir::Files).size(), 1);
}

void TestHostileFacebookImport::importEndsWhenThePhotoHostStopsAnswering()
{
    QTemporaryDir cdn;
    const QString good = cdn.filePath(QStringLiteral("good.png"));
    writeImage(markerImage(64, 48), good);
    QVERIFY(m_server->setState(QStringLiteral("facebook.cdn"), QStringLiteral(R"({"good.png": "%1"})").arg(good)));
    QString list;
    for (int i = 0; i < 5; ++i)
        list += QStringLiteral(R"({"images": [{"source": "%1/facebook/cdn/good.png"}]},)").arg(m_server->baseUrl().toString());
    list.chop(1);
    QVERIFY(m_server->setState(QStringLiteral("facebook.extra_photos"), QStringLiteral(R"({"1001": [%1]})").arg(list)));
    // The photo host answers once, then never again.
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/cdn/"), Fault::Hang, 1));

    const Outcome outcome = runFacebookImport();
    QVERIFY2(outcome.message.startsWith(QStringLiteral("1 of 5 photos downloaded.")), qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(QStringLiteral("\nPhoto 2: The server 127.0.0.1 did not answer in time.")),
             qPrintable(outcome.message));
    // One line for the rest, which were never asked for: one deadline for the run, not one per photo.
    QVERIFY2(outcome.message.endsWith(QStringLiteral("\nPhotos 3 to 5: not fetched: the photo server stopped answering.")),
             qPrintable(outcome.message));
    QCOMPARE(m_server->requests(QStringLiteral("/facebook/cdn/")).size(), 2);
    QCOMPARE(outcome.saved.size(), 1);
}

void TestHostileFacebookImport::albumListFetchHasStop()
{
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/graph/me/albums"), Fault::Hang));
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "600000"); // only Stop can end this one
    FacebookSession::getInstance()->storeToken(FacebookToken);
    CFacebookImportWidget dialog;
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.btnCancel->text(), QStringLiteral("Stop"), Bound);
    QCOMPARE(dialog.statusText(), QStringLiteral("Reading the album list..."));
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(QStringLiteral("/facebook/graph/me/albums")).size()), 1, Bound);
    dialog.btnCancel->click();
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(DeadlineMs));
    QTRY_COMPARE_WITH_TIMEOUT(dialog.statusText(), QStringLiteral("The album list could not be read: Stopped."), Bound);
    QVERIFY(dialog.isVisible()); // Stop ends the wait, not the dialog
    QCOMPARE(dialog.btnCancel->text(), QStringLiteral("Cancel"));
    dialog.btnCancel->click();
    QVERIFY(!dialog.isVisible());
}

void TestHostileFacebookImport::escapeStopsTheAlbumListFetch()
{
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/graph/me/albums"), Fault::Hang));
    qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", "600000"); // only Stop can end this one
    const auto restoreDeadline = qScopeGuard([] { qputenv("PELICANSTONE_HTTP_TIMEOUT_MS", QByteArray::number(DeadlineMs)); });
    FacebookSession::getInstance()->storeToken(FacebookToken);
    CFacebookImportWidget dialog;
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(QStringLiteral("/facebook/graph/me/albums")).size()), 1, Bound);
    // Escape closes the window as its close button does: the fetch ends with it instead of running on unseen.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.statusText(), QStringLiteral("The album list could not be read: Stopped."), Bound);
}

void TestHostileFacebookImport::albumNameIsCutAndTurnsNoTextAround_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("characters");
    QTest::newRow("upload window, 4 MB") << "upload" << 4000000;
    QTest::newRow("album import, 4 MB") << "import" << 4000000;
    QTest::newRow("upload window, 15 MB") << "upload" << 15000000;
}

void TestHostileFacebookImport::albumNameIsCutAndTurnsNoTextAround()
{
    QFETCH(QString, window);
    QFETCH(int, characters);
    // One album whose name starts with a right-to-left override and a zero-width space and runs for megabytes:
    // whole, it froze the window for seconds while the list was laid out, and turned the text around.
    QVERIFY(m_server->setFault(QStringLiteral("/facebook/graph/me/albums"), Fault::AlbumName, 0, -1,
                               QStringLiteral("facebook:%1").arg(characters)));
    FacebookSession::getInstance()->storeToken(FacebookToken);
    std::unique_ptr<QWidget> shown;
    QComboBox *albums = nullptr;
    if (window == QLatin1String("upload")) {
        auto *upload = new CFacebook;
        shown.reset(upload);
        albums = upload->cmbAlbum;
    } else {
        auto *import = new CFacebookImportWidget;
        shown.reset(import);
        albums = import->cmbAlbum;
    }
    shown->show();
    QTRY_COMPARE_WITH_TIMEOUT(albums->count(), 1, Bound);
    const QString name = albums->itemText(0);
    QVERIFY2(name.startsWith(QStringLiteral("Harbournnnn")) && name.endsWith(QStringLiteral("n...")), qPrintable(name.left(300)));
    QVERIFY2(name.size() <= 200, qPrintable(QString::number(name.size())));
}

void TestHostileFacebookImport::albumListIsParsedOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("upload window") << "upload";
    QTest::newRow("album import") << "import";
}

// A list of megabytes was parsed, and its names cut, on the GUI thread: seconds in which Stop could not act.
// With the thread pool held busy the reply is in, yet nothing is listed: the parse waits on the pool while
// the window answers, and Stop ends the wait at once.
void TestHostileFacebookImport::albumListIsParsedOffTheGuiThread()
{
    QFETCH(QString, window);
    FacebookSession::getInstance()->storeToken(FacebookToken);
    BusyThreadPool busy;
    std::unique_ptr<QWidget> shown;
    QComboBox *albums = nullptr;
    CFacebookImportWidget *import = nullptr;
    if (window == QLatin1String("upload")) {
        auto *upload = new CFacebook;
        shown.reset(upload);
        albums = upload->cmbAlbum;
    } else {
        import = new CFacebookImportWidget;
        shown.reset(import);
        albums = import->cmbAlbum;
    }
    shown->show();
    const auto runningCalls = [&] {
        int running = 0;
        for (const HttpCall *call : shown->findChildren<HttpCall *>())
            running += call->isRunning() ? 1 : 0;
        return running;
    };
    QTRY_COMPARE_WITH_TIMEOUT(int(m_server->requests(QStringLiteral("/facebook/graph/me/albums")).size()), 1, Bound);
    QTRY_COMPARE_WITH_TIMEOUT(runningCalls(), 0, Bound);
    QCOMPARE(albums->count(), 0);
    if (import) {
        QCOMPARE(import->btnCancel->text(), QStringLiteral("Stop"));
        import->btnCancel->click();
        QCOMPARE(import->statusText(), QStringLiteral("The album list could not be read: Stopped."));
        busy.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(albums->count(), 0); // the stopped parse's list never shows
        return;
    }
    busy.release();
    QTRY_VERIFY_WITH_TIMEOUT(albums->count() > 0, Bound);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestHostileFacebookImport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_hostile_facebook_import.moc"
