// What the program mends when it starts: settings files that were damaged, and what a killed or crashed run
// left in its own folders. All of it through the real start-up step (CSession) on real files.
#include "LibraryFixtures.h"
#include "ModalDialogs.h"
#include "StartedProgram.h"

#include "app/Wizard.h"
#include "library/CAppModel.h"
#include "library/CChildImageNode.h"
#include "library/CChildNode.h"
#include "library/CRootNode.h"
#include "library/CSession.h"
#include "storage/CCatalogueFile.h"
#include "storage/CCatalogueReader.h"
#include "storage/CCropBackupNotes.h"
#include "storage/CImageListFile.h"
#include "storage/CLibraryFolders.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FlickrSettings.h"
#include "storage/CAppSettings.h"
#include "storage/CDataFolder.h"
#include "storage/CIniWorkingCopy.h"
#include "storage/CSafeFileWriter.h"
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
#include <sys/stat.h>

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
        const QString notes = CCropBackupNotes::folderPath();
        const QString halfNote = notes + QStringLiteral("/0123456789abcdef0123456789abcdef01234567.note.Zx98Yv");
        writeBytes(halfNote, "/half");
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
                                  CDataFolder::getImportDirPath() + QStringLiteral("/Trip/IMG_1.jpg.Ab12Cd"),
                                  CDataFolder::getImportDirPath() + QStringLiteral("/Trip/images.xml.Ab-2Cd"),
                                  CDataFolder::getImportDirPath() + QString::fromUtf8("/Trip/images.xml.\u00C4b12Cd"),
                                  notes + QStringLiteral("/holiday.note.Ab12Cd"),
                                  notes + QStringLiteral("/0123456789abcdef0123456789abcdef01234567.note.Ab12")};
        for (const QString &path : kept)
            writeBytes(path, "keep");
        QVERIFY(QDir().mkpath(working + QStringLiteral("/mine")));

        startSession();
        QVERIFY(!QFileInfo::exists(working + QStringLiteral("/copy-Ab12Cd")));
        QVERIFY(!QFileInfo::exists(data + QStringLiteral("/Pelicanstone.xml.Xy34Zw")));
        QVERIFY(!QFileInfo::exists(CDataFolder::getAppSettingsFilePath() + QStringLiteral(".Qw9Er8")));
        QVERIFY(!QFileInfo::exists(CDataFolder::getImportDirPath() + QStringLiteral("/Trip/images.xml.Aa11Bb")));
        QVERIFY(!QFileInfo::exists(halfNote));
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
    // usual from this data folder, with every photo, and nothing is reported or rewritten. Whether the old
    // home is gone (moved) or still there (copied) makes no difference: the copy's own files are opened,
    // written and deleted, and the old home's are never touched.
    void aDataFolderFromAnotherHomeOpensAsUsual_data()
    {
        QTest::addColumn<bool>("oldHomeStillThere");
        QTest::newRow("moved: the old home is gone") << false;
        QTest::newRow("copied: the old home is still there") << true;
    }

    void aDataFolderFromAnotherHomeOpensAsUsual()
    {
        QFETCH(bool, oldHomeStillThere);
        const QString oldHome = QDir::homePath() + QStringLiteral("/before");
        QVERIFY(CDataFolder::removeDirRecursively(oldHome));
        const CLibraryEntry library = LibraryFixtures::addLibrary(QStringLiteral("Summer"), {{60, 40}, {40, 60}});
        const QString here = CDataFolder::getDataDirPath();
        const QString oldData = oldHome + QStringLiteral("/.local/share/Pelicanstone");
        for (const QString &file : {CDataFolder::getRootXMLFilePath(), CImageListFile::imageListPath(library.libDirPath)})
            writeBytes(file, readBytes(file).replace(here.toUtf8(), oldData.toUtf8()));
        const QByteArray catalogue = readBytes(CDataFolder::getRootXMLFilePath());
        QString oldFolder = library.libDirPath;
        oldFolder.replace(here, oldData);
        if (oldHomeStillThere) {
            QVERIFY(QDir().mkpath(oldFolder + QStringLiteral("/thumb")));
            for (const CPhotoEntry &photo : library.photos) {
                for (const QString &file : {photo.path, photo.thumbPath})
                    QVERIFY(QFile::copy(file, QString(file).replace(here, oldData)));
            }
            QVERIFY(QFile::copy(CImageListFile::imageListPath(library.libDirPath), CImageListFile::imageListPath(oldFolder)));
        }
        const QByteArray oldList = readBytes(CImageListFile::imageListPath(oldFolder));

        QCOMPARE(startSession(), QString());
        const QList<CRootNode *> &rows = CAppModel::getInstance()->getRootNodes();
        QVERIFY(!rows.isEmpty() && rows.first()->getChildren().size() == 1);
        const CChildNode *opened = rows.first()->getChildren().first();
        QCOMPARE(opened->getLibDirPath(), library.libDirPath);
        QStringList photos;
        QStringList thumbnails;
        for (const CChildImageNode *image : opened->getChildImages()) {
            photos << image->name();
            thumbnails << image->getLibThumbImage();
        }
        QCOMPARE(photos, QStringList({library.photos[0].path, library.photos[1].path}));
        QCOMPARE(thumbnails, QStringList({library.photos[0].thumbPath, library.photos[1].thumbPath}));
        QCOMPARE(readBytes(CDataFolder::getRootXMLFilePath()), catalogue);
        // Not read-only: a photo taken out of it leaves the copy's list, and deleting it takes the copy's folder.
        QVERIFY(CLibraryFolders::isWritableLibraryFolder(opened->getLibDirPath()));
        QVERIFY(CImageListFile::removeImageFromList(opened->getLibDirPath(), photos[0]).changed);
        QCOMPARE(CImageListFile::readImageList(opened->getLibDirPath()).photos.size(), 1);
        bool folderDeleted = false;
        const CFileChangeResult deleted =
            CCatalogueFile::removeLibraryFromCatalogue(opened->getId(), opened->getLibDirPath(), 0, &folderDeleted);
        QVERIFY2(deleted.ok, qPrintable(deleted.error));
        QVERIFY(folderDeleted);
        QVERIFY(!QFileInfo::exists(library.libDirPath));
        // The old home's library is exactly as it was.
        QCOMPARE(QFileInfo(oldFolder).isDir(), oldHomeStillThere);
        QCOMPARE(readBytes(CImageListFile::imageListPath(oldFolder)), oldList);
        if (oldHomeStillThere) {
            for (const CPhotoEntry &photo : library.photos)
                QVERIFY(QFileInfo::exists(QString(photo.path).replace(here, oldData)));
        }
    }

    // Anything may stand where a photo list or the catalogue should be: a fifo (whose open() would wait for
    // a writer for ever), a link to a device that never ends, a file larger than any the program reads. The
    // start refuses it as a damaged file, keeps no copy of it, names it with its library and goes on; no later
    // change writes over it.
    void aFileThatCannotBeReadOrCopiedIsNamedAndLeftAsItIs_data()
    {
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notRegular = QStringLiteral("not a regular file");
        QTest::newRow("photo list is a fifo") << false << "fifo" << notRegular;
        QTest::newRow("photo list is a link to /dev/zero") << false << "zero" << notRegular;
        QTest::newRow("catalogue is a fifo") << true << "fifo" << notRegular;
        QTest::newRow("catalogue is a link to /dev/zero") << true << "zero" << notRegular;
        // A file (sparse: it takes no room) past what any catalogue holds is not copied whole either.
        QTest::newRow("catalogue larger than any catalogue") << true << "large" << QStringLiteral("larger than 1024 MB");
    }

    void aFileThatCannotBeReadOrCopiedIsNamedAndLeftAsItIs()
    {
        QFETCH(bool, catalogue);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const bool fifo = kind == QLatin1String("fifo");
        const CLibraryEntry sound = LibraryFixtures::addLibrary(QStringLiteral("Sound"), {{40, 40}});
        const CLibraryEntry library = LibraryFixtures::addLibrary(QStringLiteral("Harbour"), {{40, 40}});
        const QString path = catalogue ? CDataFolder::getRootXMLFilePath() : CImageListFile::imageListPath(library.libDirPath);
        QVERIFY(QFile::remove(path));
        if (fifo) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            QFile large(path);
            QVERIFY(large.open(QIODevice::WriteOnly));
            QVERIFY(large.resize(CSafeFileWriter::MaxDamagedCopyBytes + 1));
        }

        const QString message = startSession();
        QVERIFY2(message.contains(QStringLiteral("could not be read and no copy of them could be kept")), qPrintable(message));
        QVERIFY2(message.contains(path + (catalogue ? QString() : QStringLiteral(" (library \"Harbour\")"))), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(!message.contains(CImageListFile::imageListPath(sound.libDirPath)), qPrintable(message));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".damaged")));
        // The rows the panel always offers are there; the libraries whose lists could be read have their photos.
        const QList<CRootNode *> &rows = CAppModel::getInstance()->getRootNodes();
        QVERIFY(rows.size() >= 2);
        if (!catalogue) {
            QCOMPARE(rows.first()->getChildren().size(), 2);
            QCOMPARE(rows.first()->getChildren().at(0)->getChildImages().size(), 1);
            QCOMPARE(rows.first()->getChildren().at(1)->getChildImages().size(), 0);
        }

        // A change to it is refused, and it stays what it was.
        CLibraryEntry later;
        later.id = QStringLiteral("{later}");
        later.name = QStringLiteral("Later");
        later.libDirPath = CLibraryFolders::createLibraryFolder(later.name);
        const CFileChangeResult change =
            catalogue ? CCatalogueFile::addLibraryToCatalogue(later, 0)
                      : CImageListFile::appendImageToList(library.libDirPath, library.libDirPath + QStringLiteral("/b.jpg"), QString());
        QVERIFY(!change.ok);
        QVERIFY2(change.error.contains(reason), qPrintable(change.error));
        const QFileInfo after(path);
        QCOMPARE(after.isSymLink(), kind == QLatin1String("zero"));
        QCOMPARE(after.size(), kind == QLatin1String("large") ? CSafeFileWriter::MaxDamagedCopyBytes + 1 : 0);
        if (fifo) {
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
        }
        QVERIFY(QFile::remove(path));
    }

    // One byte that is not UTF-8 in one entry read as a catalogue without libraries or a list without photos,
    // and a "<" turned into a letter dropped its library with no word. Now the start shows every other library
    // and photo and names the entry left out, and how many its file lost; a photo list of a library kept
    // outside the data folder, which is never written into, gets its copy in the data folder.
    void aBadByteAtStartCostsOnlyItsEntry_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("a library's name in the catalogue") << "catalogue";
        QTest::newRow("the first library's tag name in the catalogue") << "catalogue tag";
        QTest::newRow("the first library's \"<\" turned into a letter") << "catalogue turned";
        QTest::newRow("a photo's path in a photo list") << "list";
        QTest::newRow("a photo's path in the list of a library kept outside") << "outside";
    }

    void aBadByteAtStartCostsOnlyItsEntry()
    {
        QFETCH(QString, file);
        LibraryFixtures::addLibrary(QStringLiteral("First"), {{40, 40}});
        CLibraryEntry harbour = LibraryFixtures::addLibrary(QStringLiteral("Harbour"), {{40, 40}, {30, 30}});
        LibraryFixtures::addLibrary(QStringLiteral("Last"), {{40, 40}});
        const QString catalogue = CDataFolder::getRootXMLFilePath();
        const QString outside = QDir::homePath() + QStringLiteral("/kept/Harbour");
        if (file == QLatin1String("outside")) {
            QVERIFY(CDataFolder::removeDirRecursively(QDir::homePath() + QStringLiteral("/kept")));
            QVERIFY(QDir().mkpath(QDir::homePath() + QStringLiteral("/kept")));
            QVERIFY(QDir().rename(harbour.libDirPath, outside));
            for (const QString &path : {catalogue, CImageListFile::imageListPath(outside)})
                writeBytes(path, readBytes(path).replace(harbour.libDirPath.toUtf8(), outside.toUtf8()));
            harbour.libDirPath = outside;
            harbour.photos[0].path.replace(CDataFolder::getImportDirPath() + QStringLiteral("/Harbour"), outside);
        }
        const bool inCatalogue = file.startsWith(QLatin1String("catalogue"));
        const QString damagedPath = inCatalogue ? catalogue : CImageListFile::imageListPath(harbour.libDirPath);
        QByteArray content = readBytes(damagedPath);
        if (file == QLatin1String("catalogue"))
            content.replace("name=\"Harbour\"", "name=\"Harb\xFFour\"");
        else if (file == QLatin1String("catalogue tag"))
            content.replace(content.indexOf("<child "), 7, "<chi\xFFld ");
        else if (file == QLatin1String("catalogue turned"))
            content.replace(content.indexOf("<child "), 7, "xchild ");
        else
            content.replace(harbour.photos[0].path.toUtf8() + '"', harbour.photos[0].path.toUtf8() + "\xFF\"");
        writeBytes(damagedPath, content);
        const QStringList outsideFiles = QDir(outside).entryList(QDir::Files);

        const QString message = startSession();
        QVERIFY2(message.contains(QStringLiteral("These entries are damaged and could not be read")), qPrintable(message));
        const QString fffd(QChar(0xFFFD));
        QStringList libraries;
        for (const CChildNode *library : CAppModel::getInstance()->getRootNodes().first()->getChildren())
            libraries << QStringLiteral("%1(%2)").arg(library->name()).arg(library->getChildImages().size());
        QString copy = damagedPath + QStringLiteral(".damaged");
        if (file == QLatin1String("catalogue")) {
            QVERIFY2(message.contains(QStringLiteral("library \"Harb%1our\" (line 6) in %2").arg(fffd, catalogue)), qPrintable(message));
            QCOMPARE(libraries, QStringList({"First(1)", "Last(1)"}));
        } else if (file.startsWith(QLatin1String("catalogue "))) {
            // The byte broke the markup: the libraries after it are read all the same, and a change keeps them.
            QVERIFY2(message.contains(QStringLiteral("library \"First\" (line 5) in %1").arg(catalogue)), qPrintable(message));
            QCOMPARE(libraries, QStringList({"Harbour(2)", "Last(1)"}));
            LibraryFixtures::addLibrary(QStringLiteral("Later"), {{40, 40}});
            const CCatalogueReader::Result after = CCatalogueReader::readCatalogue(catalogue);
            QVERIFY2(!after.damaged, qPrintable(after.error));
            libraries.clear();
            for (const CLibraryEntry &library : after.rows.value(0).libraries)
                libraries << QStringLiteral("%1(%2)").arg(library.name).arg(library.photos.size());
            QCOMPARE(libraries, QStringList({"Harbour(2)", "Last(1)", "Later(1)"}));
        } else {
            QVERIFY2(message.contains(QStringLiteral("photo \"%1%2\"").arg(harbour.photos[0].path, fffd)), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("%1 (library \"Harbour\")").arg(damagedPath)), qPrintable(message));
            QCOMPARE(libraries, QStringList({"First(1)", "Harbour(1)", "Last(1)"}));
            if (file == QLatin1String("outside")) {
                copy = CDataFolder::getDataDirPath() + QStringLiteral("/Damaged/Harbour-images.xml.damaged");
                QCOMPARE(QDir(outside).entryList(QDir::Files), outsideFiles);
            }
        }
        QVERIFY2(message.contains(QStringLiteral("1 entry could not be read; copy kept as %1").arg(copy)), qPrintable(message));
        QCOMPARE(readBytes(copy), content);
    }

    // The program itself, started on a data folder with a fifo for a photo list: before, it waited in open()
    // for ever, holding the single-instance socket, so every later start left at once without a word. Now it
    // names the list at its start-up message, ends on "close_app", and the next start does the same.
    void aFifoForAPhotoListNeitherStopsNorBlocksTheProgram()
    {
        LibraryFixtures::addLibrary(QStringLiteral("Harbour"), {{40, 40}});
        const QString list = CImageListFile::imageListPath(CDataFolder::getImportDirPath() + QStringLiteral("/Harbour"));
        QVERIFY(QFile::remove(list));
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);
        for (int start = 0; start < 2; ++start) {
            StartedProgram program(QDir::homePath());
            program.start();
            QVERIFY2(program.waitForOutput("telling the user about damaged files"), program.output().constData());
            QVERIFY(StartedProgram::sendMessage(QDir::homePath(), "close_app"));
            QVERIFY2(program.waitForExit(), program.output().constData());
            QVERIFY2(program.exitedCleanly(), program.output().constData());
        }
        QVERIFY(QFileInfo(list).exists() && !QFileInfo(list).isFile());
        QVERIFY(QFile::remove(list));
    }

    // Under a file size limit (ulimit -f) the program's first write past it, here the new catalogue, ended it
    // with SIGXFSZ before any window. That write now fails as on a full disk, and the program runs on.
    void aFileSizeLimitDoesNotEndTheProgram()
    {
        QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
        // 150 bytes: room for the single-instance lock file, one byte short of the new catalogue.
        StartedProgram program(QDir::homePath(), QStringLiteral("prlimit"),
                               {QStringLiteral("--fsize=150"), QStringLiteral("--"), QStringLiteral(PELICANSTONE_BINARY)});
        program.start();
        QVERIFY2(program.waitForOutput("Session Started"), program.output().right(2000).constData());
        QVERIFY(StartedProgram::sendMessage(QDir::homePath(), "close_app"));
        QVERIFY2(program.waitForExit(), program.output().right(2000).constData());
        QVERIFY2(program.exitedCleanly(), program.output().right(2000).constData());
        QVERIFY(!QFileInfo::exists(CDataFolder::getRootXMLFilePath()));
    }

    // Every library of the catalogue names one large photo list (each file within its own bounds). It is
    // read once, and no more photos are opened than the bound allows: the program starts within a memory
    // limit it went far past before, and names the list it did not read in full.
    void manyLibrariesNamingOneLargePhotoListStartWithinMemory()
    {
        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Big");
        constexpr int Photos = 100'000;
        constexpr int Libraries = 1000;
        QByteArray list = "<!DOCTYPE QuirinelleXML>\n<Library id=\"{big}\">\n";
        for (int i = 0; i < Photos; ++i) {
            const QByteArray name = folder.toUtf8() + "/IMG_" + QByteArray::number(i) + ".jpg";
            list += " <image path=\"" + name + "\" selected=\"false\" libThumbImage=\"" + name + "\"/>\n";
        }
        writeBytes(CImageListFile::imageListPath(folder), list + "</Library>\n");
        QByteArray catalogue = "<!DOCTYPE QuirinelleXML>\n<quirinelle_root>\n <left_widget_list>\n  <root name=\"Library\">\n";
        for (int i = 0; i < Libraries; ++i)
            catalogue += "   <child id=\"{" + QByteArray::number(i) + "}\" name=\"Big " + QByteArray::number(i)
                         + "\" libDirPath=\"" + folder.toUtf8() + "\"/>\n";
        writeBytes(CDataFolder::getRootXMLFilePath(), catalogue + "  </root>\n </left_widget_list>\n</quirinelle_root>\n");

        // 3 GB of data: the program and every photo the bound lets in fit many times over; reading the list
        // for every entry needs some 30 GB.
        StartedProgram program(QDir::homePath(), QStringLiteral("prlimit"),
                               {QStringLiteral("--data=3000000000"), QStringLiteral("--"), QStringLiteral(PELICANSTONE_BINARY)});
        program.start();
        QVERIFY2(program.waitForOutput("1 photo lists not read in full", 120000), program.output().right(2000).constData());
        QVERIFY2(program.waitForOutput("telling the user about damaged files"), program.output().right(2000).constData());
        QVERIFY(StartedProgram::sendMessage(QDir::homePath(), "close_app"));
        QVERIFY2(program.waitForExit(), program.output().right(2000).constData());
        QVERIFY2(program.exitedCleanly(), program.output().right(2000).constData());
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
