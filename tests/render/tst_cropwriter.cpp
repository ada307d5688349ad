#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "render/CCropWriter.h"
#include "storage/CCropBackupNotes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

class TestCropWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void mapsThePreviewBandToThePhotosPixels_data();
    void mapsThePreviewBandToThePhotosPixels();
    void cropWritesThePhotoAndKeepsTheOriginal();
    void swappedCornersAreNormalised();
    void anExistingBackupIsNeverReplaced();
    void failedBackupLeavesThePhotoUntouched();
    void failedWriteLeavesThePhotoUntouched();
    void nothingHappensUnlessMarkedCropped();
    void restorePutsTheOriginalBack();
    void everyPhotoLeftCutIsNotedUntilPutBack();
    void restoreFailingMidwayIsUndone_data();
    void restoreFailingMidwayIsUndone();
    void restoreWithoutUsableBackupChangesNothing();
    void folderOutsideImportIsNeverWritten();

private:
    CImageInfo *makeRecord(const QString &path);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CImageInfo> m_info;
};

void TestCropWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>(LibraryFixtures::libraryFolderTemplate());
    m_info = std::make_unique<CImageInfo>();
}

CImageInfo *TestCropWriter::makeRecord(const QString &path)
{
    m_info->setFilePath(path);
    m_info->setPreviewImageRect(QRect(0, 0, 100, 75));
    m_info->setCropRect(QRect(50, 0, 50, 25));
    m_info->setIsImageCropped(true);
    return m_info.get();
}

void TestCropWriter::mapsThePreviewBandToThePhotosPixels_data()
{
    QTest::addColumn<QRect>("band");
    QTest::addColumn<QSize>("preview");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("quarter-size preview") << QRect(10, 10, 50, 25) << QSize(100, 75) << QSize(400, 300) << QRect(40, 40, 200, 100);
    QTest::newRow("same size") << QRect(1, 2, 3, 4) << QSize(10, 10) << QSize(10, 10) << QRect(1, 2, 3, 4);
    QTest::newRow("rounded, not truncated") << QRect(1, 1, 1, 1) << QSize(3, 3) << QSize(10, 10) << QRect(3, 3, 4, 4);
    QTest::newRow("band beyond the picture is clipped") << QRect(90, 70, 20, 20) << QSize(100, 75) << QSize(200, 150) << QRect(180, 140, 20, 10);
    QTest::newRow("no preview size") << QRect(1, 1, 5, 5) << QSize() << QSize(10, 10) << QRect();
}

void TestCropWriter::mapsThePreviewBandToThePhotosPixels()
{
    QFETCH(QRect, band);
    QFETCH(QSize, preview);
    QFETCH(QSize, image);
    QTEST(CCropWriter::mapToImage(band, preview, image), "expected");
}

void TestCropWriter::cropWritesThePhotoAndKeepsTheOriginal()
{
    const QString path = m_dir->filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    CImageInfo *info = makeRecord(path);

    // The band is the preview's top-right quarter: on the photo it is 200 x 100 and holds the green marker.
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY2(CCropWriter::cropAndSaveImage(info, &picture, &error), qPrintable(error));
    QCOMPARE(picture.size(), QSize(200, 100));
    QCOMPARE(QColor(picture.pixel(198, 1)), TopRight);

    const QImage written(path);
    QCOMPARE(written.size(), QSize(200, 100));
    QCOMPARE(QColor(written.pixel(198, 1)), TopRight);
    QCOMPARE(fileBytes(CCropWriter::backupPathFor(path)), original);
    QCOMPARE(CCropWriter::backupPathFor(path), m_dir->filePath(QStringLiteral("Cropbeach.png")));
    QVERIFY(info->getIsImageCropped());
    // No temporary file is left beside the photo.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

void TestCropWriter::swappedCornersAreNormalised()
{
    const QString path = m_dir->filePath(QStringLiteral("swap.png"));
    writeImage(markerImage(100, 75), path);
    CImageInfo *info = makeRecord(path);
    // Stored with width and height negative: right of left, below top.
    info->setCropRect(QRect(100, 25, -50, -25));
    QImage picture = markerImage(100, 75);
    QVERIFY(CCropWriter::cropAndSaveImage(info, &picture));
    QCOMPARE(picture.size(), QSize(50, 25));
}

void TestCropWriter::anExistingBackupIsNeverReplaced()
{
    const QString path = m_dir->filePath(QStringLiteral("twice.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QVERIFY(CCropWriter::cropAndSaveImage(info, &picture));
    // A second crop of the already cropped file keeps the first backup: it is the only copy of the original.
    QVERIFY(CCropWriter::cropAndSaveImage(info, &picture));
    QCOMPARE(fileBytes(CCropWriter::backupPathFor(path)), original);
}

void TestCropWriter::failedBackupLeavesThePhotoUntouched()
{
    const QString path = m_dir->filePath(QStringLiteral("blocked.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    // A folder where the backup should go: the copy cannot be made.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Cropblocked.png")));
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY(!CCropWriter::cropAndSaveImage(info, &picture, &error));
    QVERIFY2(error.contains(QStringLiteral("blocked.png")), qPrintable(error));
    QCOMPARE(fileBytes(path), original);
    QCOMPARE(picture.size(), QSize(400, 300));
    QVERIFY(!info->getIsImageCropped());
    QVERIFY(!CCropBackupNotes::notedPhotos().contains(path));
}

void TestCropWriter::failedWriteLeavesThePhotoUntouched()
{
    // No writer knows the suffix: the backup is made but the photo cannot be rewritten.
    const QString path = m_dir->filePath(QStringLiteral("odd.xyz"));
    QVERIFY(markerImage(400, 300).save(path, "PNG"));
    const QByteArray original = fileBytes(path);
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY(!CCropWriter::cropAndSaveImage(info, &picture, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(fileBytes(path), original);
    QCOMPARE(picture.size(), QSize(400, 300));
    QVERIFY(!info->getIsImageCropped());
    // The copy made for this crop alone is not left behind, nor its note.
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(path)));
    QVERIFY(!CCropBackupNotes::notedPhotos().contains(path));
}

void TestCropWriter::nothingHappensUnlessMarkedCropped()
{
    const QString path = m_dir->filePath(QStringLiteral("plain.png"));
    writeImage(markerImage(100, 75), path);
    const QByteArray original = fileBytes(path);
    CImageInfo *info = makeRecord(path);
    info->setIsImageCropped(false);
    QImage picture = markerImage(100, 75);
    QVERIFY(CCropWriter::cropAndSaveImage(info, &picture));
    QCOMPARE(picture.size(), QSize(100, 75));
    QCOMPARE(fileBytes(path), original);
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(path)));
}

void TestCropWriter::restorePutsTheOriginalBack()
{
    const QString path = m_dir->filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    // Another photo's leftover under the temporary name is none of this restore's business.
    const QString leftover = m_dir->filePath(QStringLiteral(".temp.jpeg"));
    writeImage(flatImage(4, 4, Qt::red), leftover);
    const QByteArray leftoverBytes = fileBytes(leftover);
    QImage picture = markerImage(400, 300);
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(path), &picture));

    QString error;
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::Restored);
    QCOMPARE(fileBytes(path), original);
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(path)));
    QCOMPARE(fileBytes(leftover), leftoverBytes);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::NoBackup);

    // A photo removed from disk while cropped simply gets its original back.
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(path), &picture));
    QVERIFY(QFile::remove(path));
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::Restored);
    QCOMPARE(fileBytes(path), original);
}

void TestCropWriter::restoreFailingMidwayIsUndone_data()
{
    QTest::addColumn<QList<int>>("failingMoves");
    QTest::addColumn<bool>("croppedAtPhotoPath");
    // Moves in order: 1 the photo aside, 2 the backup into its place, 3 the photo back (only after 2 failed).
    QTest::newRow("photo cannot be moved aside") << QList<int>{1} << true;
    QTest::newRow("backup cannot take its place") << QList<int>{2} << true;
    QTest::newRow("and the photo cannot come back") << QList<int>{2, 3} << false;
}

void TestCropWriter::restoreFailingMidwayIsUndone()
{
    QFETCH(QList<int>, failingMoves);
    QFETCH(bool, croppedAtPhotoPath);
    const QString path = m_dir->filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    QImage picture = markerImage(400, 300);
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(path), &picture));
    const QByteArray cropped = fileBytes(path);

    int move = 0;
    auto rename = [&](const QString &from, const QString &to) {
        ++move;
        return !failingMoves.contains(move) && QFile::rename(from, to);
    };
    QString error;
    QCOMPARE(CCropWriter::restoreBackup(path, &error, rename), CCropWriter::RestoreFailed);
    QVERIFY2(error.contains(QStringLiteral("beach.png")), qPrintable(error));
    // Neither the cropped photo nor its original is lost, and the user is told where they are.
    QCOMPARE(fileBytes(CCropWriter::backupPathFor(path)), original);
    if (croppedAtPhotoPath) {
        QCOMPARE(fileBytes(path), cropped);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    } else {
        QCOMPARE(fileBytes(m_dir->filePath(QStringLiteral(".temp.jpeg"))), cropped);
        QVERIFY2(error.contains(QStringLiteral(".temp.jpeg")), qPrintable(error));
    }
}

void TestCropWriter::everyPhotoLeftCutIsNotedUntilPutBack()
{
    QStringList paths;
    QList<QByteArray> originals;
    for (const char *name : {"one.png", "two.png"}) {
        paths << m_dir->filePath(QLatin1String(name));
        writeImage(markerImage(400, 300), paths.last());
        originals << fileBytes(paths.last());
        QImage picture = markerImage(400, 300);
        QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(paths.last()), &picture));
    }
    // Cropped twice, noted once.
    QImage again = markerImage(400, 300);
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(paths.first()), &again));
    QCOMPARE(CCropBackupNotes::notedPhotos().count(paths.first()), 1);
    QVERIFY(CCropBackupNotes::notedPhotos().contains(paths.last()));

    // Files in the notes' folder that are no notes of ours are neither followed nor removed: one names a
    // photo under another note's name, one is far too large, one is empty.
    const QString folder = CCropBackupNotes::folderPath();
    const QList<QPair<QString, QByteArray>> strays = {
        {QStringLiteral("0000000000000000000000000000000000000000.note"), paths.first().toUtf8()},
        {QStringLiteral("big.note"), QByteArray(1024 * 1024, 'x')},
        {QStringLiteral("empty.note"), QByteArray()}};
    for (const auto &stray : strays) {
        QFile file(folder + QLatin1Char('/') + stray.first);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(stray.second);
    }

    QStringList failures;
    QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 2);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(fileBytes(paths.at(i)), originals.at(i));
        QVERIFY(!QFile::exists(CCropWriter::backupPathFor(paths.at(i))));
    }
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
    for (const auto &stray : strays)
        QVERIFY(QFile::exists(folder + QLatin1Char('/') + stray.first));
    QCOMPARE(CCropWriter::restoreLeftBackups(), 0);
}

void TestCropWriter::restoreWithoutUsableBackupChangesNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(40, 30), path);
    const QByteArray photo = fileBytes(path);
    QCOMPARE(CCropWriter::restoreBackup(path), CCropWriter::NoBackup);
    // A damaged backup would put a broken file in place of a good one.
    QFile backup(CCropWriter::backupPathFor(path));
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.write("not a picture");
    backup.close();
    QString error;
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::RestoreFailed);
    QVERIFY2(error.contains(QStringLiteral("beach.png")), qPrintable(error));
    QCOMPARE(fileBytes(path), photo);
    QVERIFY(QFile::exists(CCropWriter::backupPathFor(path)));
}

// A photo whose folder lies outside the data folder's "Import" (a library the catalogue names elsewhere):
// neither the crop nor the restore of an old crop's backup writes, renames or adds anything there.
void TestCropWriter::folderOutsideImportIsNeverWritten()
{
    QTemporaryDir outside;
    const QString path = outside.filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray photo = fileBytes(path);
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY(!CCropWriter::cropAndSaveImage(info, &picture, &error));
    QVERIFY2(error.contains(QStringLiteral("beach.png")) && error.contains(outside.path()), qPrintable(error));
    QVERIFY(!info->getIsImageCropped());
    QCOMPARE(picture.size(), QSize(400, 300));
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("beach.png")});

    const QString backup = CCropWriter::backupPathFor(path);
    writeImage(markerImage(40, 30), backup);
    const QByteArray backupBytes = fileBytes(backup);
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::RestoreFailed);
    QVERIFY2(error.contains(QStringLiteral("beach.png")) && error.contains(outside.path()), qPrintable(error));
    QCOMPARE(fileBytes(path), photo);
    QCOMPARE(fileBytes(backup), backupBytes);
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

QTEST_GUILESS_MAIN(TestCropWriter)
#include "tst_cropwriter.moc"
