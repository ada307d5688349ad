// Deleting libraries beside the window: the catalogue of a large collection takes seconds to read and write,
// so the work runs on the pool while the window answers, and its Cancel stops before the next library.
#include "BusyThreadPool.h"
#include "CancelOnProgress.h"

#include "library/CLibraryThumbnail.h"
#include "storage/CCatalogueFile.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CLibraryFolders.h"
#include "storage/LibraryType.h"
#include "workspace/CLibraryDeletion.h"

#include <QDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

class TestLibraryDeletion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void deletesBesideTheWindow();
    void cancelStopsBeforeTheNextLibrary();
    void closeStopsBeforeTheNextLibraryThenGoesOn();

private:
    // Three libraries on file, each with its folder, and their tiles.
    void makeLibraries();
    QStringList namesOnFile() const;

    std::vector<std::unique_ptr<CLibraryThumbnail>> m_tiles;
    QStringList m_folders;
};

void TestLibraryDeletion::init()
{
    m_tiles.clear();
    m_folders.clear();
    QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getDataDirPath()));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    makeLibraries();
}

void TestLibraryDeletion::makeLibraries()
{
    for (const QString &name : {QStringLiteral("Alps"), QStringLiteral("Coast"), QStringLiteral("Dunes")}) {
        CLibraryEntry entry;
        entry.id = QStringLiteral("{%1}").arg(name);
        entry.name = name;
        entry.libDirPath = CLibraryFolders::createLibraryFolder(name);
        QVERIFY(!entry.libDirPath.isEmpty());
        QVERIFY(CCatalogueFile::addLibraryToCatalogue(entry, LibraryTypeLibrary).ok);
        auto tile = std::make_unique<CLibraryThumbnail>();
        tile->setLibraryType(LibraryTypeLibrary);
        tile->setLibraryId(entry.id);
        tile->setLibDirPath(entry.libDirPath);
        m_tiles.push_back(std::move(tile));
        m_folders.append(entry.libDirPath);
    }
}

QStringList TestLibraryDeletion::namesOnFile() const
{
    QStringList names;
    const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath());
    for (const CLibraryEntry &library : read.rows.at(LibraryTypeLibrary).libraries)
        names.append(library.name);
    return names;
}

void TestLibraryDeletion::deletesBesideTheWindow()
{
    QWidget window;
    window.show();
    QList<CLibraryThumbnail *> tiles{m_tiles.at(0).get(), m_tiles.at(2).get()};
    const QList<CLibraryThumbnail *> removed = CLibraryDeletion::run(&window, tiles, LibraryTypeLibrary);
    QCOMPARE(removed, tiles);
    QCOMPARE(namesOnFile(), QStringList{QStringLiteral("Coast")});
    QVERIFY(!QDir(m_folders.at(0)).exists());
    QVERIFY(QDir(m_folders.at(1)).exists());
    QVERIFY(!CLibraryDeletion::isRunning());
}

void TestLibraryDeletion::cancelStopsBeforeTheNextLibrary()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<CLibraryThumbnail *> tiles;
    for (const auto &tile : m_tiles)
        tiles.append(tile.get());
    // The pool is held: the deletion waits on it while the window's event loop goes on, its busy window
    // shows, and Cancel is pressed before any library was reached.
    BusyThreadPool busy;
    CancelOnProgress user(&window, &busy);
    const QList<CLibraryThumbnail *> removed = CLibraryDeletion::run(&window, tiles, LibraryTypeLibrary);
    QVERIFY(user.pressed());
    QVERIFY(user.turnsWhileHeld() > 1);
    QCOMPARE(user.label(), QStringLiteral("Deleting library 1 of 3..."));
    QVERIFY(user.windowModal());
    QVERIFY(removed.isEmpty());
    QCOMPARE(namesOnFile(), (QStringList{QStringLiteral("Alps"), QStringLiteral("Coast"), QStringLiteral("Dunes")}));
    for (const QString &folder : std::as_const(m_folders))
        QVERIFY(QDir(folder).exists());
    QVERIFY(!CLibraryDeletion::isRunning());
}

// The window's close while libraries are deleted: the deletion stops before its next library, and the close
// comes again once it is over, never while the catalogue is being changed.
void TestLibraryDeletion::closeStopsBeforeTheNextLibraryThenGoesOn()
{
    QWidget window;
    window.show();
    QList<CLibraryThumbnail *> tiles;
    for (const auto &tile : m_tiles)
        tiles.append(tile.get());
    bool closedAgain = false;
    bool closedWhileRunning = false;
    BusyThreadPool busy;
    QTimer::singleShot(0, &window, [&] {
        CLibraryDeletion::stopThen(&window, [&] {
            closedAgain = true;
            closedWhileRunning = CLibraryDeletion::isRunning();
        });
        busy.release();
    });
    const QList<CLibraryThumbnail *> removed = CLibraryDeletion::run(&window, tiles, LibraryTypeLibrary);
    QVERIFY(removed.isEmpty());
    QCOMPARE(namesOnFile().size(), 3);
    QVERIFY(!closedAgain); // from the event loop, not from within the deletion
    QTRY_VERIFY(closedAgain);
    QVERIFY(!closedWhileRunning);

    // With no deletion running the close goes on at once.
    closedAgain = false;
    CLibraryDeletion::stopThen(&window, [&] { closedAgain = true; });
    QTRY_VERIFY(closedAgain);
}

QTEST_MAIN(TestLibraryDeletion)
#include "tst_library_deletion.moc"
