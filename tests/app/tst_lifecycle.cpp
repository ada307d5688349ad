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
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <csignal>

using namespace TestFixtures;

namespace {

const QByteArray ShownLine("the main window is shown");
const QByteArray DamageToldLine("telling the user about damaged files");
const QByteArray CropsToldLine("telling the user about photos left cut");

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
    void cropsComeBackInADataFolderMovedToAnotherHome_data();
    void cropsComeBackInADataFolderMovedToAnotherHome();
    void cropsWhoseFilesChangedStayAsTheUserLeftThem_data();
    void cropsWhoseFilesChangedStayAsTheUserLeftThem();
    void aRestoreKilledBetweenItsMovesIsFinishedAtTheNextStart();
    void aCropWhoseBackupChangedWhileRunningIsToldAtTheNextStart();
    void aSettingsFileDamagedWhileRunningIsNeverWrittenOver_data();
    void aSettingsFileDamagedWhileRunningIsNeverWrittenOver();

private:
    static QString dataFolderOf(const QString &home) { return home + QStringLiteral("/.local/share/Pelicanstone"); }
    QString dataFolder() const { return dataFolderOf(m_home); }
    // A home the program starts in as on a first start, with the first-run wizard already done.
    static void prepareHome(const QString &home);
    // The home this process's own crop and note code works on.
    static void useDataHomeOf(const QString &home);
    QString settingsFile() const { return dataFolder() + QStringLiteral("/appsettings.ini"); }
    // A photo of a library in the program's data folder; returns its path.
    QString addLibraryPhoto(const QString &name);
    // Crops the photo the way Crop > Apply does, writing the file and its backup through the program's own
    // crop code, for the program running on the home.
    void cropPhoto(const QString &path);
    void startAndWaitForWindow(StartedProgram &program);
    void closeByMessage(StartedProgram &program) { closeByMessage(program, m_home); }
    static void closeByMessage(StartedProgram &program, const QString &home);

    QString m_home;
    int m_homeCount = 0;
    QByteArray m_savedDataHome;
};

void TestLifecycle::init()
{
    m_home = QDir::homePath() + QStringLiteral("/lifecycle-%1").arg(++m_homeCount);
    prepareHome(m_home);
    // The crop code of this process works on the program's data folder.
    m_savedDataHome = qgetenv("XDG_DATA_HOME");
    useDataHomeOf(m_home);
}

void TestLifecycle::prepareHome(const QString &home)
{
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
    QVERIFY(QDir().mkpath(StartedProgram::runtimeDir(home)));
    QVERIFY(QFile::setPermissions(StartedProgram::runtimeDir(home), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QSettings wizard(home + QStringLiteral("/.config/Pelicanstone/wizard.conf"), QSettings::IniFormat);
    wizard.setValue(QStringLiteral("wizard/CheckState"), 2);
}

void TestLifecycle::useDataHomeOf(const QString &home)
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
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
    QVERIFY(QFileInfo::exists(CCropWriter::notedBackupPathFor(path)));
}

void TestLifecycle::startAndWaitForWindow(StartedProgram &program)
{
    program.start();
    QVERIFY2(program.waitForOutput(ShownLine), program.output().constData());
}

void TestLifecycle::closeByMessage(StartedProgram &program, const QString &home)
{
    QVERIFY(StartedProgram::sendMessage(home, "close_app"));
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
        cropPhoto(field);
        killed.crash();
    }
    QVERIFY(fileBytes(photo) != original);
    QVERIFY(fileBytes(field) != fieldBytes);
    QCOMPARE(fileBytes(lookalike), lookalikeBytes);

    StartedProgram next(m_home);
    startAndWaitForWindow(next);
    // The originals are put back while the splash shows: the start is seen working, however large the photos.
    const QByteArray output = next.output();
    const qsizetype splashShown = output.indexOf("the splash is shown");
    QVERIFY2(splashShown >= 0 && splashShown < output.indexOf("put back the original of"), output.constData());
    QCOMPARE(fileBytes(photo), original);
    QCOMPARE(fileBytes(field), fieldBytes);
    QCOMPARE(fileBytes(lookalike), lookalikeBytes);
    QCOMPARE(QDir(QFileInfo(photo).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("Cropfield.jpg"), QStringLiteral("field.jpg"), QStringLiteral("harbour.jpg")}));
    closeByMessage(next);
    QCOMPARE(fileBytes(field), fieldBytes);
    QCOMPARE(fileBytes(lookalike), lookalikeBytes);
}

void TestLifecycle::cropsComeBackInADataFolderMovedToAnotherHome_data()
{
    QTest::addColumn<bool>("oldHomeKept");
    QTest::addColumn<bool>("libraryKept");
    QTest::addColumn<bool>("timesKept");
    QTest::newRow("moved") << false << true << true;
    QTest::newRow("copied") << true << true << true;
    QTest::newRow("copied without its times (cp -r)") << true << true << false;
    QTest::newRow("copied, the library deleted in the copy") << true << false << true;
}

// A kill leaves a photo cut with its note; the data folder then goes to another home, moved or copied (the
// old home still there). The next start puts back the photo of the library of that name in the new home and
// never touches the old home's files. A note whose library is not in the new home is told once and dropped.
void TestLifecycle::cropsComeBackInADataFolderMovedToAnotherHome()
{
    QFETCH(bool, oldHomeKept);
    QFETCH(bool, libraryKept);
    QFETCH(bool, timesKept);
    const QString photo = addLibraryPhoto(QStringLiteral("harbour.jpg"));
    const QByteArray original = fileBytes(photo);
    // What a killed run leaves: the photo cut, its original beside it and noted.
    cropPhoto(photo);
    const QString backup = CCropWriter::notedBackupPathFor(photo);
    const QByteArray cut = fileBytes(photo);

    const QString home = m_home + QStringLiteral("-new");
    prepareHome(home);
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.local/share")));
    if (oldHomeKept)
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {timesKept ? QStringLiteral("-a") : QStringLiteral("-r"), dataFolder(),
                                                          dataFolderOf(home)}),
                 0);
    else
        QVERIFY(QDir().rename(dataFolder(), dataFolderOf(home)));
    const QString library = dataFolderOf(home) + QStringLiteral("/Import/Trip");
    if (!libraryKept)
        QVERIFY(QDir(library).removeRecursively());
    useDataHomeOf(home);

    {
        StartedProgram program(home);
        program.start();
        if (libraryKept) {
            QVERIFY2(program.waitForOutput(ShownLine), program.output().constData());
            QVERIFY2(!program.output().contains(CropsToldLine), program.output().constData());
            QCOMPARE(fileBytes(library + QStringLiteral("/harbour.jpg")), original);
            QCOMPARE(QDir(library).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("harbour.jpg")});
        } else {
            QVERIFY2(program.waitForOutput(CropsToldLine), program.output().constData());
        }
        closeByMessage(program, home);
    }
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
    if (oldHomeKept) {
        QCOMPARE(fileBytes(photo), cut);
        QCOMPARE(fileBytes(backup), original);
    }

    // Told once: the next start says nothing more.
    StartedProgram next(home);
    startAndWaitForWindow(next);
    QVERIFY2(!next.output().contains(CropsToldLine), next.output().constData());
    closeByMessage(next, home);
}

void TestLifecycle::cropsWhoseFilesChangedStayAsTheUserLeftThem_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("library emptied and filled again, a Crop photo of the user's in it") << "refilled";
    QTest::newRow("cut photo renamed aside, another renamed to its name") << "renamed";
}

// A kill leaves trip_1.jpg cut and noted; then the user changes the library folder by hand. The next start and
// its close move and remove nothing there, and the start names the photo whose crop it did not undo.
void TestLifecycle::cropsWhoseFilesChangedStayAsTheUserLeftThem()
{
    QFETCH(QString, change);
    const QString photo = addLibraryPhoto(QStringLiteral("trip_1.jpg"));
    const QString second = addLibraryPhoto(QStringLiteral("trip_2.jpg"));
    writeImage(flatImage(64, 48, Qt::darkBlue), second);
    const QString folder = QFileInfo(photo).path();
    {
        StartedProgram killed(m_home);
        startAndWaitForWindow(killed);
        cropPhoto(photo);
        killed.crash();
    }
    if (change == QLatin1String("refilled")) {
        for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
        writeImage(flatImage(80, 60, Qt::darkRed), photo);
        writeImage(flatImage(64, 48, Qt::darkGreen), folder + QStringLiteral("/Croptrip_1.jpg"));
    } else {
        QVERIFY(QFile::rename(photo, folder + QStringLiteral("/trip_1 cut.jpg")));
        QVERIFY(QFile::rename(second, photo));
    }
    const QMap<QString, QByteArray> left = folderContents(folder);

    StartedProgram next(m_home);
    next.start();
    QVERIFY2(next.waitForOutput(CropsToldLine), next.output().constData());
    QVERIFY2(next.output().contains("trip_1.jpg\\\" was not undone"), next.output().constData());
    closeByMessage(next);
    QCOMPARE(folderContents(folder), left);
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
}

// Killed between the two moves of a restore: the cut photo is hidden in the library as ".temp.jpeg" and the
// original still beside it. The next start puts the original back and removes that file.
void TestLifecycle::aRestoreKilledBetweenItsMovesIsFinishedAtTheNextStart()
{
    const QString photo = addLibraryPhoto(QStringLiteral("harbour.jpg"));
    const QByteArray original = fileBytes(photo);
    cropPhoto(photo);
    // What the kill leaves: the first move made, the second not.
    int move = 0;
    auto firstMoveOnly = [&](const QString &from, const QString &to) { return ++move == 1 && QFile::rename(from, to); };
    QCOMPARE(CCropWriter::restoreBackup(photo, nullptr, firstMoveOnly), CCropWriter::RestoreFailed);
    const QString folder = QFileInfo(photo).path();
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/.temp.jpeg")));

    StartedProgram next(m_home);
    startAndWaitForWindow(next);
    QVERIFY2(!next.output().contains(CropsToldLine), next.output().constData());
    QCOMPARE(folderContents(folder), (QMap<QString, QByteArray>{{QStringLiteral("harbour.jpg"), original}}));
    closeByMessage(next);
    QCOMPARE(folderContents(folder), (QMap<QString, QByteArray>{{QStringLiteral("harbour.jpg"), original}}));
}

// While the program runs, the backup of a photo cut outside its edit set is replaced. The close, with no one
// to tell, leaves the note and both files alone; the next start names the photo and drops the note.
void TestLifecycle::aCropWhoseBackupChangedWhileRunningIsToldAtTheNextStart()
{
    const QString photo = addLibraryPhoto(QStringLiteral("harbour.jpg"));
    const QString folder = QFileInfo(photo).path();
    StartedProgram program(m_home);
    startAndWaitForWindow(program);
    cropPhoto(photo);
    const QString backup = CCropWriter::notedBackupPathFor(photo);
    QVERIFY(QFile::remove(backup));
    writeImage(flatImage(64, 48, Qt::darkGreen), backup);
    const QMap<QString, QByteArray> left = folderContents(folder);
    closeByMessage(program);
    QCOMPARE(folderContents(folder), left);
    QCOMPARE(CCropBackupNotes::notedPhotos(), QStringList{photo});

    StartedProgram next(m_home);
    next.start();
    QVERIFY2(next.waitForOutput(CropsToldLine), next.output().constData());
    QVERIFY2(next.output().contains("harbour.jpg\\\" was not undone"), next.output().constData());
    closeByMessage(next);
    QCOMPARE(folderContents(folder), left);
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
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
