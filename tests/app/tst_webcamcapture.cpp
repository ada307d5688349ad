/*
 * Tests the way of a webcam photo from a camera frame to a file in the library. A fake camera, or
 * one opened by index that is not there, goes to takePhoto, which gives back either a saved path
 * or an error text. Frame conversion is tested apart from any camera, on OpenCV matrices built in
 * the test. The later tests put small files in temporary folders and check copying into the
 * library, removing the original, counting photos in the description and the thumbnail. Most of
 * them check failures, where no partial file may stay and no photo may be lost.
 */
#include "FakeCamera.h"
#include "LibraryFixtures.h"

#include "app/core/CCapturedPhotoFiles.h"
#include "app/COpenCvFrameSource.h"
#include "app/core/CFrameSource.h"
#include "app/core/CWebcamCapture.h"
#include "storage/CDataFolder.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/core.hpp>

namespace {
// A fixed time keeps the file name predictable: its seconds since the epoch appear in
// WebCam-1700000000Image.jpg.
const QDateTime kShutterTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
// The two colours differ by 210 in red and 130 in blue, far more than near() forgives, so a
// mirrored picture or swapped channels cannot pass.
const QColor kLeft(230, 120, 20);
const QColor kRight(20, 140, 150);

// Left half one colour, right half another: a photo that is plainly not blank and shows its orientation.
QImage twoColourFrame(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kLeft);
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixel(x, y, kRight.rgb());
    return image;
}

// JPEG is lossy, so saved pixels are compared with a margin: each channel may be off by at most
// 11. For a red of 230, values from 219 to 241 pass.
bool near(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 12 && qAbs(qGreen(pixel) - colour.green()) < 12
        && qAbs(qBlue(pixel) - colour.blue()) < 12;
}

// Gives bare names, not paths. Hidden files are listed so that a left-over temporary file with a
// dot name is noticed too; subfolders are left out, and a missing folder gives an empty list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Returns nothing because QVERIFY and QCOMPARE leave the function with a plain return. A failure
// here marks the test as failed but ends only this helper, so the calling test runs on. The bytes
// reach the disk when the QFile is closed on leaving.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the rows for the slot of the same name, which then runs once per row.
class TestWebcamCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void photoIsWrittenAsFullSizeJpeg();
    void nothingIsKeptWithoutAPicture_data();
    void nothingIsKeptWithoutAPicture();
    void failedWritesKeepNoFile_data();
    void failedWritesKeepNoFile();
    void missingCameraIsNotOpen();
    void cameraFramesBecomePictures();
    void unsupportedFramesGiveNoPicture_data();
    void unsupportedFramesGiveNoPicture();
    void copyIntoLibraryThenRemoveOnlyTheCopiedPhoto();
    void failedCopiesKeepThePhoto_data();
    void failedCopiesKeepThePhoto();
    void onlyExistingFilesAreHandedOn();
    void descriptionCountsOneMorePhoto_data();
    void descriptionCountsOneMorePhoto();
    void unreadablePhotoGetsNoThumbnail();

private:
    // One folder shared by all tests of the run, so each test that uses it picks a subfolder name
    // of its own.
    QTemporaryDir m_dir;
};

void TestWebcamCapture::photoIsWrittenAsFullSizeJpeg()
{
    // The "webcam" folder is made on the first photo.
    const QString folder = m_dir.filePath(QStringLiteral("webcam-first"));
    FakeCamera camera(true, twoColourFrame(640, 480));
    const CWebcamCapture::Photo photo = CWebcamCapture::takePhoto(&camera, folder, kShutterTime);

    QVERIFY2(photo.isSaved(), qPrintable(photo.error));
    QCOMPARE(photo.path, folder + QStringLiteral("/WebCam-1700000000Image.jpg"));
    QImageReader reader(photo.path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), QSize(640, 480));
    // The colours meet at x = 320. Both samples lie well away from that edge, where JPEG blurs one
    // colour into the other.
    QVERIFY(near(saved.pixel(100, 240), kLeft));
    QVERIFY(near(saved.pixel(540, 240), kRight));
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("WebCam-1700000000Image.jpg")});
}

void TestWebcamCapture::nothingIsKeptWithoutAPicture_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("message");
    QTest::newRow("no camera") << false << "Camera not available";
    QTest::newRow("camera without a frame") << true << "No photo was taken: The camera did not deliver a picture.";
}

void TestWebcamCapture::nothingIsKeptWithoutAPicture()
{
    QFETCH(bool, open);
    QFETCH(QString, message);
    // The row's name becomes part of the folder name, so a folder made by one row could not
    // disturb the check of the next.
    const QString folder = m_dir.filePath(QStringLiteral("webcam-%1").arg(QTest::currentDataTag()));
    FakeCamera camera(open, QImage());
    const CWebcamCapture::Photo photo = CWebcamCapture::takePhoto(&camera, folder, kShutterTime);
    QVERIFY(!photo.isSaved());
    QCOMPARE(photo.error, message);
    // The folder is made only once there is a picture to save, so a failed attempt leaves no empty
    // folder.
    QVERIFY(!QFileInfo::exists(folder));

    // A null camera is allowed and gives the same message as one that is not open.
    const CWebcamCapture::Photo none = CWebcamCapture::takePhoto(nullptr, folder, kShutterTime);
    QVERIFY(!none.isSaved());
    QCOMPARE(none.error, QStringLiteral("Camera not available"));
}

void TestWebcamCapture::failedWritesKeepNoFile_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("folder cannot be made") << "folder";
    QTest::newRow("photo cannot be written") << "file";
}

void TestWebcamCapture::failedWritesKeepNoFile()
{
    QFETCH(QString, situation);
    QTemporaryDir base;
    QString folder;
    if (situation == QLatin1String("folder")) {
        // Only the last level is made, and a file already holds the folder's name.
        folder = base.filePath(QStringLiteral("webcam"));
        // These are 12 bytes; the size is compared at the end to show that the file in the way was
        // left as it was.
        writeBytes(folder, "not a folder");
    } else {
        // A folder stands where the photo file must go.
        folder = base.filePath(QStringLiteral("webcam"));
        // mkpath makes the webcam folder as well, so here only the writing of the photo can fail.
        QVERIFY(QDir().mkpath(folder + QLatin1Char('/') + CWebcamCapture::photoFileName(kShutterTime)));
    }
    FakeCamera camera(true, twoColourFrame(64, 48));
    const CWebcamCapture::Photo photo = CWebcamCapture::takePhoto(&camera, folder, kShutterTime);
    QVERIFY(!photo.isSaved());
    QVERIFY(photo.path.isEmpty());
    QVERIFY2(photo.error.startsWith(QStringLiteral("The photo could not be saved")), qPrintable(photo.error));
    // The folder blocking the photo's name is not in this list, since filesIn() leaves out
    // folders.
    if (situation == QLatin1String("file"))
        QCOMPARE(filesIn(folder), QStringList());  // no temporary or partial file left behind
    else
        QCOMPARE(QFileInfo(folder).size(), qint64(12));
}

void TestWebcamCapture::missingCameraIsNotOpen()
{
    // Index 99 names no camera on any machine that runs the tests.
    COpenCvFrameSource camera(99);
    QVERIFY(!camera.isOpen());
    QString error;
    QVERIFY(camera.grabFrame(&error).isNull());
    QVERIFY(!error.isEmpty());
    // Releasing a camera that never opened must do no harm, and takePhoto must still report it as
    // not available afterwards.
    camera.release();
    const CWebcamCapture::Photo photo = CWebcamCapture::takePhoto(&camera, m_dir.filePath(QStringLiteral("none")), kShutterTime);
    QCOMPARE(photo.error, QStringLiteral("Camera not available"));
}

void TestWebcamCapture::cameraFramesBecomePictures()
{
    // A frame cut out of a wider one has padded rows; blue, green, red bytes become an RGB picture.
    cv::Mat wide(4, 10, CV_8UC3, cv::Scalar(0, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            wide.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(10 * x), uchar(20 + y), uchar(200));
    // The cut-out starts at column 2, row 1 and shares the memory of the wide frame. Its rows use
    // 15 bytes but lie 30 bytes apart, so a conversion that took the rows as packed would read
    // wrong pixels from the second row on.
    const cv::Mat frame = wide(cv::Rect(2, 1, 5, 3));
    // Guards the test itself: with a continuous frame the padding would not be tested.
    QVERIFY(!frame.isContinuous());

    QString error;
    const QImage image = COpenCvFrameSource::frameToImage(frame, &error);
    QCOMPARE(image.size(), QSize(5, 3));
    // Pixel (0, 0) is column 2, row 1 of the wide frame: blue 10 * 2 = 20, green 20 + 1 = 21, red
    // 200. Pixel (4, 2) is column 6, row 3: blue 60, green 23, red 200.
    QCOMPARE(image.pixel(0, 0), qRgb(200, 21, 20));
    QCOMPARE(image.pixel(4, 2), qRgb(200, 23, 60));
    QVERIFY(!image.hasAlphaChannel());
}

void TestWebcamCapture::unsupportedFramesGiveNoPicture_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("16-bit colour") << int(CV_16UC3);
    QTest::newRow("grey") << int(CV_8UC1);
    QTest::newRow("with alpha") << int(CV_8UC4);
}

void TestWebcamCapture::unsupportedFramesGiveNoPicture()
{
    QFETCH(int, type);
    QString error;
    QVERIFY(COpenCvFrameSource::frameToImage(cv::Mat(8, 8, type, cv::Scalar::all(90)), &error).isNull());
    QVERIFY(!error.isEmpty());
    // Cleared so that the message of the first call cannot satisfy the check after the second.
    error.clear();
    QVERIFY(COpenCvFrameSource::frameToImage(cv::Mat(), &error).isNull());
    QVERIFY(!error.isEmpty());
}

void TestWebcamCapture::copyIntoLibraryThenRemoveOnlyTheCopiedPhoto()
{
    QTemporaryDir webcam;
    // The library has to lie in the import folder: copyIntoFolder refuses other places, as the
    // "outside" row of failedCopiesKeepThePhoto shows.
    QTemporaryDir library(LibraryFixtures::libraryFolderTemplate());
    const QString photo = webcam.filePath(QStringLiteral("WebCam-1Image.jpg"));
    const QString waiting = webcam.filePath(QStringLiteral("WebCam-2Image.jpg"));
    writeBytes(photo, QByteArray(5000, 'p'));
    writeBytes(waiting, QByteArray(10, 'w'));

    QString error;
    const QString copy = CCapturedPhotoFiles::copyIntoFolder(photo, library.path(), &error);
    QCOMPARE(copy, library.filePath(QStringLiteral("WebCam-1Image.jpg")));
    QCOMPARE(QFileInfo(copy).size(), qint64(5000));
    QVERIFY(CCapturedPhotoFiles::removeCopiedOriginal(photo, copy));
    QVERIFY(!QFileInfo::exists(photo));
    // Another photo waiting in the webcam folder is not touched.
    QVERIFY(QFileInfo::exists(waiting));
    // Without a copy of it, a photo is never removed.
    QVERIFY(!CCapturedPhotoFiles::removeCopiedOriginal(waiting, library.filePath(QStringLiteral("WebCam-2Image.jpg"))));
    // A photo named as its own copy must be refused, or the only file would be deleted.
    QVERIFY(!CCapturedPhotoFiles::removeCopiedOriginal(waiting, waiting));
    // This copy exists, but it holds the other photo: 5000 bytes against 10.
    QVERIFY(!CCapturedPhotoFiles::removeCopiedOriginal(waiting, copy));  // a different file
    QVERIFY(QFileInfo::exists(waiting));
}

void TestWebcamCapture::failedCopiesKeepThePhoto_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("photo gone") << "gone";
    QTest::newRow("name taken in the library") << "taken";
    QTest::newRow("library folder missing") << "nofolder";
    QTest::newRow("library folder outside Import") << "outside";
    QTest::newRow("a folder given as the photo") << "folderphoto";
}

// Each row changes one thing in a set-up that would otherwise succeed. Every row must give an
// empty path and an error, and leave the photo where it was.
void TestWebcamCapture::failedCopiesKeepThePhoto()
{
    QFETCH(QString, situation);
    QTemporaryDir webcam;
    QTemporaryDir library(LibraryFixtures::libraryFolderTemplate());
    const QString photo = webcam.filePath(QStringLiteral("WebCam-1Image.jpg"));
    QString folder = library.path();
    if (situation != QLatin1String("gone"))
        writeBytes(photo, QByteArray(300, 'p'));
    if (situation == QLatin1String("taken"))
        writeBytes(library.filePath(QStringLiteral("WebCam-1Image.jpg")), "older photo");
    if (situation == QLatin1String("nofolder"))
        folder = library.filePath(QStringLiteral("missing"));
    QTemporaryDir elsewhere;
    if (situation == QLatin1String("outside"))
        folder = elsewhere.path();
    // In the "folderphoto" row the photo is still written, but a folder is handed over in its
    // place.
    QString given = photo;
    if (situation == QLatin1String("folderphoto")) {
        given = webcam.filePath(QStringLiteral("DCIM"));
        QVERIFY(QDir().mkpath(given));
    }

    QString error;
    QVERIFY(CCapturedPhotoFiles::copyIntoFolder(given, folder, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    if (situation == QLatin1String("folderphoto"))
        QVERIFY2(error.contains(QStringLiteral("is a folder, not a photo")), qPrintable(error));
    if (situation == QLatin1String("outside")) {
        QVERIFY2(error.contains(CDataFolder::getImportDirPath()), qPrintable(error));
        // Nothing may be written in the refused folder, not even a hidden temporary file.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    QCOMPARE(QFileInfo::exists(photo), situation != QLatin1String("gone"));
    // "older photo" has 11 bytes and the new one 300, so the size tells whether the file already
    // in the library was overwritten.
    if (situation == QLatin1String("taken"))
        QCOMPARE(QFileInfo(library.filePath(QStringLiteral("WebCam-1Image.jpg"))).size(), qint64(11));
}

void TestWebcamCapture::onlyExistingFilesAreHandedOn()
{
    QTemporaryDir dir;
    const QString there = dir.filePath(QStringLiteral("a.jpg"));
    writeBytes(there, "x");
    // Of an empty path, a missing file, a real file and a folder, only the real file comes back.
    QCOMPARE(CCapturedPhotoFiles::existingFiles({QString(), dir.filePath(QStringLiteral("gone.jpg")), there, dir.path()}),
             QStringList{there});
}

void TestWebcamCapture::descriptionCountsOneMorePhoto_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");
    QTest::newRow("count") << "3 Photo(s)" << "4 Photo(s)";
    QTest::newRow("empty library") << "0 Photo(s)" << "1 Photo(s)";
    // The leading number goes up by one, here gaining a digit, while outer blanks go and inner
    // runs shrink to one.
    QTest::newRow("blanks close up") << "  9   Photo(s)  of  June" << "10 Photo(s) of June";
    // Without a number to count up, the text comes back unchanged; the empty text below stays
    // empty as well.
    QTest::newRow("own words kept") << "Holiday snaps" << "Holiday snaps";
    QTest::newRow("nothing") << "" << "";
}

void TestWebcamCapture::descriptionCountsOneMorePhoto()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QCOMPARE(CCapturedPhotoFiles::descriptionWithOneMorePhoto(description), expected);
}

void TestWebcamCapture::unreadablePhotoGetsNoThumbnail()
{
    QTemporaryDir library;
    const QString photo = library.filePath(QStringLiteral("WebCam-1Image.jpg"));
    writeBytes(photo, "not a picture");
    QString error;
    QVERIFY(CCapturedPhotoFiles::writeLibraryThumbnail(photo, &error).isEmpty());
    // The error has to name the photo, so that the user can tell which one is unreadable.
    QVERIFY(error.contains(QStringLiteral("WebCam-1Image.jpg")));
    QVERIFY(!QFileInfo::exists(library.filePath(QStringLiteral("thumb/WebCam-1Image.jpg"))));
}

// No GUI application is needed, as the tests use QImage but no windows or pixmaps.
QTEST_GUILESS_MAIN(TestWebcamCapture)
#include "tst_webcamcapture.moc"
