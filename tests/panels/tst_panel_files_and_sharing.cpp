// The plain helpers behind the panels: picture folders the user picks from, and finding the shared handle
// of a watermark the panels were handed as a plain pointer.
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "panels/core/CPictureFolder.h"
#include "panels/core/CSharedWatermarks.h"
#include "panels/core/CWatermarkApplication.h"
#include "storage/CWatermarkProjectFiles.h"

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
    void loadedWatermarksGoOnAsApplyPutsThem();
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

void TestPanelFilesAndSharing::loadedWatermarksGoOnAsApplyPutsThem()
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("saved.ini"));
    CImageInfo landscape, portrait;
    landscape.setImageWidth(300);
    landscape.setImageHeight(200);
    portrait.setImageWidth(200);
    portrait.setImageHeight(300);
    auto made = [](int applyMode, const QString &id) {
        auto watermark = QSharedPointer<CTextWatermark>::create();
        watermark->setTextWatermark(true);
        watermark->setWatermarkApplyMode(applyMode);
        watermark->setWatermarkID(id);
        return CWatermarkPtr(watermark);
    };
    const CWatermarkPtr all = made(CWatermark::AllPhotos, QStringLiteral("{all}"));
    const CWatermarkPtr upright = made(CWatermark::PortraitOnly, QStringLiteral("{upright}"));
    const CWatermarkPtr lying = made(CWatermark::LandscapeOnly, QStringLiteral("{lying}"));
    const CWatermarkPtr heldHere = made(CWatermark::AllPhotos, QStringLiteral("{here}"));
    const CWatermarkPtr heldThere = made(CWatermark::AllPhotos, QStringLiteral("{there}"));
    // Copies with the same ids, as a project loaded before gives.
    landscape.addWatermark(heldHere->clone());
    portrait.addWatermark(heldThere->clone());

    CStorageResult saved = CStorageResult::failure(QStringLiteral("not written"));
    const QList<CWatermarkPtr> listed = CWatermarkApplication::applyLoaded(
        {all, upright, lying, heldHere, heldThere}, &landscape, {&landscape, &portrait}, store, &saved);
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    // What the current photo did not hold is listed, also one its shape keeps it from taking.
    QCOMPARE(listed, QList<CWatermarkPtr>({all, upright, lying, heldThere}));
    // Each photo takes what its shape lets it take, once, after what it held.
    auto ids = [](const CImageInfo &photo) {
        QStringList held;
        for (const CWatermarkPtr &watermark : photo.getWatermarks())
            held << watermark->getWatermarkID();
        return held;
    };
    QCOMPARE(ids(landscape), QStringList({"{here}", "{all}", "{lying}", "{there}"}));
    QCOMPARE(ids(portrait), QStringList({"{there}", "{all}", "{upright}"}));
    QCOMPARE(landscape.getWatermarks().at(1), all);
    QCOMPARE(portrait.getWatermarks().at(1), all);
    // The store holds the current photo's watermarks, written once for the lot.
    CImageInfo reread;
    QList<CWatermarkPtr> stored;
    QVERIFY(CWatermarkProjectFiles::loadWatermarkProjectFile(store, &reread, stored).ok());
    QCOMPARE(stored.size(), 4);
}

QTEST_MAIN(TestPanelFilesAndSharing)
#include "tst_panel_files_and_sharing.moc"
