// The device-import program and the application together, as the user runs them: the real
// pelicanstone-device-import talks to the main window's own channel, and the real workspace takes the camera
// roll into the library.
#include "ExifFixtures.h"
#include "TestFixtures.h"

#include "app/CMainWindow.h"
#include "app/CWorkspaceInterface.h"
#include "library/CImportWidget.h"
#include "library/CSession.h"
#include "library/CUtils.h"
#include "library/core/CCameraRollIntake.h"
#include "storage/CAppSettings.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "workspace/CCentralWidget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <cstdio>
#include <unistd.h>

namespace {

QString writeBatch(const QString &name, int photos)
{
    const QString folder = QDir::homePath() + QStringLiteral("/cards/") + name + QStringLiteral("/DCIM/100CAM");
    QDir().mkpath(folder);
    for (int i = 0; i < photos; ++i)
        TestFixtures::writeImage(TestFixtures::markerImage(1200, 900), folder + QStringLiteral("/%1_%2.jpg").arg(name).arg(i));
    return QFileInfo(folder).absolutePath();
}

// Writes photos (their names' suffixes choose the format) and other files into a new folder of the home.
QString writeCard(const QString &name, const QStringList &photos, const QStringList &others = {})
{
    const QString folder = QDir::homePath() + QStringLiteral("/cards/") + name;
    QDir().mkpath(folder);
    for (int i = 0; i < photos.size(); ++i)
        TestFixtures::writeImage(TestFixtures::markerImage(64 + i, 48), folder + QLatin1Char('/') + photos.at(i));
    for (const QString &other : others) {
        QFile file(folder + QLatin1Char('/') + other);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a photo");
    }
    return folder;
}

// wrapper: a program (with its arguments) the device-import program runs under, or none.
std::unique_ptr<QProcess> startDeviceProgram(const QString &card, const QStringList &wrapper = {})
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments{QStringLiteral("--interval"), QStringLiteral("20"), card};
    if (wrapper.isEmpty())
        process->start(QStringLiteral(DEVICE_IMPORT_BINARY), arguments);
    else
        process->start(wrapper.first(), wrapper.mid(1) + QStringList(QStringLiteral(DEVICE_IMPORT_BINARY)) + arguments);
    return process;
}

// Waits for the program by running this thread's event loop; gives its exit code and output.
int finish(QProcess &process, QByteArray *output)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 120000); }();
    *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Waits for the program by running this thread's event loop: the application answers it from here.
void expectTakenIn(QProcess &process)
{
    QByteArray output;
    QVERIFY2(finish(process, &output) == 0, output.constData());
    QVERIFY2(output.contains("took the photos in"), output.constData());
}

QList<CPhotoEntry> cataloguedPhotos()
{
    QList<CPhotoEntry> photos;
    const QList<CCatalogueRow> rows = CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows;
    for (const CLibraryEntry &library : rows.value(0).libraries)
        photos += library.photos;
    return photos;
}

QStringList cataloguedPhotoNames()
{
    QStringList names;
    for (const CPhotoEntry &photo : cataloguedPhotos())
        names.append(QFileInfo(photo.path).fileName());
    names.sort();
    return names;
}

// The camera roll keeps nothing that is in the library: it is gone, or holds only what was not taken in.
void expectCameraRollGone()
{
    const QString roll = CDataFolder::getCameraRollDirPathNoCreate();
    QVERIFY2(!QFileInfo::exists(roll), qPrintable(QDir(roll).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ")));
}

// Whether a file can be made unreadable to the device-import program; as root only without the
// capabilities that read any file. Empty with *reason when it cannot.
QStringList unreadableWrapper(QString *reason)
{
    if (::geteuid() != 0)
        return {QStringLiteral("env")};
    const QStringList wrapper{QStringLiteral("setpriv"), QStringLiteral("--inh-caps=-dac_override,-dac_read_search"),
                              QStringLiteral("--bounding-set=-dac_override,-dac_read_search")};
    QProcess probe;
    probe.start(wrapper.first(), wrapper.mid(1) + QStringList(QStringLiteral("true")));
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *reason = QStringLiteral("running as root, and setpriv cannot drop the capabilities that read every file");
        return {};
    }
    return wrapper;
}

QStringList expectedNames(const QString &name, int photos)
{
    QStringList names;
    for (int i = 0; i < photos; ++i)
        names.append(QStringLiteral("%1_%2.jpg").arg(name).arg(i));
    return names;
}

} // namespace

class TestDeviceImportEndToEnd : public QObject
{
    Q_OBJECT
    std::unique_ptr<CSession> m_session;
    std::unique_ptr<CMainWindow> m_window;

    // The application as the user starts it, with an empty library.
    void startApplication()
    {
        CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath());
        CUtils::createPelicanstoneRootDirStructureIfNecessary();
        m_window.reset();
        m_session = std::make_unique<CSession>();
        CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
        m_window = std::make_unique<CMainWindow>();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible() && m_window->workspace(), 10000);
    }

private Q_SLOTS:
    void cleanup()
    {
        // A message a failed test left open would be taken for the next test's.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox *>(window))
                window->close();
        }
        m_window.reset();
        m_session.reset();
    }

    void initTestCase()
    {
        qputenv("PELICANSTONE_STARTUP_DELAY_MS", "0");
        qputenv("PELICANSTONE_DEVICE_PORT", QByteArray::number(TestFixtures::freeLocalPort()));
        QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")).setValue(QStringLiteral("wizard/CheckState"), 2);
        CUtils::createPelicanstoneRootDirStructureIfNecessary();
    }

    void everyPhotoTypeLandsAndOtherFilesAreNamed()
    {
        startApplication();
        const QString card = writeCard(QStringLiteral("types"),
                                       {QStringLiteral("a.jpeg"), QStringLiteral("b.TIFF"), QStringLiteral("c.JPG"),
                                        QStringLiteral("d.tif"), QStringLiteral("e.TIF")},
                                       {QStringLiteral("notes.txt")});
        auto program = startDeviceProgram(card);
        QByteArray output;
        QCOMPARE(finish(*program, &output), 0);
        QVERIFY2(output.contains("took the photos in"), output.constData());
        // What it left is named.
        QVERIFY2(output.contains("notes.txt: not a photo"), output.constData());
        QCOMPARE(cataloguedPhotoNames(), QStringList({"a.jpeg", "b.TIFF", "c.JPG", "d.tif", "e.TIF"}));
        for (const CPhotoEntry &photo : cataloguedPhotos())
            QVERIFY2(QImageReader(photo.path).canRead(), qPrintable(photo.path));
        expectCameraRollGone();
    }

    void twoProgramsWithTheSameNamesLoseNothing()
    {
        startApplication();
        QStringList names;
        for (int i = 1; i <= 8; ++i)
            names << QStringLiteral("DSC_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        // Both cameras number from DSC_0001; the pictures differ in size so each copy can be told apart.
        const QString first = writeCard(QStringLiteral("cameraA"), names);
        const QString second = QDir::homePath() + QStringLiteral("/cards/cameraB");
        QDir().mkpath(second);
        for (int i = 0; i < names.size(); ++i)
            TestFixtures::writeImage(TestFixtures::markerImage(200 + i, 100), second + QLatin1Char('/') + names.at(i));

        auto a = startDeviceProgram(first);
        auto b = startDeviceProgram(second);
        expectTakenIn(*a);
        expectTakenIn(*b);
        QSet<int> widths;
        for (const CPhotoEntry &photo : cataloguedPhotos())
            widths.insert(QImageReader(photo.path).size().width());
        QCOMPARE(widths.size(), 16);
        expectCameraRollGone();
    }

    void anEmptyBatchIsRefused()
    {
        startApplication();
        const QString card = writeCard(QStringLiteral("empty"), {});
        auto program = startDeviceProgram(card);
        QByteArray output;
        QCOMPARE(finish(*program, &output), 3);
        QVERIFY2(output.contains("No photos to import"), output.constData());
        QVERIFY(!output.contains("took the photos in"));
        QVERIFY(cataloguedPhotos().isEmpty());
        expectCameraRollGone();
    }

    // stays: the file holds a photo that is left on the card, which the program names as such.
    void badFilesAreRefusedAndTheRestLands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("named");
        QTest::addColumn<bool>("stays");
        QTest::newRow("unreadable") << "unreadable" << QByteArray("locked.jpg: the file cannot be read") << true;
        QTest::newRow("link loop") << "loop" << QByteArray("loop.jpg: a link that leads nowhere") << false;
        QTest::newRow("folder link loop") << "folder loop" << QByteArray("again: a link to a folder, not followed") << false;
        QTest::newRow("zero bytes") << "empty" << QByteArray("empty.jpg: the file is empty") << false;
        QTest::newRow("line break in the name") << "newline" << QByteArray("new\\nline.jpg: its name holds a line break") << true;
        // A card copies what is on it, never a file elsewhere that one of its links points to.
        QTest::newRow("link off the card to a system file")
            << "system link" << QByteArray("passwd.jpg: a link to \"/etc/passwd\", outside") << false;
        QTest::newRow("link off the card to a photo") << "photo link" << QByteArray("away.jpg: a link to \"") << false;
        QTest::newRow("link within the card") << "inner link" << QByteArray("twin.jpg: a link to \"") << false;
        // The listings leave such names out: the photo stayed on the card without a word.
        QTest::newRow("a photo whose name is not UTF-8")
            << "not utf-8" << QByteArray("caf\\xE9.jpg: its name is not UTF-8 text") << true;
        QTest::newRow("a folder whose name is not UTF-8")
            << "folder not utf-8" << QByteArray("DCIM/100\\xFF: its name is not UTF-8 text") << true;
    }
    void badFilesAreRefusedAndTheRestLands()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, named);
        QFETCH(bool, stays);
        QStringList wrapper;
        const QString card = writeCard(QStringLiteral("bad-") + QString(kind).replace(QLatin1Char(' '), QLatin1Char('-')),
                                       {QStringLiteral("good1.jpg"), QStringLiteral("good2.png")});
        if (kind == QLatin1String("unreadable")) {
            QString reason;
            wrapper = unreadableWrapper(&reason);
            if (wrapper.isEmpty())
                QSKIP(qPrintable(reason));
            TestFixtures::writeImage(TestFixtures::markerImage(30, 30), card + QStringLiteral("/locked.jpg"));
            QVERIFY(QFile::setPermissions(card + QStringLiteral("/locked.jpg"), QFileDevice::Permissions()));
        } else if (kind == QLatin1String("loop")) {
            QVERIFY(QFile::link(QStringLiteral("loop.jpg"), card + QStringLiteral("/loop.jpg")));
        } else if (kind == QLatin1String("folder loop")) {
            QVERIFY(QFile::link(QStringLiteral("."), card + QStringLiteral("/again")));
        } else if (kind == QLatin1String("system link")) {
            QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), card + QStringLiteral("/passwd.jpg")));
        } else if (kind == QLatin1String("photo link")) {
            const QString away = writeCard(QStringLiteral("elsewhere"), {QStringLiteral("away.jpg")}) + QStringLiteral("/away.jpg");
            QVERIFY(QFile::link(away, card + QStringLiteral("/away.jpg")));
        } else if (kind == QLatin1String("inner link")) {
            QVERIFY(QFile::link(QStringLiteral("good1.jpg"), card + QStringLiteral("/twin.jpg")));
        } else if (kind.endsWith(QLatin1String("not utf-8"))) {
            const bool folder = kind.startsWith(QLatin1String("folder"));
            const QString photo = card + (folder ? QStringLiteral("/DCIM/100/photo.jpg") : QStringLiteral("/cafe.jpg"));
            QVERIFY(QDir().mkpath(QFileInfo(photo).path()));
            TestFixtures::writeImage(TestFixtures::markerImage(30, 30), photo);
            const QByteArray from = QFile::encodeName(folder ? card + QStringLiteral("/DCIM/100") : photo);
            const QByteArray to = folder ? from + "\xFF" : QFile::encodeName(card) + "/caf\xE9.jpg";
            QCOMPARE(::rename(from.constData(), to.constData()), 0);
        } else if (kind == QLatin1String("empty")) {
            QFile empty(card + QStringLiteral("/empty.jpg"));
            QVERIFY(empty.open(QIODevice::WriteOnly));
        } else {
            TestFixtures::writeImage(TestFixtures::markerImage(30, 30), card + QStringLiteral("/new\nline.jpg"));
        }
        startApplication();

        auto program = startDeviceProgram(card, wrapper);
        QByteArray output;
        const int exitCode = finish(*program, &output);
        QVERIFY2(output.contains("took the photos in"), output.constData());
        QVERIFY2(output.contains(named), output.constData());
        QVERIFY2(output.contains("Stayed on the card in all: 1") == stays, output.constData());
        // A library was made: what was left is named, and the run succeeded.
        QCOMPARE(exitCode, 0);
        QCOMPARE(cataloguedPhotoNames(), QStringList({"good1.jpg", "good2.png"}));
        expectCameraRollGone();
        // Nothing was copied that the application then had to set aside.
        QCOMPARE(QDir(CCameraRollIntake::setAsideDirPath()).entryList(QDir::Files), QStringList());
    }

    // A photo the program cannot read stays on the card. The run the Device button started made a library of
    // the others, and the user is told which photo is still only on the card before formatting it.
    void photosLeftOnTheCardAreNamedAfterALibraryWasMade()
    {
        QString reason;
        const QStringList wrapper = unreadableWrapper(&reason);
        if (wrapper.isEmpty())
            QSKIP(qPrintable(reason));
        const QString card = writeCard(QStringLiteral("kept"), {QStringLiteral("good1.jpg"), QStringLiteral("good2.png"),
                                                               QStringLiteral("locked.jpg")});
        QVERIFY(QFile::setPermissions(card + QStringLiteral("/locked.jpg"), QFileDevice::Permissions()));
        startApplication();
        // The Device button starts the program without arguments: a script runs the real one on this card.
        QStringList command = wrapper;
        command << QStringLiteral(DEVICE_IMPORT_BINARY) << QStringLiteral("--interval") << QStringLiteral("20") << card;
        for (QString &word : command)
            word = QLatin1Char('\'') + word + QLatin1Char('\'');
        const QString script = QDir::homePath() + QStringLiteral("/device-import-on-card");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\nexec " + command.join(QLatin1Char(' ')).toUtf8() + "\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        CAppSettings::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), script);

        QSignalSpy ended(&m_window->deviceLauncher(), &CDeviceImportLauncher::deviceProcessEnded);
        static_cast<CCentralWidget *>(m_window->workspace())->pDeviceButton->click();
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 120000);
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
        QCOMPARE(cataloguedPhotoNames(), QStringList({"good1.jpg", "good2.png"}));
        // The message comes as the program ends.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY2(box->text().contains(card + QStringLiteral("/locked.jpg: the file cannot be read")), qPrintable(box->text()));
        QVERIFY2(box->text().contains(QStringLiteral("before you format the card")), qPrintable(box->text()));
        QVERIFY2(!box->text().contains(QStringLiteral("good1.jpg")), qPrintable(box->text()));
        box->close();
        expectCameraRollGone();
    }

    // A card with hundreds of photos that could not be read: the Device button's box names the first of
    // them and says how many more there are, and its details name every one, however long the program's
    // output grew.
    void everyPhotoLeftOnTheCardIsInTheDetails()
    {
        startApplication();
        constexpr int Stayed = 300;
        QStringList named;
        QByteArray lines;
        for (int i = 0; i < Stayed; ++i) {
            named << QStringLiteral("/media/card/DCIM/100CANON/IMG_%1.JPG: the file cannot be read (Input/output error)")
                         .arg(i, 4, 10, QLatin1Char('0'));
            lines += "echo 'Stayed on the card: " + named.last().toUtf8() + "' >&2\n";
        }
        const QString script = QDir::homePath() + QStringLiteral("/device-import-unreadable-card");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("#!/bin/sh\n" + lines + "echo 'Stayed on the card in all: " + QByteArray::number(Stayed) + "' >&2\nexit 3\n");
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        CAppSettings::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), script);

        static_cast<CCentralWidget *>(m_window->workspace())->pDeviceButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), 60000);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY2(box->text().contains(named.first()), qPrintable(box->text()));
        QVERIFY2(box->detailedText().endsWith(named.join(QLatin1Char('\n'))), qPrintable(box->detailedText().right(2000)));
        box->close();
    }

    // A camera's sixteen photos, written to the card in no order, are in the library by name.
    void aCardsPhotosLandInNameOrder()
    {
        startApplication();
        const QString card = QDir::homePath() + QStringLiteral("/cards/trip/DCIM");
        const QStringList expected = TestFixtures::writeNumberedPhotos(card, QStringLiteral("trip"), 16);
        auto program = startDeviceProgram(card);
        expectTakenIn(*program);
        QStringList landed;
        for (const CPhotoEntry &photo : cataloguedPhotos())
            landed << QFileInfo(photo.path).fileName();
        QCOMPARE(landed, expected);
    }

    // A photo the application cannot read: the others land, it is moved out of the camera roll and named
    // once, and the program hears "ok" while that message is still open.
    void aPhotoThatCannotBeReadIsSetAside()
    {
        startApplication();
        const QString card = writeCard(QStringLiteral("broken"), {QStringLiteral("good1.jpg"), QStringLiteral("good2.png")});
        QFile broken(card + QStringLiteral("/broken.jpg"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("the transfer broke off here");
        broken.close();

        auto program = startDeviceProgram(card);
        QByteArray output;
        QCOMPARE(finish(*program, &output), 0);
        QVERIFY2(output.contains("took the photos in"), output.constData());
        QCOMPARE(cataloguedPhotoNames(), QStringList({"good1.jpg", "good2.png"}));
        expectCameraRollGone();
        QCOMPARE(QDir(CCameraRollIntake::setAsideDirPath()).entryList(QDir::Files), QStringList{"broken.jpg"});
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->text().split(QLatin1Char('\n')).filter(QStringLiteral("broken.jpg")).size(), 1);

        // The next card, delivered while that message is open, lands once and names nothing again.
        auto next = startDeviceProgram(writeCard(QStringLiteral("next"), {QStringLiteral("next.jpg")}));
        expectTakenIn(*next);
        QCOMPARE(cataloguedPhotoNames(), QStringList({"good1.jpg", "good2.png", "next.jpg"}));
        QCOMPARE(CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows.value(0).libraries.size(), 2);
        QCOMPARE(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), box);
        box->close();
        expectCameraRollGone();
    }

    // A phone's motion photo lands whole, its video after the picture kept in the library's copy; a photo cut
    // short is set aside, also when its EXIF thumbnail's end marker lies near the cut.
    void aMotionPhotoLandsWithItsVideoAndACutPhotoIsSetAside()
    {
        startApplication();
        const QString card = writeCard(QStringLiteral("phone"), {QStringLiteral("still.jpg")});
        TestFixtures::writeMotionPhoto(TestFixtures::markerImage(120, 90), card + QStringLiteral("/PXL_motion.jpg"));
        ExifFixtures::writeCutJpegWithThumbnail(card + QStringLiteral("/cut.jpg"));
        const QByteArray motion = TestFixtures::fileBytes(card + QStringLiteral("/PXL_motion.jpg"));

        auto program = startDeviceProgram(card);
        QByteArray output;
        QCOMPARE(finish(*program, &output), 0);
        QVERIFY2(output.contains("took the photos in"), output.constData());
        QCOMPARE(cataloguedPhotoNames(), QStringList({"PXL_motion.jpg", "still.jpg"}));
        for (const CPhotoEntry &photo : cataloguedPhotos()) {
            if (photo.path.endsWith(QLatin1String("PXL_motion.jpg")))
                QCOMPARE(TestFixtures::fileBytes(photo.path), motion);
        }
        expectCameraRollGone();
        QCOMPARE(QDir(CCameraRollIntake::setAsideDirPath()).entryList(QDir::Files), QStringList{"cut.jpg"});
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY2(box->text().contains(QStringLiteral("cut.jpg: it is not a readable picture (The photo \"cut.jpg\" is "
                                                     "damaged: the file is incomplete.)")),
                 qPrintable(box->text()));
        QVERIFY2(!box->text().contains(QStringLiteral("PXL_motion.jpg")), qPrintable(box->text()));
        box->close();
    }

    // With no camera or card mounted, the Device button and "Import From Device..." say so in the device-import
    // program's own words.
    void noCameraMountedIsSaid()
    {
        startApplication();
        CAppSettings::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), QStringLiteral(DEVICE_IMPORT_BINARY));
        // Mounted cards are looked for under the user's name: no such user has any.
        const QByteArray user = qgetenv("USER");
        qputenv("USER", "pelicanstone-test-without-cards");
        auto *workspace = static_cast<CCentralWidget *>(m_window->workspace());
        QAction *menuAction = m_window->findChild<QAction *>(QStringLiteral("actionImport_From_Device"));
        QVERIFY(menuAction);
        for (const std::function<void()> &start : std::initializer_list<std::function<void()>>{
                 [&] { workspace->pDeviceButton->click(); }, [&] { menuAction->trigger(); }}) {
            start();
            QMessageBox *box = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())), 60000);
            QVERIFY2(box->text().contains(QStringLiteral("No photos to import: no camera or card is mounted")), qPrintable(box->text()));
            box->close();
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        qputenv("USER", user);
        QVERIFY(cataloguedPhotos().isEmpty());
    }

    void batchesArriveWhileAnotherIsTakenIn()
    {
        startApplication();
        CMainWindow &window = *m_window;

        // A second card is delivered while the first is still being taken in: its program starts from inside
        // the first import's progress loop.
        const QString secondCard = writeBatch(QStringLiteral("second"), 3);
        std::unique_ptr<QProcess> second;
        bool secondDuringImport = false;
        QObject::connect(window.workspace(), &CWorkspaceInterface::cameraRollImportStarting, &window, [&] {
            if (second)
                return;
            QTimer::singleShot(0, &window, [&] {
                secondDuringImport = CImportWidget::isImporting();
                second = startDeviceProgram(secondCard);
            });
        });
        // A first card: the program waits, asking "status", while the application copies its photos.
        auto first = startDeviceProgram(writeBatch(QStringLiteral("first"), 24));
        expectTakenIn(*first);
        QTRY_VERIFY(second);
        QVERIFY2(secondDuringImport, "the first batch was taken in before the second could arrive");
        expectTakenIn(*second);

        QStringList expected = expectedNames(QStringLiteral("first"), 24) + expectedNames(QStringLiteral("second"), 3);
        expected.sort();
        QCOMPARE(cataloguedPhotoNames(), expected);
        QVERIFY(!QFileInfo::exists(CDataFolder::getCameraRollDirPathNoCreate()));

        // A later batch on its own is taken in as well.
        auto third = startDeviceProgram(writeBatch(QStringLiteral("third"), 2));
        expectTakenIn(*third);
        QCOMPARE(cataloguedPhotoNames().size(), 29);
    }
};

QTEST_MAIN(TestDeviceImportEndToEnd)
#include "tst_device_import_end_to_end.moc"
