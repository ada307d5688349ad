// The plain helpers behind the panels: picture folders the user picks from, and finding the shared handle
// of a watermark the panels were handed as a plain pointer.
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/core/CPictureFolder.h"
#include "panels/core/CSharedWatermarks.h"
#include "panels/core/CWatermarkApplication.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

class TestPanelFilesAndSharing : public QObject
{
    Q_OBJECT
private slots:
    void seedingKeepsTheUsersFiles();
    void picturesAreListedByName();
    void addingAPicture();
    void sharedHandleOfAPlainPointer();
    void aCopyWithTheSameIdCountsAsListed();
};

void TestPanelFilesAndSharing::seedingKeepsTheUsersFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new/Template"));
    writeImage(flatImage(4, 4, Qt::red), dir.filePath(QStringLiteral("mine.png")));
    QDir().mkpath(folder);
    QFile::copy(dir.filePath(QStringLiteral("mine.png")), folder + QStringLiteral("/frame3.png"));
    const QByteArray mine = fileBytes(folder + QStringLiteral("/frame3.png"));

    QVERIFY(CPictureFolder::seed(QStringLiteral(":/images/pelicanstone_images/Template"), folder));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 15);
    QCOMPARE(fileBytes(folder + QStringLiteral("/frame3.png")), mine);
    // The copies can be replaced by the user later.
    QVERIFY(QFileInfo(folder + QStringLiteral("/frame1.png")).isWritable());

    QVERIFY(!CPictureFolder::seed(QStringLiteral(":/images/pelicanstone_images/Template"),
                                  dir.filePath(QStringLiteral("mine.png/inside"))));
}

void TestPanelFilesAndSharing::picturesAreListedByName()
{
    QTemporaryDir dir;
    for (const char *name : {"b.PNG", "a.jpg", "D.bmp"})
        writeImage(flatImage(4, 4, Qt::red), dir.filePath(QLatin1String(name)));
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
    QStringList names;
    for (const QString &path : CPictureFolder::pictures(dir.path()))
        names << QFileInfo(path).fileName();
    QCOMPARE(names, QStringList({"a.jpg", "b.PNG", "D.bmp"}));
    QVERIFY(CPictureFolder::pictures(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

void TestPanelFilesAndSharing::addingAPicture()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("logo.png"));
    writeImage(flatImage(4, 4, Qt::red), source);
    const QString folder = dir.filePath(QStringLiteral("Business"));

    const QString added = CPictureFolder::addPicture(source, folder, QStringLiteral("UserAddImage#logo.png"));
    QCOMPARE(added, folder + QStringLiteral("/UserAddImage#logo.png"));
    QCOMPARE(fileBytes(added), fileBytes(source));

    // Adding it again keeps the file that is there.
    writeImage(flatImage(8, 8, Qt::blue), source);
    QCOMPARE(CPictureFolder::addPicture(source, folder, QStringLiteral("UserAddImage#logo.png")), added);
    QCOMPARE(QImage(added).size(), QSize(4, 4));

    QString error;
    QVERIFY(CPictureFolder::addPicture(dir.filePath(QStringLiteral("gone.png")), folder, QStringLiteral("x.png"), &error)
                .isEmpty());
    QVERIFY(error.contains(QStringLiteral("gone.png")));
}

void TestPanelFilesAndSharing::sharedHandleOfAPlainPointer()
{
    CImageInfo photo;
    CWatermarkPtr held = QSharedPointer<CTextWatermark>::create();
    photo.addWatermark(held);
    QCOMPARE(CSharedWatermarks::find(held.data(), {&photo}), held);
    QCOMPARE(CSharedWatermarks::find(nullptr, {&photo}), CWatermarkPtr());

    // A remembered watermark is found while it lives, without any photo holding it.
    CWatermarkPtr remembered = QSharedPointer<CImageWatermark>::create();
    CSharedWatermarks::remember(remembered);
    const CWatermark *plain = remembered.data();
    QCOMPARE(CSharedWatermarks::find(plain), remembered);
    remembered.reset();
    QCOMPARE(CSharedWatermarks::find(plain), CWatermarkPtr());

    // One nobody holds is not found.
    CImageWatermark loose;
    QCOMPARE(CSharedWatermarks::find(&loose, {&photo}), CWatermarkPtr());
}

void TestPanelFilesAndSharing::aCopyWithTheSameIdCountsAsListed()
{
    QTemporaryDir dir;
    CImageInfo current, other;
    current.setImageWidth(300);
    current.setImageHeight(200);
    other.setImageWidth(300);
    other.setImageHeight(200);
    CWatermarkPtr watermark = QSharedPointer<CTextWatermark>::create();
    watermark->setTextWatermark(true);
    // The current photo holds a copy of it, as a project file loaded earlier gives.
    current.addWatermark(watermark->clone());

    const auto outcome = CWatermarkApplication::apply(watermark, &current, {&current, &other},
                                                      dir.filePath(QStringLiteral("saved.ini")));
    QVERIFY(outcome.alreadyListed);
    QVERIFY(!outcome.addedToCurrent);
    // Applying again what the photo holds only refreshes it: no other photo and no store is touched.
    QCOMPARE(outcome.addedToOthers, 0);
    QCOMPARE(current.getWatermarks().size(), 1);
    QVERIFY(other.getWatermarks().isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("saved.ini"))));
}

QTEST_MAIN(TestPanelFilesAndSharing)
#include "tst_panel_files_and_sharing.moc"
