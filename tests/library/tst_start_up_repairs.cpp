// What the program mends when it starts: settings files that were damaged, and what a killed or crashed run
// left in its own folders. All of it through the real start-up step (CSession) on real files.
#include "LibraryFixtures.h"
#include "ModalDialogs.h"

#include "app/Wizard.h"
#include "library/CAppModel.h"
#include "library/CChildImageNode.h"
#include "library/CChildNode.h"
#include "library/CRootNode.h"
#include "library/CSession.h"
#include "storage/CImageListFile.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FlickrSettings.h"
#include "storage/CAppSettings.h"
#include "storage/CDataFolder.h"
#include "storage/CIniWorkingCopy.h"
#include "storage/CSessionSettingsFiles.h"
#include "storage/CSettingsFileRepair.h"
#include "storage/CWorkingFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>
#include <QTest>

#include <cstdio>

namespace {
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts the program's session, closing the message it may show; returns that message (empty when none).
QString startSession()
{
    const QStringList shown = ModalDialogs::closeModalsDuring([] { CSession session; });
    return shown.join(QLatin1Char('\n'));
}

// This test program, started with this switch set, saves settings as the program does, without end.
const char *const SaveLoopSwitch = "PELICANSTONE_TEST_SAVE_LOOP";

int saveSettingsUntilKilled(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    for (int round = 0;; ++round) {
        CAppSettings::setAppSetting(QStringLiteral("Loop"), QStringLiteral("Round"), QString::number(round));
        QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")).setValue(QStringLiteral("wizard/Round"), round);
        if (round == 20) {
            std::fputs("saving\n", stdout);
            std::fflush(stdout);
        }
    }
}

QString nativeStore(const char *organisation, const char *application)
{
    return QSettings(QString::fromLatin1(organisation), QString::fromLatin1(application)).fileName();
}
} // namespace

class TestStartUpRepairs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath());
        CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
        for (const QString &path : CSettingsFileRepair::settingsFilePaths()) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral(".damaged"));
        }
    }

    void damagedSettingsAreKeptAsideAndStartFromDefaults_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("damaged");
        QByteArray junk(4096, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char(QRandomGenerator::global()->bounded(256));
        junk[100] = '\0';
        const QByteArray brokenGroup("[Import]\nRootPath=/photos\n[MainWindow\nxPos=10\n");
        const QString appSettings = CDataFolder::getAppSettingsFilePath();
        QTest::newRow("application settings, binary junk") << appSettings << junk;
        QTest::newRow("application settings, broken group line") << appSettings << brokenGroup;
        QTest::newRow("mail store, broken group line") << nativeStore("pelicanstone", "Mail") << brokenGroup;
        QTest::newRow("guide store, binary junk") << nativeStore("Pelicanstone", "wizard") << junk;
        QTest::newRow("saved watermarks, broken group line") << CDataFolder::getWatermarkSettingsFilePath() << brokenGroup;
        QTest::newRow("Flickr store, broken group line") << nativeStore("QtFlickr", "Lofthawk") << brokenGroup;
        QTest::newRow("Facebook store, binary junk") << nativeStore("Quirinelle", "Facebook") << junk;
    }

    void damagedSettingsAreKeptAsideAndStartFromDefaults()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, damaged);
        writeBytes(path, damaged);
        // A sound file beside it is left exactly as it is.
        const QByteArray sound("[Import]\nRootPath=/kept\n");
        const QString soundPath = CDataFolder::getPresetsFilePath();
        writeBytes(soundPath, sound);

        const QString message = startSession();
        QVERIFY2(message.contains(QStringLiteral("settings files were damaged")), qPrintable(message));
        QVERIFY2(message.contains(path + QStringLiteral(".damaged")), qPrintable(message));
        QVERIFY2(!message.contains(soundPath), qPrintable(message));
        // Nothing is lost: the damaged bytes are all in the copy; the program starts from the defaults.
        QCOMPARE(readBytes(path + QStringLiteral(".damaged")), damaged);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readBytes(soundPath), sound);

        // The session works from the defaults, and what it changes is never written to the file.
        if (path == CSessionSettingsFiles::originalOf(CDataFolder::getAppSettingsFilePath())) {
            QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath")), QString());
            QVERIFY(CAppSettings::setAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath"), QStringLiteral("/new")));
            QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath")), QStringLiteral("/new"));
        } else {
            QSettings store(CSessionSettingsFiles::fileFor(path), QSettings::IniFormat);
            store.setValue(QStringLiteral("Group/Key"), QStringLiteral("value"));
            store.sync();
            QCOMPARE(store.status(), QSettings::NoError);
        }
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(readBytes(path + QStringLiteral(".damaged")), damaged);

        // Said once: the next start finds nothing to mend, and saves again.
        QCOMPARE(startSession(), QString());
        QCOMPARE(CSessionSettingsFiles::fileFor(path), path);
        QCOMPARE(readBytes(path + QStringLiteral(".damaged")), damaged);
    }

    void leftoversOfAKilledRunAreRemoved()
    {
        const QString data = CDataFolder::getDataDirPath();
        const QString working = CWorkingFiles::workingDirPath();
        // What a killed save leaves: a working copy folder, the temporary files of atomic saves, a lock
        // whose process has ended.
        writeBytes(working + QStringLiteral("/copy-Ab12Cd/copy.ini"), "[Count]\nCount=1\n");
        writeBytes(data + QStringLiteral("/Pelicanstone.xml.Xy34Zw"), "<half");
        writeBytes(CDataFolder::getAppSettingsFilePath() + QStringLiteral(".Qw9Er8"), "[half");
        QDir().mkpath(CDataFolder::getImportDirPath() + QStringLiteral("/Trip"));
        writeBytes(CDataFolder::getImportDirPath() + QStringLiteral("/Trip/images.xml.Aa11Bb"), "<half");
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 endedPid = ended.processId();
        QVERIFY(ended.waitForFinished());
        const QString lock = CDataFolder::getAppSettingsFilePath() + QStringLiteral(".lock");
        writeBytes(lock, QByteArray::number(endedPid) + "\npelicanstone\n" + QSysInfo::machineHostName().toUtf8() + "\n");

        // Files that are not ours, or not leftovers, stay.
        const QStringList kept = {data + QStringLiteral("/holiday.jpg.Ab12Cd"),
                                  data + QStringLiteral("/Pelicanstone.xml.damaged"),
                                  data + QStringLiteral("/Pelicanstone.xml.Ab12"),
                                  working + QStringLiteral("/notes.txt"),
                                  CDataFolder::getImportDirPath() + QStringLiteral("/Trip/IMG_1.jpg.Ab12Cd")};
        for (const QString &path : kept)
            writeBytes(path, "keep");
        QVERIFY(QDir().mkpath(working + QStringLiteral("/mine")));

        startSession();
        QVERIFY(!QFileInfo::exists(working + QStringLiteral("/copy-Ab12Cd")));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/Pelicanstone.xml.Xy34Zw")));
        QVERIFY(!QFileInfo::exists(CDataFolder::getAppSettingsFilePath() + QStringLiteral(".Qw9Er8")));
        QVERIFY(!QFileInfo::exists(CDataFolder::getImportDirPath() + QStringLiteral("/Trip/images.xml.Aa11Bb")));
        QVERIFY(!QFileInfo::exists(lock));
        for (const QString &path : kept)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QVERIFY(QFileInfo(working + QStringLiteral("/mine")).isDir());
        // A lock held by a running program is left alone.
        writeBytes(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\n" + QCoreApplication::applicationName().toUtf8()
                             + "\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        startSession();
        QVERIFY(QFileInfo::exists(lock));
        QFile::remove(lock);
    }

    void aRunKilledWhileSavingBlocksNothingAndDamagedFilesStayUnwritten()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SaveLoopSwitch), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(QTest::qWaitFor([&] { return child.readAllStandardOutput().contains("saving") || child.state() == QProcess::NotRunning; }, 30000));
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        // Whatever the kill cut short, the worst it can leave is a lock that names no process: the lock was
        // created and its owner not yet written. And a settings file was found damaged.
        const QString appSettings = CDataFolder::getAppSettingsFilePath();
        const QString wizard = nativeStore("Pelicanstone", "wizard");
        const QString flickr = nativeStore("QtFlickr", "Lofthawk");
        const QString facebook = nativeStore("Quirinelle", "Facebook");
        for (const QString &settings : {appSettings, flickr, facebook})
            writeBytes(settings + QStringLiteral(".lock"), QByteArray());
        const QByteArray damaged("[wizard\nCheckState=2\n");
        writeBytes(wizard, damaged);

        const QString message = startSession();
        QVERIFY2(message.contains(wizard), qPrintable(message));
        for (const QString &settings : {appSettings, wizard, flickr, facebook})
            QVERIFY2(!QFileInfo::exists(settings + QStringLiteral(".lock")), qPrintable(settings));
        QVERIFY(CAppSettings::setAppSetting(QStringLiteral("Loop"), QStringLiteral("Round"), QStringLiteral("after")));
        QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Loop"), QStringLiteral("Round")), QStringLiteral("after"));

        // The program's own writes to the damaged store go elsewhere for the rest of the session.
        Wizard guide;
        guide.saveDontShowAgain();
        QVERIFY(!Wizard::isDontShowAgainChecked()); // the defaults, not the damaged file's CheckState=2
        QVERIFY(!QFileInfo::exists(wizard));
        QCOMPARE(readBytes(wizard + QStringLiteral(".damaged")), damaged);
    }

    // A data folder restored or copied under another home names the old home's folders: its libraries open as
    // usual from this data folder, with every photo, and nothing is reported or rewritten.
    void aDataFolderFromAnotherHomeOpensAsUsual()
    {
        const CLibraryEntry library = LibraryFixtures::addLibrary(QStringLiteral("Summer"), {{60, 40}, {40, 60}});
        const QByteArray here = CDataFolder::getDataDirPath().toUtf8();
        for (const QString &file : {CDataFolder::getRootXMLFilePath(), CImageListFile::imageListPath(library.libDirPath)})
            writeBytes(file, readBytes(file).replace(here, "/home/before/.local/share/Pelicanstone"));
        const QByteArray catalogue = readBytes(CDataFolder::getRootXMLFilePath());

        QCOMPARE(startSession(), QString());
        const QList<CRootNode *> &rows = CAppModel::getInstance()->getRootNodes();
        QVERIFY(!rows.isEmpty() && rows.first()->getChildren().size() == 1);
        const CChildNode *opened = rows.first()->getChildren().first();
        QCOMPARE(opened->getLibDirPath(), library.libDirPath);
        QStringList photos;
        for (const CChildImageNode *image : opened->getChildImages())
            photos << image->name();
        QCOMPARE(photos, QStringList({library.photos[0].path, library.photos[1].path}));
        QCOMPARE(readBytes(CDataFolder::getRootXMLFilePath()), catalogue);
    }

    // A store damaged after the start (by hand, by another program) is left exactly as it is: writing it
    // back would keep only what QSettings understood of it.
    void storesDamagedWhileRunningAreNeverRewritten()
    {
        QCOMPARE(startSession(), QString());
        const QString flickr = nativeStore("QtFlickr", "Lofthawk");
        const QString facebook = nativeStore("Quirinelle", "Facebook");
        FlickrSettings::setValue(QStringLiteral("maintainHistory"), QStringLiteral("0"));
        QCOMPARE(FlickrSettings::value(QStringLiteral("maintainHistory")), QStringLiteral("0"));

        const QByteArray damaged("[General\nmaintainHistory=0\nprofile_id=7\n");
        writeBytes(flickr, damaged);
        writeBytes(facebook, damaged);
        FlickrSettings::setValue(QStringLiteral("maintainHistory"), QStringLiteral("1"));
        FlickrSettings::remove(QStringLiteral("maintainHistory"));
        FacebookSession::getInstance()->storeToken(QStringLiteral("a|1-42-x|b"));
        FacebookSession::getInstance()->removeToken();
        QCOMPARE(readBytes(flickr), damaged);
        QCOMPARE(readBytes(facebook), damaged);
        QCOMPARE(FlickrSettings::value(QStringLiteral("maintainHistory")), QString());
    }

    void workingCopiesLiveInTheDataFolder()
    {
        const QString project = QDir::homePath() + QStringLiteral("/project.wlt");
        writeBytes(project, "[Count]\nCount=0\n");
        QString copyPath;
        QCOMPARE(CIniWorkingCopy::read(project, [&](QSettings &settings) { copyPath = settings.fileName(); }),
                 CIniWorkingCopy::Done);
        QVERIFY2(copyPath.startsWith(CWorkingFiles::workingDirPath() + QLatin1Char('/')), qPrintable(copyPath));
        // Gone once the read is over.
        QVERIFY(!QFileInfo::exists(QFileInfo(copyPath).path()));
    }
};

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(SaveLoopSwitch))
        return saveSettingsUntilKilled(argc, argv);
    QApplication app(argc, argv);
    TestStartUpRepairs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_start_up_repairs.moc"
