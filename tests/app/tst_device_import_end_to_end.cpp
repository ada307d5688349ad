// The device-import program and the application together, as the user runs them: the real
// pelicanstone-device-import talks to the main window's own channel, and the real workspace takes the camera
// roll into the library.
#include "TestFixtures.h"

#include "app/CMainWindow.h"
#include "app/CWorkspaceInterface.h"
#include "library/CImportWidget.h"
#include "library/CSession.h"
#include "library/CUtils.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "workspace/CCentralWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString writeBatch(const QString &name, int photos)
{
    const QString folder = QDir::homePath() + QStringLiteral("/cards/") + name + QStringLiteral("/DCIM/100CAM");
    QDir().mkpath(folder);
    for (int i = 0; i < photos; ++i)
        TestFixtures::writeImage(TestFixtures::markerImage(1200, 900), folder + QStringLiteral("/%1_%2.jpg").arg(name).arg(i));
    return QFileInfo(folder).absolutePath();
}

std::unique_ptr<QProcess> startDeviceProgram(const QString &card)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral(DEVICE_IMPORT_BINARY), {QStringLiteral("--interval"), QStringLiteral("20"), card});
    return process;
}

// Waits for the program by running this thread's event loop: the application answers it from here.
void expectTakenIn(QProcess &process)
{
    QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 120000);
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("took the photos in"), output.constData());
}

QStringList cataloguedPhotoNames()
{
    QStringList names;
    const QList<CCatalogueRow> rows = CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows;
    for (const CLibraryEntry &library : rows.value(0).libraries) {
        for (const CPhotoEntry &photo : library.photos)
            names.append(QFileInfo(photo.path).fileName());
    }
    names.sort();
    return names;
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
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("PELICANSTONE_STARTUP_DELAY_MS", "0");
        qputenv("PELICANSTONE_DEVICE_PORT", QByteArray::number(TestFixtures::freeLocalPort()));
        QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")).setValue(QStringLiteral("wizard/CheckState"), 2);
        CUtils::createPelicanstoneRootDirStructureIfNecessary();
    }

    void batchesArriveWhileAnotherIsTakenIn()
    {
        CSession session;
        CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
        CMainWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && window.workspace(), 10000);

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
