// Starts the real program, headless, with a home folder of its own.

#include "app/core/CSingleInstanceLock.h"

#include "StartedProgram.h"
#include "TestFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSettings>
#include <QTest>

#include <memory>

#include <csignal>

namespace {

const QByteArray ShownLine("the main window is shown");
constexpr int StartTimeoutMs = 30000;

using Program = StartedProgram;

const auto sendMessage = &StartedProgram::sendMessage;

QString dataFolder(const QString &home)
{
    return home + QStringLiteral("/.local/share/Pelicanstone");
}

// A start on the home is the one instance: it shows its window and leaves on "close_app".
void startShowsTheWindowAndCloses(const QString &home)
{
    Program next(home);
    next.start();
    QVERIFY2(next.waitForOutput(ShownLine), next.output().constData());
    QVERIFY(sendMessage(home, "close_app"));
    QVERIFY(next.waitForExit());
    QVERIFY(next.exitedCleanly());
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void twoStartsLeaveExactlyOneRunning();
    void closeAppClosesLikeTheWindowDoes();
    void hostileMessagesAreIgnored();
    void closeAppEndsTheStartUpMessageAndTheProgram();
    void aCrashDoesNotBlockTheNextStart_data();
    void aCrashDoesNotBlockTheNextStart();
    void aStartTellsWhenTheRunningOneDoesNotAnswer();

private:
    QString m_home;
    int m_homeCount = 0;
};

void TestSingleInstance::init()
{
    // A home of its own for every test; the guide is switched off so it does not wait for a click.
    m_home = QDir::homePath() + QStringLiteral("/program-%1").arg(++m_homeCount);
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config")));
    QVERIFY(QDir().mkpath(Program::runtimeDir(m_home)));
    QVERIFY(QFile::setPermissions(Program::runtimeDir(m_home), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QSettings wizard(m_home + QStringLiteral("/.config/Pelicanstone/wizard.conf"), QSettings::IniFormat);
    wizard.setValue(QStringLiteral("wizard/CheckState"), 2);
}

void TestSingleInstance::twoStartsLeaveExactlyOneRunning()
{
    for (int round = 0; round < 3; ++round) {
        auto first = std::make_unique<Program>(m_home);
        auto second = std::make_unique<Program>(m_home);
        first->start();
        second->start();
        QVERIFY(QTest::qWaitFor([&] { return !first->isRunning() || !second->isRunning(); }, StartTimeoutMs));
        if (first->isRunning())
            std::swap(first, second);
        Program &gone = *first;
        Program &running = *second;

        // The later one leaves at once, successfully, without showing anything.
        QVERIFY2(gone.exitedCleanly(), gone.output().constData());
        QVERIFY(!gone.output().contains(ShownLine));
        QVERIFY2(running.waitForOutput(ShownLine), running.output().constData());
        QVERIFY(running.isRunning());

        // A start while it runs changes nothing for it.
        Program late(m_home);
        late.start();
        QVERIFY(late.waitForExit());
        QVERIFY(late.exitedCleanly());
        QVERIFY(running.isRunning());

        QVERIFY(sendMessage(m_home, "close_app"));
        QVERIFY(running.waitForExit());
        QVERIFY(running.exitedCleanly());
    }
}

void TestSingleInstance::closeAppClosesLikeTheWindowDoes()
{
    Program program(m_home);
    program.start();
    QVERIFY2(program.waitForOutput(ShownLine), program.output().constData());

    // Only the owner may talk to the running program.
    const QString socketPath = CSingleInstanceLock::serverPath(QStringLiteral("pelicanstone"), Program::runtimeDir(m_home));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QVERIFY(QFileInfo::exists(socketPath));
    QCOMPARE(QFileInfo(socketPath).permissions() & others, QFileDevice::Permissions());

    const QString cache = dataFolder(m_home) + QStringLiteral("/CacheImage");
    QVERIFY(QDir().mkpath(cache + QStringLiteral("/kept")));
    QFile cached(cache + QStringLiteral("/preview.png"));
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.close();

    // The word is matched as written.
    QVERIFY(sendMessage(m_home, "Close_App"));
    QVERIFY(program.waitForOutput("ignoring message \"Close_App\""));
    QVERIFY(program.isRunning());

    QVERIFY(sendMessage(m_home, "please close_app now"));
    QVERIFY(program.waitForExit());
    QVERIFY2(program.exitedCleanly(), program.output().constData());

    // The close-time work of the window ran: geometry stored, cache emptied (its folders stay).
    QSettings settings(dataFolder(m_home) + QStringLiteral("/appsettings.ini"), QSettings::IniFormat);
    for (const char *key : {"xPos", "yPos", "width", "height"}) {
        bool numeric = false;
        settings.value(QStringLiteral("MainWindow/") + QLatin1String(key)).toString().toInt(&numeric);
        QVERIFY2(numeric, key);
    }
    QVERIFY(!QFileInfo::exists(cache + QStringLiteral("/preview.png")));
    QVERIFY(QFileInfo(cache + QStringLiteral("/kept")).isDir());
    // And it let go of its lock and socket.
    QVERIFY(!QFileInfo::exists(socketPath));
    QVERIFY(!QFileInfo::exists(CSingleInstanceLock::lockFilePath(QStringLiteral("pelicanstone"), Program::runtimeDir(m_home))));

    // So the next start is the one instance and shows its window.
    startShowsTheWindowAndCloses(m_home);
}

void TestSingleInstance::hostileMessagesAreIgnored()
{
    Program program(m_home);
    program.start();
    QVERIFY2(program.waitForOutput(ShownLine), program.output().constData());
    const QString serverPath = CSingleInstanceLock::serverPath(QStringLiteral("pelicanstone"), Program::runtimeDir(m_home));

    // A client that connects and says nothing must not hold up anyone else.
    QLocalSocket silent;
    silent.connectToServer(serverPath);
    QVERIFY(silent.waitForConnected(5000));

    // Too long, even though it asks to close; unreadable bytes; a request cut in two.
    QVERIFY(sendMessage(m_home, QByteArray(1024 * 1024, 'x') + "close_app"));
    QVERIFY(sendMessage(m_home, QByteArray("\xff\xfe\x00\xc3(", 5)));
    QLocalSocket halves;
    halves.connectToServer(serverPath);
    QVERIFY(halves.waitForConnected(5000));
    halves.write("close_");
    halves.flush();
    QVERIFY(program.waitForOutput("ignoring message \"close_\""));
    halves.write("app");
    halves.flush();

    QVERIFY(program.waitForOutput("longer than"));
    QVERIFY(program.waitForOutput("no message within"));
    QVERIFY2(program.isRunning(), program.output().constData());

    QVERIFY(sendMessage(m_home, "close_app"));
    QVERIFY(program.waitForExit());
    QVERIFY(program.exitedCleanly());
}

void TestSingleInstance::closeAppEndsTheStartUpMessageAndTheProgram()
{
    // A damaged settings file: the start-up stops at its message until it is answered.
    const QString settings = dataFolder(m_home) + QStringLiteral("/appsettings.ini");
    QVERIFY(QDir().mkpath(dataFolder(m_home)));
    QFile damaged(settings);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("[MainWindow\nxPos=10\n");
    damaged.close();

    Program program(m_home);
    program.start();
    QVERIFY2(program.waitForOutput("telling the user about damaged files"), program.output().constData());
    QVERIFY(sendMessage(m_home, "close_app"));
    QVERIFY2(program.waitForExit(), program.output().constData());
    QVERIFY2(program.exitedCleanly(), program.output().constData());
    QVERIFY(!program.output().contains(ShownLine));
}

void TestSingleInstance::aCrashDoesNotBlockTheNextStart_data()
{
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("killed while running") << false;
    QTest::newRow("killed while writing its lock") << true;
}

void TestSingleInstance::aCrashDoesNotBlockTheNextStart()
{
    QFETCH(bool, cutShort);
    const QString runtime = Program::runtimeDir(m_home);
    const QString lockPath = CSingleInstanceLock::lockFilePath(QStringLiteral("pelicanstone"), runtime);
    if (cutShort) {
        // A lock file whose owner cannot be read, written a while ago.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("\x01\x02");
        QVERIFY(lock.flush());
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    } else {
        Program crashed(m_home);
        crashed.start();
        QVERIFY2(crashed.waitForOutput(ShownLine), crashed.output().constData());
        crashed.crash();
        // It left its lock and socket behind.
        QVERIFY(QFileInfo::exists(CSingleInstanceLock::serverPath(QStringLiteral("pelicanstone"), runtime)));
    }
    QVERIFY(QFileInfo::exists(lockPath));

    startShowsTheWindowAndCloses(m_home);
}

void TestSingleInstance::aStartTellsWhenTheRunningOneDoesNotAnswer()
{
    Program stuck(m_home);
    stuck.start();
    QVERIFY2(stuck.waitForOutput(ShownLine), stuck.output().constData());
    const pid_t stuckPid = pid_t(stuck.processId());
    // Stopped, it still holds its lock and its socket but reads nothing.
    QVERIFY(::kill(stuckPid, SIGSTOP) == 0);

    Program late(m_home);
    late.start();
    // It says so (and shows the same words in a box, which a signal closes as it closes any window).
    QVERIFY2(late.waitForOutput("already running but does not answer", 2 * StartTimeoutMs), late.output().constData());
    QVERIFY(::kill(pid_t(late.processId()), SIGTERM) == 0);
    QVERIFY(late.waitForExit());
    QCOMPARE(late.exitCode(), 1);
    QVERIFY(!late.output().contains(ShownLine));

    // Going on again, it answers: the next start leaves it alone and ends at once, successfully.
    QVERIFY(::kill(stuckPid, SIGCONT) == 0);
    QVERIFY(stuck.isRunning());
    Program next(m_home);
    next.start();
    QVERIFY(next.waitForExit());
    QVERIFY2(next.exitedCleanly(), next.output().constData());
    QVERIFY(stuck.isRunning());
    QVERIFY(sendMessage(m_home, "close_app"));
    QVERIFY(stuck.waitForExit());
    QVERIFY(stuck.exitedCleanly());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
