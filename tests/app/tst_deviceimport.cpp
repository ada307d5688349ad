#include "app/core/CDeviceImportLauncher.h"
#include "app/core/CDeviceImportServer.h"
#include "storage/CAppSettings.h"
#include "storage/CDataFolder.h"

#include "TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <utility>

namespace {

// The debug lines written while a test runs; the channel reports what it ignores only there.
QStringList s_debugLines;
QtMessageHandler s_previousHandler = nullptr;

void captureDebugLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_debugLines.append(message);
    s_previousHandler(type, context, message);
}

bool debugLineArrived(const QString &part)
{
    return std::any_of(s_debugLines.begin(), s_debugLines.end(), [&](const QString &line) { return line.contains(part); });
}

// Stands in for the workspace: on "done" it takes the camera roll in as the workspace does, noting what it
// found, and tells the channel the batch is in. The real workspace is in tst_device_import_end_to_end.
struct CameraRollImport {
    CDeviceImportServer *server = nullptr;
    QStringList imported;
    int deliveries = 0;

    void takeIn()
    {
        ++deliveries;
        server->beginTakingIn();
        const QString folder = CDataFolder::getCameraRollDirPath();
        if (folder.isEmpty())
            return;
        imported += QDir(folder).entryList(QDir::Files, QDir::Name);
        QVERIFY(CDataFolder::removeDirRecursively(folder));
        server->batchTakenIn();
    }
};

void connectImport(CDeviceImportServer &server, CameraRollImport &import)
{
    import.server = &server;
    QObject::connect(&server, &CDeviceImportServer::cameraRollDelivered, &server, [&import] { import.takeIn(); });
}

QByteArray ask(QTcpSocket &socket, const QByteArray &request, int replySize)
{
    socket.write(request);
    QByteArray reply;
    // The server runs in this thread: wait by processing events, never by blocking on the socket.
    if (!QTest::qWaitFor([&] { return (reply += socket.readAll()).size() >= replySize; }, 10000))
        qWarning() << "no whole reply to" << request << "only" << reply;
    return reply;
}

// Proves that nothing was answered to what was sent before: the next status question gets exactly one
// "wait" back and nothing in front of it.
void expectOnlyWaitAfter(QTcpSocket &socket)
{
    QCOMPARE(ask(socket, "status", 4), QByteArray("wait"));
}

void connectTo(QTcpSocket &socket, const CDeviceImportServer &server)
{
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(socket.waitForConnected(5000));
}

void makeExecutable(const QString &path, const QByteArray &script)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

} // namespace

class TestDeviceImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void standInDeliversAndWaitsUntilTakenIn();
    void standInReportsFailure_data();
    void standInReportsFailure();
    void aFileSizeLimitFailsTheCopyInsteadOfEndingTheProgram();
    void anUnansweredStatusQuestionIsAskedAgain();
    void repliesFollowTheExchange();
    void everyConnectionLearnsOfItsOwnBatch();
    void batchesNotTakenInAreSaidToBe();
    void hostileInputIsIgnored();
    void launcherExplainsAMissingProgram_data();
    void launcherExplainsAMissingProgram();
    void launcherEndsTheEarlierProgram();
    void launcherPassesOnWhyTheProgramStopped_data();
    void launcherPassesOnWhyTheProgramStopped();
};

void TestDeviceImport::initTestCase()
{
    s_previousHandler = qInstallMessageHandler(captureDebugLine);
    QLoggingCategory::setFilterRules(QStringLiteral("pelicanstone.device.debug=true"));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
}

void TestDeviceImport::init()
{
    s_debugLines.clear();
    QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getCameraRollDirPathNoCreate()));
}

void TestDeviceImport::standInDeliversAndWaitsUntilTakenIn()
{
    CDeviceImportServer server;
    QVERIFY(server.startTcpServer(0));
    QCOMPARE(server.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    CameraRollImport import;
    connectImport(server, import);

    // A card with photos in two folders, a file that is no photo, and a name the camera roll already has.
    const QString card = QDir::homePath() + QStringLiteral("/card/DCIM");
    QVERIFY(QDir().mkpath(card + QStringLiteral("/100CANON")));
    QVERIFY(QDir().mkpath(card + QStringLiteral("/101CANON")));
    TestFixtures::writeImage(TestFixtures::markerImage(40, 30), card + QStringLiteral("/100CANON/IMG_0001.JPG"));
    TestFixtures::writeImage(TestFixtures::markerImage(40, 30), card + QStringLiteral("/101CANON/IMG_0001.JPG"));
    TestFixtures::writeImage(TestFixtures::markerImage(30, 40), card + QStringLiteral("/101CANON/IMG_0002.png"));
    QFile note(card + QStringLiteral("/readme.txt"));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("not a photo");
    note.close();

    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::MergedChannels);
    standIn.start(QStringLiteral(DEVICE_IMPORT_BINARY),
                  {QStringLiteral("--port"), QString::number(server.serverPort()), QStringLiteral("--interval"),
                   QStringLiteral("20"), QDir(card).absolutePath()});
    QTRY_VERIFY_WITH_TIMEOUT(standIn.state() == QProcess::NotRunning, 30000);
    const QByteArray output = standIn.readAll();
    QVERIFY2(standIn.exitStatus() == QProcess::NormalExit && standIn.exitCode() == 0, output.constData());

    QCOMPARE(import.deliveries, 1);
    QCOMPARE(import.imported, QStringList({QStringLiteral("IMG_0001-1.JPG"), QStringLiteral("IMG_0001.JPG"), QStringLiteral("IMG_0002.png")}));
    QVERIFY(!QFileInfo::exists(CDataFolder::getCameraRollDirPathNoCreate()));
    QVERIFY(output.contains("took the photos in"));
    QVERIFY2(output.contains("readme.txt: not a photo"), output.constData());
}

void TestDeviceImport::standInReportsFailure_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("nobody listens") << false;
    QTest::newRow("never taken in") << true;
}

void TestDeviceImport::standInReportsFailure()
{
    QFETCH(bool, listening);
    // Nobody listens on the port unless the row says so.
    const quint16 port = TestFixtures::freeLocalPort();
    CDeviceImportServer server;
    if (listening)
        QVERIFY(server.startTcpServer(port));
    const QString photo = QDir::homePath() + QStringLiteral("/one.jpg");
    TestFixtures::writeImage(TestFixtures::markerImage(20, 20), photo);

    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::MergedChannels);
    standIn.start(QStringLiteral(DEVICE_IMPORT_BINARY), {QStringLiteral("--port"), QString::number(port), QStringLiteral("--interval"),
                                                         QStringLiteral("20"), QStringLiteral("--timeout"), QStringLiteral("300"), photo});
    QTRY_VERIFY_WITH_TIMEOUT(standIn.state() == QProcess::NotRunning, 30000);
    QCOMPARE(standIn.exitCode(), 2);
    QVERIFY(standIn.readAll().contains("did not take the photos in"));
    // The photo waits in the camera roll for a later run of the application.
    QCOMPARE(QDir(CDataFolder::getCameraRollDirPathNoCreate()).entryList(QDir::Files), QStringList(QStringLiteral("one.jpg")));
}

// An application busy taking a large batch in leaves a status question unanswered: the program asks again
// until the batch's own time-out, rather than calling a batch that comes in "not taken in".
void TestDeviceImport::anUnansweredStatusQuestionIsAskedAgain()
{
    QTcpServer busy;
    QVERIFY(busy.listen(QHostAddress::LocalHost));
    int statusQuestions = 0;
    QByteArray received;
    connect(&busy, &QTcpServer::newConnection, &busy, [&] {
        QTcpSocket *socket = busy.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
            received += socket->readAll();
            for (;;) {
                if (received.startsWith("done")) {
                    received.remove(0, 4);
                    socket->write("Thanks");
                } else if (received.startsWith("status")) {
                    received.remove(0, 6);
                    // The first question goes unanswered; every later one hears the batch is in.
                    if (++statusQuestions > 1)
                        socket->write("ok");
                } else {
                    break;
                }
            }
        });
    });
    const QString photo = QDir::homePath() + QStringLiteral("/one.jpg");
    TestFixtures::writeImage(TestFixtures::markerImage(20, 20), photo);

    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::MergedChannels);
    standIn.start(QStringLiteral(DEVICE_IMPORT_BINARY),
                  {QStringLiteral("--port"), QString::number(busy.serverPort()), QStringLiteral("--interval"),
                   QStringLiteral("20"), QStringLiteral("--answer-wait"), QStringLiteral("100"), photo});
    QTRY_VERIFY_WITH_TIMEOUT(standIn.state() == QProcess::NotRunning, 60000);
    const QByteArray output = standIn.readAll();
    QVERIFY2(standIn.exitStatus() == QProcess::NormalExit && standIn.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("Pelicanstone took the photos in"), output.constData());
    QVERIFY(statusQuestions >= 2);
}

// Under a file size limit (ulimit -f) the first write past it ended the program with SIGXFSZ, mid-copy and
// without a word. The write now fails with "File too large": that photo is named, the others come in.
void TestDeviceImport::aFileSizeLimitFailsTheCopyInsteadOfEndingTheProgram()
{
    CDeviceImportServer server;
    QVERIFY(server.startTcpServer(0));
    CameraRollImport import;
    connectImport(server, import);
    const QString small = QDir::homePath() + QStringLiteral("/limit/small.png");
    const QString large = QDir::homePath() + QStringLiteral("/limit/large.jpg");
    QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/limit")));
    TestFixtures::writeImage(TestFixtures::markerImage(20, 20), small);
    QFile bytes(large);
    QVERIFY(bytes.open(QIODevice::WriteOnly));
    QVERIFY(bytes.write(QByteArray(512 * 1024, 'x')) == 512 * 1024);
    bytes.close();

    QProcess standIn;
    standIn.setProcessChannelMode(QProcess::MergedChannels);
    // 256 blocks: 128 KB or 256 KB, as the shell counts them; far above the small photo, below the large one.
    standIn.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -f 256; exec \"$0\" \"$@\""),
                                         QStringLiteral(DEVICE_IMPORT_BINARY), QStringLiteral("--port"),
                                         QString::number(server.serverPort()), QStringLiteral("--interval"),
                                         QStringLiteral("20"), small, large});
    QTRY_VERIFY_WITH_TIMEOUT(standIn.state() == QProcess::NotRunning, 30000);
    const QByteArray output = standIn.readAll();
    QVERIFY2(standIn.exitStatus() == QProcess::NormalExit && standIn.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("large.jpg") && output.contains("File too large"), output.constData());
    QCOMPARE(import.imported, QStringList(QStringLiteral("small.png")));
}

void TestDeviceImport::repliesFollowTheExchange()
{
    CDeviceImportServer server;
    QVERIFY(server.startTcpServer(0));
    CameraRollImport import;
    connectImport(server, import);
    QVERIFY(QDir().mkpath(CDataFolder::getCameraRollDirPathNoCreate()));
    TestFixtures::writeImage(TestFixtures::markerImage(20, 20), CDataFolder::getCameraRollDirPathNoCreate() + QStringLiteral("/a.jpg"));

    QTcpSocket socket;
    connectTo(socket, server);
    QCOMPARE(ask(socket, "status", 4), QByteArray("wait")); // nothing delivered yet
    QCOMPARE(ask(socket, "done", 6), QByteArray("Thanks"));
    // The batch is taken in after the reply, from the event loop.
    QTRY_COMPARE(import.imported, QStringList(QStringLiteral("a.jpg")));
    QCOMPARE(ask(socket, "status", 2), QByteArray("ok"));
    QCOMPARE(ask(socket, "status", 4), QByteArray("wait")); // each batch is reported once

    // The words are matched as written: capitals get no answer.
    for (const QByteArray &word : {QByteArray("DONE"), QByteArray("Done"), QByteArray("STATUS"), QByteArray("Status")}) {
        socket.write(word);
        QTRY_VERIFY_WITH_TIMEOUT(debugLineArrived(QString::fromLatin1(word)), 10000);
        expectOnlyWaitAfter(socket);
    }

    // A chunk holding both requests is a delivery only.
    QCOMPARE(ask(socket, "status done", 6), QByteArray("Thanks"));
    QTRY_COMPARE(import.deliveries, 2);
    expectOnlyWaitAfter(socket);
}

void TestDeviceImport::everyConnectionLearnsOfItsOwnBatch()
{
    // Two device-import programs deliver one after the other; the second batch arrives while the first is
    // being taken in. Each is told "ok" only once its own batch is in, and once.
    CDeviceImportServer server;
    QVERIFY(server.startTcpServer(0));
    QTcpSocket first;
    connectTo(first, server);
    QTcpSocket second;
    connectTo(second, server);
    int deliveries = 0;
    QObject::connect(&server, &CDeviceImportServer::cameraRollDelivered, &server, [&] { ++deliveries; });

    QCOMPARE(ask(first, "done", 6), QByteArray("Thanks"));
    QTRY_COMPARE(deliveries, 1);
    server.beginTakingIn(); // the import looks at the camera roll: the first batch only
    QCOMPARE(ask(second, "done", 6), QByteArray("Thanks"));
    QTRY_COMPARE(deliveries, 2); // asked for, though an import is running: it may defer it
    QCOMPARE(ask(first, "status", 4), QByteArray("wait"));
    server.batchTakenIn();
    QCOMPARE(ask(second, "status", 4), QByteArray("wait"));
    QTRY_COMPARE(deliveries, 3); // no import looked at the second batch yet: asked for again
    QCOMPARE(ask(first, "status", 2), QByteArray("ok"));
    QCOMPARE(ask(first, "status", 4), QByteArray("wait"));

    server.beginTakingIn();
    server.batchTakenIn();
    QCOMPARE(ask(second, "status", 2), QByteArray("ok"));
    QCOMPARE(ask(second, "status", 4), QByteArray("wait"));
    QCOMPARE(ask(first, "status", 4), QByteArray("wait"));
}

void TestDeviceImport::batchesNotTakenInAreSaidToBe()
{
    CDeviceImportServer server;
    QVERIFY(server.startTcpServer(0));
    QTcpSocket refused;
    connectTo(refused, server);
    QTcpSocket missing;
    connectTo(missing, server);
    QTcpSocket early;
    connectTo(early, server);
    QTcpSocket late;
    connectTo(late, server);

    // The import looked at the batch and could not take it in: "failed", once.
    QCOMPARE(ask(refused, "done", 6), QByteArray("Thanks"));
    server.beginTakingIn();
    server.batchNotTakenIn();
    QCOMPARE(ask(refused, "status", 6), QByteArray("failed"));
    expectOnlyWaitAfter(refused);

    // Announced, but the camera roll held no photo and no import took any in since: never there.
    QCOMPARE(ask(missing, "done", 6), QByteArray("Thanks"));
    server.beginTakingIn();
    server.nothingToTakeIn();
    QCOMPARE(ask(missing, "status", 6), QByteArray("failed"));

    // A batch announced while an import ran went in with it: the next import finds the camera roll empty.
    QCOMPARE(ask(early, "done", 6), QByteArray("Thanks"));
    server.beginTakingIn();
    QCOMPARE(ask(late, "done", 6), QByteArray("Thanks"));
    server.batchTakenIn();
    QCOMPARE(ask(early, "status", 2), QByteArray("ok"));
    server.beginTakingIn();
    server.nothingToTakeIn();
    QCOMPARE(ask(late, "status", 2), QByteArray("ok"));
    expectOnlyWaitAfter(late);
}

void TestDeviceImport::hostileInputIsIgnored()
{
    CDeviceImportServer server;
    QVERIFY(server.startTcpServer(0));
    CameraRollImport import;
    connectImport(server, import);

    // A flood is no request: the connection is dropped, even though "done" is in it.
    QTcpSocket flood;
    connectTo(flood, server);
    flood.write(QByteArray(64 * 1024, 'x') + "done");
    QTRY_VERIFY_WITH_TIMEOUT(flood.state() == QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(debugLineArrived(QStringLiteral("oversized")));
    QCOMPARE(import.deliveries, 0);

    QTcpSocket socket;
    connectTo(socket, server);
    // Binary garbage, and a request cut in two: neither half is a request.
    const QByteArray pieces[] = {QByteArray("\x00\xff\xfe\x01 \r\n", 7), QByteArray("sta"), QByteArray("tus")};
    for (const QByteArray &piece : pieces) {
        s_debugLines.clear();
        socket.write(piece);
        QTRY_VERIFY_WITH_TIMEOUT(debugLineArrived(QStringLiteral("ignoring message")), 10000);
    }
    expectOnlyWaitAfter(socket);
    QCOMPARE(import.deliveries, 0);
}

void TestDeviceImport::launcherExplainsAMissingProgram_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<bool>("createNotExecutable");
    QTest::newRow("missing") << QDir::homePath() + QStringLiteral("/no/such/program") << false;
    QTest::newRow("not executable") << QDir::homePath() + QStringLiteral("/plain-file") << true;
    QTest::newRow("a folder") << QDir::homePath() << false;
}

void TestDeviceImport::launcherExplainsAMissingProgram()
{
    QFETCH(QString, programPath);
    QFETCH(bool, createNotExecutable);
    if (createNotExecutable) {
        QFile file(programPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
    }
    QVERIFY(CAppSettings::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), programPath));
    CDeviceImportLauncher launcher;
    const QString problem = launcher.startDeviceProcess();
    QVERIFY2(problem.contains(programPath) && problem.contains(QStringLiteral("ProgramPath")), qPrintable(problem));
    QVERIFY(!launcher.process());
}

void TestDeviceImport::launcherEndsTheEarlierProgram()
{
    const QString program = QDir::homePath() + QStringLiteral("/fake-device-import");
    makeExecutable(program, "#!/bin/sh\nexec sleep 60\n");
    QVERIFY(CAppSettings::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), program));

    CDeviceImportLauncher launcher;
    QSignalSpy ended(&launcher, &CDeviceImportLauncher::deviceProcessEnded);
    QCOMPARE(launcher.startDeviceProcess(), QString());
    QPointer<QProcess> first = launcher.process();
    QVERIFY(first && first->waitForStarted(10000));

    QCOMPARE(launcher.startDeviceProcess(), QString());
    QVERIFY(!first || first->state() == QProcess::NotRunning);
    QVERIFY(launcher.process() && launcher.process() != first);
    QVERIFY(launcher.process()->waitForStarted(10000));
    // The program ended by the new start is no news to the user.
    QCoreApplication::processEvents();
    QCOMPARE(ended.size(), 0);
}

void TestDeviceImport::launcherPassesOnWhyTheProgramStopped_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("channelListening");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    QTest::newRow("library made") << QByteArray("echo 'Left notes.txt: not a photo' >&2\nexit 0") << true << 0 << QString();
    QTest::newRow("nothing mounted")
        << QByteArray("echo 'No photos to import: no camera or card is mounted' >&2\nexit 3") << true << 3
        << QStringLiteral("No photos to import: no camera or card is mounted");
    QTest::newRow("not taken in, the application said why") << QByteArray("echo 'did not take' >&2\nexit 2") << true << 2 << QString();
    QTest::newRow("not taken in, no channel") << QByteArray("echo 'did not take: refused' >&2\nexit 2") << false << 2
                                             << QStringLiteral("did not take: refused");
    QTest::newRow("killed") << QByteArray("kill -9 $$") << true << -1 << QStringLiteral("stopped before it could say why");
    // Photos still only on the card are named after any run, a library made or not.
    const QByteArray stayed("echo 'Left notes.txt: not a photo' >&2\n"
                            "echo 'Stayed on the card: /card/locked.jpg: the file cannot be read (Permission denied)' >&2\n"
                            "echo 'Stayed on the card in all: 1' >&2\n");
    QTest::newRow("library made, a photo stayed") << stayed + "exit 0" << true << 0
                                                  << QStringLiteral("/card/locked.jpg: the file cannot be read");
    QTest::newRow("not taken in, a photo stayed") << stayed + "exit 2" << true << 2
                                                  << QStringLiteral("/card/locked.jpg: the file cannot be read");
    // Only the end of a long output is kept: the total still counts the ones no longer named.
    QTest::newRow("more stayed than were kept")
        << QByteArray("echo 'the card: /card/cut.jpg: cut' >&2\necho 'Stayed on the card: /card/a.jpg: gone' >&2\n"
                      "echo 'Stayed on the card in all: 40' >&2\nexit 0")
        << true << 0 << QStringLiteral("/card/a.jpg: gone\n... and 39 more.");
}

void TestDeviceImport::launcherPassesOnWhyTheProgramStopped()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, channelListening);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    const QString program = QDir::homePath() + QStringLiteral("/fake-device-import");
    makeExecutable(program, "#!/bin/sh\n" + script + "\n");
    QVERIFY(CAppSettings::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), program));
    CDeviceImportLauncher launcher;
    QSignalSpy ended(&launcher, &CDeviceImportLauncher::deviceProcessEnded);
    QCOMPARE(launcher.startDeviceProcess(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
    QCOMPARE(ended.at(0).at(0).toInt(), exitCode);
    const QString message = CDeviceImportLauncher::endMessage(exitCode, ended.at(0).at(1).toString(), channelListening);
    if (told.isEmpty())
        QVERIFY2(message.isEmpty(), qPrintable(message));
    else
        QVERIFY2(message.contains(told), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestDeviceImport)
#include "tst_deviceimport.moc"
