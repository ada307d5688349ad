// Bringing pictures into the library without a window: folder, copies, thumbnails, photo list and
// catalogue on disk, what is left out and why, and which sources may be deleted.
#include "ExifFixtures.h"
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "library/core/CNaturalOrder.h"
#include "library/core/CPhotoFileTypes.h"
#include "library/core/CPhotoImport.h"
#include "library/core/CUnreadableFileNames.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "workspace/core/CImportFolderListing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void writePicture(const QString &path, QSize size, const QColor &colour = Qt::darkCyan)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TestFixtures::writeImage(TestFixtures::flatImage(size.width(), size.height(), colour), path);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QList<CLibraryEntry> cataloguedLibraries(int kind = 0)
{
    const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath());
    if (!read.opened || read.rows.size() < 2)
        return {};
    return read.rows.at(kind).libraries;
}

QStringList fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Files larger than the limit cannot be written while it holds, as on a nearly full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};
} // namespace

class TestPhotoImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { LibraryFixtures::resetDataFolder(); }

    void importWritesCopiesThumbnailsListAndCatalogue()
    {
        QTemporaryDir src;
        writePicture(src.filePath("wide.jpg"), {300, 200});
        writePicture(src.filePath("tall.png"), {200, 300});
        writePicture(src.filePath("day2/wide.jpg"), {250, 250}); // same name from a sub-folder
        writeBytes(src.filePath("notes.txt"), "not a picture");

        QString folderName;
        const QStringList pictures = CPhotoImport::collectDroppedPictures({src.path()}, &folderName);
        QCOMPARE(pictures.size(), 3);
        QCOMPARE(folderName, QDir(src.path()).dirName());

        CImportRequest request;
        request.sources = pictures;
        request.libraryName = QStringLiteral("Holiday");
        const CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY2(outcome.created, qPrintable(outcome.error));
        QVERIFY(outcome.skipped.isEmpty());

        const QString folder = CDataFolder::getImportDirPath() + QStringLiteral("/Holiday");
        QCOMPARE(outcome.library.libDirPath, folder);
        QCOMPARE(fileNames(folder), QStringList({"images.xml", "tall.png", "wide - 2.jpg", "wide.jpg"}));
        QCOMPARE(outcome.library.description, QStringLiteral("3 Photo(s)"));
        // Both same-named pictures kept their own content (paths are taken in sorted order: the sub-folder's first).
        QCOMPARE(QImageReader(folder + "/wide.jpg").size(), QSize(250, 250));
        QCOMPARE(QImageReader(folder + "/wide - 2.jpg").size(), QSize(300, 200));
        QCOMPARE(QImageReader(folder + "/thumb/wide.jpg").size(), QSize(200, 200));
        QCOMPARE(QImageReader(folder + "/thumb/tall.png").size(), QSize(133, 200));
        QCOMPARE(QImageReader(folder + "/thumb/wide - 2.jpg").size(), QSize(200, 133));
        for (const QString &picture : pictures)
            QVERIFY(QFileInfo::exists(picture));

        // A fresh read of the catalogue finds the library with its photos and thumbnails.
        const QList<CLibraryEntry> libraries = cataloguedLibraries();
        QCOMPARE(libraries.size(), 1);
        QCOMPARE(libraries.at(0).id, outcome.library.id);
        QCOMPARE(libraries.at(0).name, QStringLiteral("Holiday"));
        QCOMPARE(libraries.at(0).photos.size(), 3);
        for (const CPhotoEntry &photo : libraries.at(0).photos) {
            QVERIFY(QFileInfo::exists(photo.path));
            QCOMPARE(photo.thumbPath, folder + "/thumb/" + QFileInfo(photo.path).fileName());
        }

        // A second import of the same name gets a folder of its own; the first library is untouched.
        const CImportOutcome again = CPhotoImport::run(request);
        QVERIFY(again.created);
        QCOMPARE(again.library.libDirPath, folder + QStringLiteral(" - 2"));
        QCOMPARE(cataloguedLibraries().size(), 2);
        QCOMPARE(fileNames(folder).size(), 4);
    }

    void badPicturesAreLeftOutAndTheirSourcesKept()
    {
        QTemporaryDir src;
        const QString good = src.filePath("good.jpg");
        const QString corrupt = src.filePath("corrupt.jpg");
        const QString vanished = src.filePath("vanished.jpg");
        const QString folderNamedLikePicture = src.filePath("album.jpg");
        writePicture(good, {64, 48});
        writeBytes(corrupt, QByteArray(4096, '\x5a'));
        writePicture(vanished, {64, 48});
        QDir().mkpath(folderNamedLikePicture);
        QFile::remove(vanished);

        CImportRequest request;
        request.sources = {good, corrupt, vanished, folderNamedLikePicture};
        request.libraryName = QStringLiteral("Mixed");
        request.deleteSources = true;
        const CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY(outcome.created);
        QCOMPARE(outcome.library.photos.size(), 1);
        QCOMPARE(outcome.deletedSources, QStringList{good});
        QStringList left;
        for (const CImportSkip &skip : outcome.skipped) {
            left.append(skip.source);
            QVERIFY(!skip.reason.isEmpty());
        }
        QCOMPARE(left, QStringList({corrupt, vanished, folderNamedLikePicture}));
        QVERIFY(QFileInfo::exists(corrupt));
        // Nothing of the left-out pictures stays in the library folder.
        QCOMPARE(fileNames(outcome.library.libDirPath), QStringList({"good.jpg", "images.xml"}));
        QCOMPARE(cataloguedLibraries().at(0).photos.size(), 1);
    }

    // A phone's motion photo keeps its video after the picture; the library's copy keeps it too. A JPEG cut
    // short is left out with the reason, also when its EXIF thumbnail's end marker lies near the cut.
    void photosAreJudgedByTheirPicturesNotTheirTails()
    {
        QTemporaryDir src;
        const QString motion = src.filePath("motion.jpg");
        const QString motionEndingInMarker = src.filePath("motion2.jpg");
        const QString cut = src.filePath("cut.jpg");
        TestFixtures::writeMotionPhoto(TestFixtures::markerImage(300, 200), motion);
        TestFixtures::writeMotionPhoto(TestFixtures::markerImage(200, 300), motionEndingInMarker, true);
        ExifFixtures::writeCutJpegWithThumbnail(cut);

        QString folderName;
        CImportRequest request;
        request.sources = CPhotoImport::collectDroppedPictures({src.path()}, &folderName);
        request.libraryName = QStringLiteral("Phone");
        const CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY2(outcome.created, qPrintable(outcome.error));
        QCOMPARE(outcome.skipped.size(), 1);
        QCOMPARE(outcome.skipped.at(0).source, cut);
        QVERIFY2(outcome.skipped.at(0).reason.contains("the file is incomplete"), qPrintable(outcome.skipped.at(0).reason));
        QVERIFY(outcome.skipped.at(0).badFile);
        const QString folder = outcome.library.libDirPath;
        QCOMPARE(fileNames(folder), QStringList({"images.xml", "motion.jpg", "motion2.jpg"}));
        QCOMPARE(TestFixtures::fileBytes(folder + "/motion.jpg"), TestFixtures::fileBytes(motion));
        QCOMPARE(TestFixtures::fileBytes(folder + "/motion2.jpg"), TestFixtures::fileBytes(motionEndingInMarker));
        QCOMPARE(QImageReader(folder + "/thumb/motion.jpg").size(), QSize(200, 133));
        QCOMPARE(QImageReader(folder + "/thumb/motion2.jpg").size(), QSize(133, 200));
    }

    void failingCopyKeepsTheSource()
    {
        QTemporaryDir src;
        const QString small = src.filePath("small.png");
        const QString large = src.filePath("large.png");
        writePicture(small, {8, 8});
        QImage noise(600, 600, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, (x + y * 31) % 241));
        QVERIFY(noise.save(large));
        const qint64 limit = QFileInfo(large).size() / 2;
        QVERIFY(limit > 16 * 1024); // room for the catalogue and the small picture

        CImportRequest request;
        request.sources = {large, small};
        request.libraryName = QStringLiteral("Full");
        request.deleteSources = true;
        CImportOutcome outcome;
        {
            FileSizeLimit full(limit);
            outcome = CPhotoImport::run(request);
        }
        QVERIFY2(outcome.created, qPrintable(outcome.error));
        QCOMPARE(outcome.skipped.size(), 1);
        QCOMPARE(outcome.skipped.at(0).source, large);
        QVERIFY(QFileInfo::exists(large));
        QCOMPARE(outcome.deletedSources, QStringList{small});
        QVERIFY(!QFileInfo::exists(outcome.library.libDirPath + "/large.png"));
    }

    void nothingImportedLeavesNoLibraryAndEverySource()
    {
        QTemporaryDir src;
        const QString picture = src.filePath("a.jpg");
        writePicture(picture, {32, 32});

        // "Import" unusable: a file stands where the folder should be.
        QVERIFY(CDataFolder::removeDirRecursively(CDataFolder::getImportDirPath()));
        writeBytes(CDataFolder::getImportDirPath(), "blocked");
        CImportRequest request;
        request.sources = {picture};
        request.libraryName = QStringLiteral("Blocked");
        request.deleteSources = true;
        CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY(!outcome.created);
        QVERIFY(!outcome.error.isEmpty());
        QCOMPARE(outcome.skipped.size(), 1);
        QVERIFY(QFileInfo::exists(picture));
        QVERIFY(cataloguedLibraries().isEmpty());

        // Stopped before the first copy, or only corrupt pictures: no empty library is left behind.
        LibraryFixtures::resetDataFolder();
        CImportControl stopped;
        stopped.cancel = true;
        outcome = CPhotoImport::run(request, &stopped);
        QVERIFY(!outcome.created);
        QVERIFY(outcome.aborted);
        QVERIFY(QFileInfo::exists(picture));
        writeBytes(src.filePath("bad.png"), "garbage");
        request.sources = {src.filePath("bad.png")};
        outcome = CPhotoImport::run(request);
        QVERIFY(!outcome.created);
        QVERIFY(QDir(CDataFolder::getImportDirPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(cataloguedLibraries().isEmpty());
    }

    void photosOfAnotherLibraryAreNeverDeleted()
    {
        const CLibraryEntry existing = LibraryFixtures::addLibrary(QStringLiteral("Old"), {{40, 30}});
        const QString photo = existing.photos.at(0).path;
        CImportRequest request;
        request.sources = {photo, photo};
        request.libraryName = QStringLiteral("Copy of old");
        request.deleteSources = true;
        const CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY(outcome.created);
        QCOMPARE(outcome.library.photos.size(), 1); // offered twice, imported once
        QVERIFY(QFileInfo::exists(photo));
        QCOMPARE(outcome.keptSources, QStringList{photo});
    }

    void recountReplacesTheFirstWordOnly_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("updated");
        QTest::newRow("program's count") << "12 Photo(s)" << "10 Photo(s)";
        QTest::newRow("four words, blanks kept") << "12 shots from  the lake" << "10 shots from  the lake";
        QTest::newRow("one word") << "Holiday" << "10";
        QTest::newRow("empty") << "" << "10";
    }
    void recountReplacesTheFirstWordOnly()
    {
        QFETCH(QString, description);
        QFETCH(QString, updated);
        QCOMPARE(CPhotoImport::recountedDescription(description, 10), updated);
    }

    void onePhotoRuleForEveryWayIn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("photo");
        QTest::newRow("camera capitals") << "DSC_0001.JPG" << true;
        QTest::newRow("jpeg") << "a.jpeg" << true;
        QTest::newRow("TIFF") << "scan.TIFF" << true;
        QTest::newRow("tif") << "scan.tif" << true;
        QTest::newRow("TIF") << "SCAN.TIF" << true;
        QTest::newRow("png after another suffix") << "shot.raw.png" << true;
        QTest::newRow("a word anywhere in the complete suffix") << "shot.png.txt" << true;
        QTest::newRow("bmp") << "old.Bmp" << true;
        QTest::newRow("text") << "notes.txt" << false;
        QTest::newRow("the word in the base name only") << "jpg-list.txt" << false;
        QTest::newRow("no suffix") << "jpeg" << false;
    }
    void onePhotoRuleForEveryWayIn()
    {
        QFETCH(QString, name);
        QFETCH(bool, photo);
        QCOMPARE(CPhotoFileTypes::isPhotoName(name), photo);
        // The import window's folder listing and dropped files follow the same rule.
        QTemporaryDir src;
        writeBytes(src.filePath(name), "bytes");
        QCOMPARE(CImportFolderListing::pictureFiles(src.path()).size(), photo ? 1 : 0);
        QCOMPARE(CPhotoImport::collectDroppedPictures({src.filePath(name)}).size(), photo ? 1 : 0);
        QCOMPARE(CPhotoImport::collectDroppedPictures({src.path()}).size(), photo ? 1 : 0);
    }

    void namesCompareAsPeopleReadThem_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("a number by its value") << "trip_2.jpg" << "trip_10.jpg";
        QTest::newRow("leading zeros count as the number") << "DSC_0009.JPG" << "DSC_10.JPG";
        QTest::newRow("letter case aside") << "IMG_3.jpg" << "img_4.jpg";
        QTest::newRow("same number, fewer zeros first") << "a_2.jpg" << "a_02.jpg";
        QTest::newRow("same name, capitals first") << "A.jpg" << "a.jpg";
        QTest::newRow("a shorter name first") << "trip.jpg" << "trip_1.jpg";
        QTest::newRow("numbers longer than any integer") << "n_99999999999999999999.jpg" << "n_100000000000000000000.jpg";
        QTest::newRow("folder by folder") << "/cards/day 2/z.jpg" << "/cards/day 10/a.jpg";
        QTest::newRow("a folder's files before a longer folder name") << "/cards/day/z.jpg" << "/cards/day 1/a.jpg";
    }
    void namesCompareAsPeopleReadThem()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(CNaturalOrder::comparePaths(first, second) < 0);
        QVERIFY(CNaturalOrder::comparePaths(second, first) > 0);
        QCOMPARE(CNaturalOrder::comparePaths(first, first), 0);
    }

    // Sixteen photos written in a scrambled order come in by name on every road that lists a folder, and the
    // library records them so.
    void aFoldersPhotosComeInByName()
    {
        QTemporaryDir src;
        const QString folder = src.filePath("trip");
        const QStringList expected = TestFixtures::writeNumberedPhotos(folder, QStringLiteral("trip"), 16);
        auto names = [](const QStringList &paths) {
            QStringList list;
            for (const QString &path : paths)
                list << QFileInfo(path).fileName();
            return list;
        };
        QCOMPARE(names(CImportFolderListing::pictureFiles(folder)), expected);
        const QStringList dropped = CPhotoImport::collectDroppedPictures({folder});
        QCOMPARE(names(dropped), expected);

        CImportRequest request;
        request.sources = dropped;
        request.libraryName = QStringLiteral("trip");
        const CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY(outcome.created);
        QStringList listed;
        for (const CPhotoEntry &photo : CImageListFile::readImageList(outcome.library.libDirPath).photos)
            listed << QFileInfo(photo.path).fileName();
        QCOMPARE(listed, expected);
    }

    // Qt's listings leave out a file whose name is not UTF-8, and no path opens it: the import dropped such a
    // photo without a word. It is named among the skipped with its bytes readable, from a drop (with the
    // sub-folders, and a folder so named whose photos cannot be reached) and from the import window's folder.
    void photosWhoseNamesAreNotUtf8AreNamedAmongTheSkipped()
    {
        QTemporaryDir src;
        writePicture(src.filePath("ok.jpg"), {16, 16});
        const QByteArray root = QFile::encodeName(src.path());
        for (const QByteArray &name : {QByteArray("/caf\xE9.jpg"), QByteArray("/notes\xE9.txt")}) {
            std::FILE *file = std::fopen((root + name).constData(), "wb");
            QVERIFY(file);
            std::fclose(file);
        }
        QCOMPARE(::mkdir((root + "/d\xFFir").constData(), 0700), 0);

        QString folderName;
        QStringList unreadable;
        const QStringList found = CPhotoImport::collectDroppedPictures({src.path()}, &folderName, &unreadable);
        QCOMPARE(found, QStringList(src.filePath("ok.jpg")));
        QCOMPARE(unreadable, QStringList({src.path() + "/caf\\xE9.jpg", src.path() + "/d\\xFFir"}));
        QCOMPARE(CUnreadableFileNames::in(src.path(), false), QStringList(src.path() + "/caf\\xE9.jpg"));

        CImportRequest request;
        request.sources = found;
        request.unreadableNames = unreadable;
        request.libraryName = QStringLiteral("Names");
        const CImportOutcome outcome = CPhotoImport::run(request);
        QVERIFY(outcome.created);
        QCOMPARE(outcome.library.photos.size(), 1);
        const QString text = CPhotoImport::skippedText(outcome.skipped);
        QVERIFY2(text.contains(QStringLiteral("caf\\xE9.jpg: its name is not UTF-8 text")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("d\\xFFir: ")), qPrintable(text));
        // The temporary folder's own removal cannot see these names either.
        for (const QByteArray &name : {QByteArray("/caf\xE9.jpg"), QByteArray("/notes\xE9.txt")})
            QCOMPARE(::unlink((root + name).constData()), 0);
        QCOMPARE(::rmdir((root + "/d\xFFir").constData()), 0);
    }

    void droppedPicturesAndLibraryNames()
    {
        QTemporaryDir src;
        writePicture(src.filePath("deep/er/IMG.JPG"), {16, 16});
        writePicture(src.filePath("two.suffix.png"), {16, 16});
        writeBytes(src.filePath("readme.txt"), "x");
        QVERIFY(QFile::link(src.filePath("two.suffix.png"), src.filePath("link.png")));
        QStringList found = CPhotoImport::collectDroppedPictures({src.path(), src.filePath("two.suffix.png")});
        QCOMPARE(found, QStringList({src.filePath("deep/er/IMG.JPG"), src.filePath("two.suffix.png")}));
        QVERIFY(CPhotoImport::collectDroppedPictures({src.filePath("readme.txt"), src.filePath("gone")}).isEmpty());

        QCOMPARE(CPhotoImport::uniqueLibraryName("Untitled"), QStringLiteral("Untitled"));
        QVERIFY(QDir().mkpath(CDataFolder::getImportDirPath() + "/Untitled"));
        QVERIFY(QDir().mkpath(CDataFolder::getImportDirPath() + "/Untitled - 1"));
        QCOMPARE(CPhotoImport::uniqueLibraryName("Untitled"), QStringLiteral("Untitled - 2"));
    }
};

QTEST_GUILESS_MAIN(TestPhotoImport)
#include "tst_photo_import.moc"
