/*
 * Checks the data folder, the settings file in it and two small resource helpers against a real
 * home folder on disk. firstStartBuildsTheTree needs a home that has no data folder yet, so asking
 * for a path before it must not create anything. The settings tests write through CAppSettings and
 * read back through it, while the damaged-file test puts raw bytes at the settings path itself.
 * Folders and files made by one test are not removed by it, so a home shared between tests carries
 * them on.
 */
#include "storage/CAppSettings.h"
#include "storage/CDataFolder.h"
#include "storage/CStyleSheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

class TestDataFolder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dataFolderLivesInTheUsersHome();
    void firstStartBuildsTheTree();
    void templateFolderIsMadeOnRequest();
    void cameraRollIsEmptyUntilItExists();
    void removalDeletesEverythingButFollowsNoLinks();
    void settingsRoundTrip();
    void windowPositionsAreDecimalText();
    void damagedSettingsFileIsNeverOverwritten();
    void buttonStyleSheetHasThreeStates();
    void productIconIsEmbedded();
};

void TestDataFolder::dataFolderLivesInTheUsersHome()
{
    // The test runner gives every test its own home; the data folder must be inside it.
    QVERIFY2(CDataFolder::getDataDirPath().startsWith(QDir::homePath() + QLatin1Char('/')),
             qPrintable(CDataFolder::getDataDirPath()));
    QVERIFY(CDataFolder::getDataDirPath().endsWith(QStringLiteral("/Pelicanstone")));
}

void TestDataFolder::firstStartBuildsTheTree()
{
    QVERIFY(!QFileInfo::exists(CDataFolder::getDataDirPath()));
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    const QString data = CDataFolder::getDataDirPath();
    // Each name is checked as a directory, because a plain file of that name would pass a bare
    // existence check. The name doubles as the failure message.
    for (const char *name : {"Import", "Export", "ImageWatermark", "Frame"})
        QVERIFY2(QFileInfo(data + QLatin1Char('/') + QLatin1String(name)).isDir(), name);
    QStringList categories = QDir(CDataFolder::getImageWatermarkDirPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expected = CDataFolder::imageWatermarkCategories();
    categories.sort();
    expected.sort();
    QCOMPARE(categories, expected);
    // The comparison above takes its expected list from the same class that builds the folders, so
    // a category lost from that list would go unnoticed there. The fixed count of 10 catches it.
    QCOMPARE(expected.size(), 10);
    // Asked through the NoCreate getter because getTemplateDirPath() makes the folder it is asked
    // for, which would spoil this check.
    QVERIFY(!QFileInfo::exists(CDataFolder::getTemplateDirPathNoCreate()));
    // The catalogue comes with the tree (its exact form is the catalogue tests' business).
    QVERIFY(QFileInfo(CDataFolder::getRootXMLFilePath()).isFile());
    QCOMPARE(QFileInfo(CDataFolder::getRootXMLFilePath()).path(), data);
    // Running it again on a complete tree changes nothing.
    CDataFolder::createPelicanstoneRootDirStructureIfNecessary();
    QCOMPARE(QDir(CDataFolder::getImageWatermarkDirPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 10);
}

void TestDataFolder::templateFolderIsMadeOnRequest()
{
    const QString path = CDataFolder::getTemplateDirPath();
    QCOMPARE(path, CDataFolder::getTemplateDirPathNoCreate());
    QVERIFY(QFileInfo(path).isDir());
}

// The getter reports an absent folder as an empty string and does not create it, so the test has
// to make CameraRoll itself before a path comes back.
void TestDataFolder::cameraRollIsEmptyUntilItExists()
{
    QVERIFY(CDataFolder::getCameraRollDirPath().isEmpty());
    QVERIFY(QDir().mkpath(CDataFolder::getDataDirPath() + QStringLiteral("/CameraRoll")));
    QCOMPARE(CDataFolder::getCameraRollDirPath(), CDataFolder::getDataDirPath() + QStringLiteral("/CameraRoll"));
}

void TestDataFolder::removalDeletesEverythingButFollowsNoLinks()
{
    const QString base = QDir::homePath() + QStringLiteral("/removal");
    const QString victim = base + QStringLiteral("/library");
    const QString outside = base + QStringLiteral("/precious");
    // The nested hidden folder matters: a removal that lists entries without the hidden ones would
    // leave .hidden behind, and its parent could then not be removed.
    QVERIFY(QDir().mkpath(victim + QStringLiteral("/thumb/.hidden")));
    QVERIFY(QDir().mkpath(outside));
    // Opening a temporary QFile for writing creates an empty file, and its destructor closes it at
    // the end of the statement.
    QFile(victim + QStringLiteral("/a.jpg")).open(QIODevice::WriteOnly);
    QFile(victim + QStringLiteral("/thumb/.hidden/b")).open(QIODevice::WriteOnly);
    QFile(outside + QStringLiteral("/keep.jpg")).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(outside, victim + QStringLiteral("/link-to-folder")));
    QVERIFY(QFile::link(outside + QStringLiteral("/keep.jpg"), victim + QStringLiteral("/link-to-file")));

    QVERIFY(CDataFolder::removeDirRecursively(victim));
    QVERIFY(!QFileInfo::exists(victim));
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.jpg")));
    QVERIFY(CDataFolder::removeDirRecursively(victim));  // already gone: still true

    // A link given as the folder itself is removed as a link; its target stays.
    QVERIFY(QFile::link(outside, base + QStringLiteral("/alias")));
    QVERIFY(CDataFolder::removeDirRecursively(base + QStringLiteral("/alias")));
    QVERIFY(QFileInfo::exists(outside + QStringLiteral("/keep.jpg")));
}

void TestDataFolder::settingsRoundTrip()
{
    QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath")), QString());
    QVERIFY(CAppSettings::setAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath"), QStringLiteral("/photos/Été 2026")));
    QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath")), QStringLiteral("/photos/Été 2026"));
    // An empty value can be stored, but QCOMPARE treats a null and an empty QString as equal, so
    // this does not tell a stored empty value from a missing one.
    QVERIFY(CAppSettings::setAppSetting(QStringLiteral("APPSETTINGS"), QStringLiteral("OutputFolder"), QString()));
    QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("APPSETTINGS"), QStringLiteral("OutputFolder")), QString());
    QVERIFY(QFileInfo::exists(CDataFolder::getAppSettingsFilePath()));
}

// The window name becomes the group and the coordinates become xPos and yPos in it. Negative
// positions must keep their sign: -12 is read back as the text "-12".
void TestDataFolder::windowPositionsAreDecimalText()
{
    QVERIFY(CAppSettings::saveWindowPosition(QStringLiteral("Crop"), -12, 40));
    QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Crop"), QStringLiteral("xPos")), QStringLiteral("-12"));
    QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Crop"), QStringLiteral("yPos")), QStringLiteral("40"));
}

void TestDataFolder::damagedSettingsFileIsNeverOverwritten()
{
    const QString path = CDataFolder::getAppSettingsFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const QByteArray damaged("[Import]\nRootPath=/photos\n[MainWindow\nxPos=10\n");
    {
        // The inner block closes the file, so its bytes are on disk before CAppSettings reads
        // them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    // The Import group stands whole before the broken [MainWindow header, yet its value reads as
    // unset: damage anywhere makes the whole file count as unreadable.
    QCOMPARE(CAppSettings::getAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath")), QString());
    QVERIFY(!CAppSettings::setAppSetting(QStringLiteral("Crop"), QStringLiteral("xPos"), QStringLiteral("1")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

void TestDataFolder::buttonStyleSheetHasThreeStates()
{
    // Compared as exact text, so the uneven spacing counts too: the hover rule has no space before
    // its brace, and the pressed rule starts with a space and ends without a blank line.
    QCOMPARE(CStyleSheets::getButtonStyleSheet(QStringLiteral("cropBtn"), QStringLiteral("crop.png"),
                                               QStringLiteral("crop_hover.png"), QStringLiteral("crop_down.png")),
             QStringLiteral("QPushButton#cropBtn {\n background-image: url(:/images/pelicanstone_images/ButtonIcons/crop.png);\n border: none;\n}\n\n"
                            "QPushButton#cropBtn:hover{\n background-image: url(:/images/pelicanstone_images/ButtonIcons/crop_hover.png);\n border: none;\n}\n\n"
                            " QPushButton#cropBtn:pressed {\n background-image: url(:/images/pelicanstone_images/ButtonIcons/crop_down.png);\n border: none;\n }"));
}

void TestDataFolder::productIconIsEmbedded()
{
    // Resources register themselves in every program; no initialisation call is needed.
    QVERIFY(QFile::exists(QStringLiteral(":/images/pelicanstone_images/MainWindow/QuirinelleIcon.png")));
}

// Runs with a QCoreApplication and no display. Tests added here must not create widgets, fonts or
// pixmaps.
QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
