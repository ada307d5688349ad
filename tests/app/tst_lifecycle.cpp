// The real program started as a process and ended the ways a desktop ends it: by a signal from the session or
// a terminal, or killed outright. What it leaves of the user's photos and settings is checked on disk.

#include "model/CImageInfo.h"
#include "render/CCropWriter.h"
#include "storage/CCropBackupNotes.h"

#include "StartedProgram.h"
#include "TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <csignal>

using namespace TestFixtures;

namespace {

const QByteArray ShownLine("the main window is shown");
const QByteArray DamageToldLine("telling the user about damaged files");

} // namespace

class TestLifecycle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void aSignalEndsTheProgramThroughItsClose_data();
    void aSignalEndsTheProgramThroughItsClose();
    void cropsAKilledRunLeftComeBackAtTheNextStart();
    void aSettingsFileDamagedWhileRunningIsNeverWrittenOver_data();
    void aSettingsFileDamagedWhileRunningIsNeverWrittenOver();

private:
    QString dataFolder() const { return m_home + QStringLiteral("/.local/share/Pelicanstone"); }
    QString settingsFile() const { return dataFolder() + QStringLiteral("/appsettings.ini"); }
    // A photo of a library in the program's data folder; returns its path.
    QString addLibraryPhoto(const QString &name);
    // Crops the photo the way Crop > Apply does, writing the file and its backup through the program's own
    // crop code, for the program running on the home.
    void cropPhoto(const QString &path);
    void startAndWaitForWindow(StartedProgram &program);
    void closeByMessage(StartedProgram &program);

    QString m_home;
    int m_homeCount = 0;
    QByteArray m_savedDataHome;
};

void TestLifecycle::init()
{
    m_home = QDir::homePath() + QStringLiteral("/lifecycle-%1").arg(++m_homeCount);
    QVERIFY(QDir().mkpath(m_home + QStringLiteral("/.config")));
    QVERIFY(QDir().mkpath(StartedProgram::runtimeDir(m_home)));
    QVERIFY(QFile::setPermissions(StartedProgram::runtimeDir(m_home), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QSettings wizard(m_home + QStringLiteral("/.config/Pelicanstone/wizard.conf"), QSettings::IniFormat);
    wizard.setValue(QStringLiteral("wizard/CheckState"), 2);
    // The crop code of this process works on the program's data folder.
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home + QStringLiteral("/.local/share")));
}

void TestLifecycle::cleanup()
{
    qputenv("XDG_DATA_HOME", m_savedDataHome);
}

QString TestLifecycle::addLibraryPhoto(const QString &name)
{
    const QString folder = dataFolder() + QStringLiteral("/Import/Trip");
    if (!QDir().mkpath(folder))
        return QString();
    const QString path = folder + QLatin1Char('/') + name;
    writeImage(markerImage(400, 300), path);
    return path;
}

void TestLifecycle::cropPhoto(const QString &path)
{
    CImageInfo record;
    record.setFilePath(path);
    record.setPreviewImageRect(QRect(0, 0, 100, 75));
    record.setCropRect(QRect(50, 0, 50, 25));
    record.setIsImageCropped(true);
    QImage picture(path);
    QString error;
    QVERIFY2(CCropWriter::cropAndSaveImageTo(&record, &picture, path, &error), qPrintable(error));
    QCOMPARE(QImage(path).size(), QSize(200, 100));
    QVERIFY(QFileInfo::exists(CCropWriter::backupPathFor(path)));
}

void TestLifecycle::startAndWaitForWindow(StartedProgram &program)
{
    program.start();
    QVERIFY2(program.waitForOutput(ShownLine), program.output().constData());
}

void TestLifecycle::closeByMessage(StartedProgram &program)
{
    QVERIFY(StartedProgram::sendMessage(m_home, "close_app"));
    QVERIFY2(program.waitForExit(), program.output().constData());
    QVERIFY2(program.exitedCleanly(), program.output().constData());
}

void TestLifecycle::aSignalEndsTheProgramThroughItsClose_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("logout (SIGTERM)") << int(SIGTERM);
    QTest::newRow("terminal gone (SIGHUP)") << int(SIGHUP);
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
}

void TestLifecycle::aSignalEndsTheProgramThroughItsClose()
{
    QFETCH(int, signalNumber);
    const QString photo = addLibraryPhoto(QStringLiteral("harbour.jpg"));
    const QByteArray original = fileBytes(photo);

    StartedProgram program(m_home);
    startAndWaitForWindow(program);
    cropPhoto(photo);
    QVERIFY(::kill(pid_t(program.processId()), signalNumber) == 0);
    QVERIFY2(program.waitForExit(), program.output().constData());
    QVERIFY2(program.exitedCleanly(), program.output().constData());

    // The close ran: the photo is whole again with no backup beside it, and the window's place is stored.
    QCOMPARE(fileBytes(photo), original);
    QVERIFY(!QFileInfo::exists(CCropWriter::backupPathFor(photo)));
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
    QSettings settings(settingsFile(), QSettings::IniFormat);
    bool numeric = false;
    settings.value(QStringLiteral("MainWindow/xPos")).toString().toInt(&numeric);
    QVERIFY2(numeric, program.output().constData());
}

void TestLifecycle::cropsAKilledRunLeftComeBackAtTheNextStart()
{
    const QString photo = addLibraryPhoto(QStringLiteral("harbour.jpg"));
    const QByteArray original = fileBytes(photo);
    // A photo of the user's that only happens to be named like a backup, beside the photo of that name.
    const QString lookalike = addLibraryPhoto(QStringLiteral("Cropfield.jpg"));
    writeImage(flatImage(64, 48, Qt::darkGreen), lookalike);
    const QString field = addLibraryPhoto(QStringLiteral("field.jpg"));
    const QByteArray lookalikeBytes = fileBytes(lookalike);
    const QByteArray fieldBytes = fileBytes(field);

    {
        StartedProgram killed(m_home);
        startAndWaitForWindow(killed);
        cropPhoto(photo);
        killed.crash();
    }
    QVERIFY(fileBytes(photo) != original);

    StartedProgram next(m_home);
    startAndWaitForWindow(next);
    QCOMPARE(fileBytes(photo), original);
    QVERIFY(!QFileInfo::exists(CCropWriter::backupPathFor(photo)));
    QCOMPARE(fileBytes(lookalike), lookalikeBytes);
    QCOMPARE(fileBytes(field), fieldBytes);
    closeByMessage(next);
    QCOMPARE(fileBytes(field), fieldBytes);
}

void TestLifecycle::aSettingsFileDamagedWhileRunningIsNeverWrittenOver_data()
{
    QTest::addColumn<QByteArray>("damage");
    QByteArray nul("[MainWindow]\nxPos=77\nyPos=55\n");
    nul.append(QByteArray(3, '\0'));
    nul.append("width=1200\n");
    QTest::newRow("NUL bytes") << nul;
    QByteArray random("[MainWindow]\nxPos=77\n");
    QRandomGenerator generator(20261213);
    for (int i = 0; i < 4096; ++i)
        random.append(char(generator.bounded(256)));
    QTest::newRow("random bytes") << random;
}

void TestLifecycle::aSettingsFileDamagedWhileRunningIsNeverWrittenOver()
{
    QFETCH(QByteArray, damage);
    {
        StartedProgram program(m_home);
        startAndWaitForWindow(program);
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(damage), qint64(damage.size()));
        file.close();
        // The close stores the window's place: it must not replace the file with the part it understood.
        closeByMessage(program);
    }
    QCOMPARE(fileBytes(settingsFile()), damage);

    // The next start keeps it aside byte for byte and says so once.
    StartedProgram next(m_home);
    next.start();
    QVERIFY2(next.waitForOutput(DamageToldLine), next.output().constData());
    QCOMPARE(fileBytes(settingsFile() + QStringLiteral(".damaged")), damage);
    closeByMessage(next);
}

QTEST_GUILESS_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
