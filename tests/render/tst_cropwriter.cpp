#include "FileSizeLimit.h"
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "render/CCropWriter.h"
#include "render/CJpegQuality.h"
#include "storage/CCatalogueFile.h"
#include "storage/CCropBackupNotes.h"
#include "storage/CWrittenFileMode.h"

#include <QDateTime>
#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <functional>

using namespace TestFixtures;

namespace {
QByteArray jpegBytes(int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(markerImage(400, 300));
    return bytes;
}

// Each case twice: settled by the Restore button (atStart false) and by the start.
void addRestoreAndStartRows(const char *caseColumn, std::initializer_list<const char *> cases)
{
    QTest::addColumn<QString>(caseColumn);
    QTest::addColumn<bool>("atStart");
    for (const char *name : cases) {
        QTest::addRow("%s, Restore", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s, start", name) << QString::fromLatin1(name) << true;
    }
}

// Where the first DQT segment's first table (its head byte) starts.
qsizetype firstTableAt(const QByteArray &jpeg)
{
    const qsizetype marker = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    return marker < 0 ? -1 : marker + 4;
}
} // namespace

class TestCropWriter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void mapsThePreviewBandToThePhotosPixels_data();
    void mapsThePreviewBandToThePhotosPixels();
    void cropWritesThePhotoAndKeepsTheOriginal();
    void cutPhotoInPlaceOfALinkGetsTheOrdinaryMode();
    void swappedCornersAreNormalised();
    void anExistingBackupIsNeverReplaced();
    void failedBackupLeavesThePhotoUntouched();
    void aBackupStoppedByTheFileSizeLimitSaysWhy();
    void aFileNamedLikeABackupStaysTheUsers_data();
    void aFileNamedLikeABackupStaysTheUsers();
    void failedWriteLeavesThePhotoUntouched();
    void nothingHappensUnlessMarkedCropped();
    void restorePutsTheOriginalBack();
    void everyPhotoLeftCutIsNotedUntilPutBack();
    void restoreFailingMidwayIsUndone_data();
    void restoreFailingMidwayIsUndone();
    void restoreWithoutUsableBackupChangesNothing();
    void aRestoreActsOnlyOnTheFilesTheCropWrote_data();
    void aRestoreActsOnlyOnTheFilesTheCropWrote();
    void theSameBytesUnderANewTimeArePutBack_data();
    void theSameBytesUnderANewTimeArePutBack();
    void aCropStoppedBeforeItsCutLeavesNothingBehind_data();
    void aCropStoppedBeforeItsCutLeavesNothingBehind();
    void aRestoreCutShortIsFinishedAtTheNextStart_data();
    void aRestoreCutShortIsFinishedAtTheNextStart();
    void aCropOfAPhotoReplacedSinceKeepsItsOwnBackup();
    void deletingALibraryLeavesNoNoteOfItsCrops();
    void folderOutsideImportIsNeverWritten();
    void cutPhotoKeepsTheOriginalsJpegQuality_data();
    void cutPhotoKeepsTheOriginalsJpegQuality();
    void jpegQualityReadsNoHeaderItCannotTrust_data();
    void jpegQualityReadsNoHeaderItCannotTrust();

private:
    CImageInfo *makeRecord(const QString &path);
    // A photo of 400 x 300 written at the path and cut to its top-right quarter, its original kept and noted.
    void writeAndCrop(const QString &path);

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

void TestCropWriter::writeAndCrop(const QString &path)
{
    writeImage(markerImage(400, 300), path);
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY2(CCropWriter::cropAndSaveImage(makeRecord(path), &picture, &error), qPrintable(error));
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

// A photo that is a link to a file anyone may write: the cut photo replaces the link and gets the user's
// ordinary mode, not the mode of what the link pointed at.
void TestCropWriter::cutPhotoInPlaceOfALinkGetsTheOrdinaryMode()
{
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("elsewhere")));
    const QString shared = m_dir->filePath(QStringLiteral("elsewhere/shared.png"));
    writeImage(markerImage(400, 300), shared);
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0666) == 0);
    const QString path = m_dir->filePath(QStringLiteral("linked.png"));
    QVERIFY(QFile::link(shared, path));
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY2(CCropWriter::cropAndSaveImage(info, &picture, &error), qPrintable(error));
    QVERIFY(!QFileInfo(path).isSymLink());
    struct stat written {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &written) == 0);
    QCOMPARE(written.st_mode & 07777, CWrittenFileMode::ordinary());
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
    // A fifo where the photo should be: no copy of it can be made, so nothing is cut.
    const QString path = m_dir->filePath(QStringLiteral("blocked.png"));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QString error;
    QVERIFY(!CCropWriter::cropAndSaveImage(info, &picture, &error));
    QVERIFY2(error.contains(QStringLiteral("blocked.png")), qPrintable(error));
    QCOMPARE(picture.size(), QSize(400, 300));
    QVERIFY(!info->getIsImageCropped());
    QVERIFY(!CCropBackupNotes::notedPhotos().contains(path));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("blocked.png")});
}

// Under a file size limit (or on a full disk) the copy of the original stops part way: nothing is cut, and the
// message says why, in the system's words.
void TestCropWriter::aBackupStoppedByTheFileSizeLimitSaysWhy()
{
    const QString path = m_dir->filePath(QStringLiteral("large.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    CImageInfo *info = makeRecord(path);
    QImage picture = markerImage(400, 300);
    QString error;
    bool cropped = true;
    {
        const FileSizeLimit limit(rlim_t(original.size() - 1));
        cropped = CCropWriter::cropAndSaveImage(info, &picture, &error);
    }
    QVERIFY(!cropped);
    QVERIFY2(error.contains(QStringLiteral("large.png")) && error.contains(qt_error_string(EFBIG)), qPrintable(error));
    QVERIFY(!info->getIsImageCropped());
    QCOMPARE(folderContents(m_dir->path()), (QMap<QString, QByteArray>{{QStringLiteral("large.png"), original}}));
    QVERIFY(!CCropBackupNotes::notedPhotos().contains(path));
}

void TestCropWriter::aFileNamedLikeABackupStaysTheUsers_data()
{
    QTest::addColumn<QString>("standing");
    QTest::newRow("a photo of the user's") << "photo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link leading nowhere") << "link";
}

// "Crop<name>" beside a photo may be anything of the user's: only what a crop made and noted is a backup.
// Neither a restore of the uncut photo nor one of its crop touches it, and the crop keeps its own backup
// under the next free name.
void TestCropWriter::aFileNamedLikeABackupStaysTheUsers()
{
    QFETCH(QString, standing);
    const QString path = m_dir->filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    const QString lookalike = m_dir->filePath(QStringLiteral("Cropbeach.png"));
    if (standing == QLatin1String("photo"))
        writeImage(flatImage(64, 48, Qt::darkGreen), lookalike);
    else if (standing == QLatin1String("folder"))
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Cropbeach.png")));
    else
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere.png")), lookalike));
    auto described = [&lookalike]() {
        const QFileInfo info(lookalike);
        return info.isSymLink() ? QStringLiteral("link to ") + info.symLinkTarget()
               : info.isDir()   ? QStringLiteral("folder")
                                : QString::fromLatin1(fileBytes(lookalike).toBase64());
    };
    const QString before = described();

    QString error;
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::NoBackup);
    QCOMPARE(CCropWriter::restoreLeftBackups(), 0);
    QCOMPARE(fileBytes(path), original);
    QCOMPARE(described(), before);

    QImage picture = markerImage(400, 300);
    QVERIFY2(CCropWriter::cropAndSaveImage(makeRecord(path), &picture, &error), qPrintable(error));
    const QString backup = CCropWriter::notedBackupPathFor(path);
    QCOMPARE(backup, m_dir->filePath(QStringLiteral("Cropbeach (2).png")));
    QCOMPARE(fileBytes(backup), original);
    QCOMPARE(described(), before);
    // Cut again, it keeps the backup it has.
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(path), &picture));
    QCOMPARE(CCropWriter::notedBackupPathFor(path), backup);

    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::Restored);
    QCOMPARE(fileBytes(path), original);
    QVERIFY(!QFileInfo::exists(backup));
    QCOMPARE(described(), before);
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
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
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    QCOMPARE(CCropWriter::restoreBackup(path), CCropWriter::NoBackup);
    QImage picture = markerImage(400, 300);
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(path), &picture));
    const QByteArray cropped = fileBytes(path);
    // A damaged backup would put a broken file in place of a good one: it is no longer the copy the crop
    // made, so it stays as it is, and so does the photo.
    const QString backupPath = CCropWriter::notedBackupPathFor(path);
    QFile backup(backupPath);
    QVERIFY(backup.open(QIODevice::WriteOnly));
    backup.write("not a picture");
    backup.close();
    QString error;
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::NotProven);
    QVERIFY2(error.contains(QStringLiteral("beach.png")), qPrintable(error));
    QCOMPARE(fileBytes(path), cropped);
    QCOMPARE(fileBytes(backupPath), QByteArray("not a picture"));
    QVERIFY(original != cropped);
}

void TestCropWriter::aRestoreActsOnlyOnTheFilesTheCropWrote_data()
{
    addRestoreAndStartRows("change", {"another photo under the backup's name", "the cut photo renamed, another under its name",
                                      "the cut photo's bytes changed, its size and time kept", "a note of an earlier version",
                                      "a note whose proof is damaged", "a folder under the backup's name",
                                      "a fifo under the backup's name"});
}

// After a crop, the names it wrote may come to hold other files. Neither the Restore nor the start then moves
// or removes anything: the note is dropped, and the user is told once which photo it was.
void TestCropWriter::aRestoreActsOnlyOnTheFilesTheCropWrote()
{
    QFETCH(QString, change);
    QFETCH(bool, atStart);
    const QString path = m_dir->filePath(QStringLiteral("trip_1.jpg"));
    writeAndCrop(path);
    const QString backup = CCropWriter::notedBackupPathFor(path);
    if (change == QLatin1String("another photo under the backup's name")) {
        QVERIFY(QFile::remove(backup));
        writeImage(flatImage(64, 48, Qt::darkGreen), backup);
    } else if (change == QLatin1String("the cut photo renamed, another under its name")) {
        QVERIFY(QFile::rename(path, m_dir->filePath(QStringLiteral("trip_1 cut.jpg"))));
        writeImage(flatImage(64, 48, Qt::darkBlue), m_dir->filePath(QStringLiteral("trip_2.jpg")));
        QVERIFY(QFile::rename(m_dir->filePath(QStringLiteral("trip_2.jpg")), path));
    } else if (change == QLatin1String("the cut photo's bytes changed, its size and time kept")) {
        QByteArray bytes = fileBytes(path);
        bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x55);
        const QDateTime modified = QFileInfo(path).lastModified();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("a note of an earlier version")) {
        QVERIFY(CCropBackupNotes::note(path, backup));
    } else if (change == QLatin1String("a folder under the backup's name")) {
        QVERIFY(QFile::remove(backup));
        QVERIFY(QDir().mkdir(backup));
    } else if (change == QLatin1String("a fifo under the backup's name")) {
        QVERIFY(QFile::remove(backup));
        QCOMPARE(::mkfifo(QFile::encodeName(backup).constData(), 0644), 0);
    } else {
        const QString notePath = CCropBackupNotes::notePathOf(path);
        QByteArray note = fileBytes(notePath);
        const qsizetype cut = note.indexOf(QByteArray("\0cut ", 5));
        QVERIFY(cut > 0);
        note[note.size() - 3] = 'z';
        QFile file(notePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(note), note.size());
    }
    const QMap<QString, QByteArray> left = folderContents(m_dir->path());
    const bool backupWasFolder = QFileInfo(backup).isDir();

    QString error;
    QStringList failures;
    if (atStart) {
        QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 0);
        QCOMPARE(failures.size(), 1);
        error = failures.first();
    } else {
        QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::NotProven);
    }
    QVERIFY2(error.contains(QStringLiteral("\"trip_1.jpg\"")) && error.contains(QStringLiteral("not undone")), qPrintable(error));
    QCOMPARE(folderContents(m_dir->path()), left);
    // Told once: the note is gone, and no later restore acts on those files.
    QVERIFY(!CCropBackupNotes::notedPhotos().contains(path));
    failures.clear();
    CCropWriter::restoreLeftBackups(&failures);
    QVERIFY2(!failures.join(QLatin1Char('\n')).contains(QStringLiteral("trip_1.jpg")), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(CCropWriter::restoreBackup(path), CCropWriter::NoBackup);
    QCOMPARE(folderContents(m_dir->path()), left);
    QCOMPARE(QFileInfo(backup).isDir(), backupWasFolder);
}

void TestCropWriter::theSameBytesUnderANewTimeArePutBack_data()
{
    addRestoreAndStartRows("retimed", {"the backup touched", "the cut photo touched", "both kept to whole seconds"});
}

// A touch, a copy of the data folder or an archive that keeps whole seconds gives the crop's files new times
// and leaves their bytes: they are still the crop's own, and the original comes back.
void TestCropWriter::theSameBytesUnderANewTimeArePutBack()
{
    QFETCH(QString, retimed);
    QFETCH(bool, atStart);
    const QString path = m_dir->filePath(QStringLiteral("trip_1.jpg"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    writeAndCrop(path);
    const QString backup = CCropWriter::notedBackupPathFor(path);
    auto setTime = [](const QString &file, const std::function<QDateTime(const QDateTime &)> &newTime) {
        QFile handle(file);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        const QDateTime was = QFileInfo(file).lastModified();
        const QDateTime now = newTime(was);
        QVERIFY(now != was);
        QVERIFY(handle.setFileTime(now, QFileDevice::FileModificationTime));
    };
    auto touched = [](const QDateTime &was) { return was.addSecs(3600); };
    auto wholeSeconds = [](const QDateTime &was) {
        const QDateTime whole = QDateTime::fromSecsSinceEpoch(was.toSecsSinceEpoch());
        return whole == was ? whole.addSecs(-1) : whole;
    };
    if (retimed == QLatin1String("the backup touched")) {
        setTime(backup, touched);
    } else if (retimed == QLatin1String("the cut photo touched")) {
        setTime(path, touched);
    } else {
        setTime(backup, wholeSeconds);
        setTime(path, wholeSeconds);
    }

    QString error;
    if (atStart) {
        QStringList failures;
        QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 1);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::Restored);
    }
    QCOMPARE(folderContents(m_dir->path()), (QMap<QString, QByteArray>{{QStringLiteral("trip_1.jpg"), original}}));
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
}

void TestCropWriter::aCropStoppedBeforeItsCutLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("stopped");
    QTest::addColumn<QString>("road");
    for (const char *stopped : {"after its proofs were noted", "before its proofs were noted"}) {
        for (const char *road : {"Restore", "start", "close", "next crop"})
            QTest::addRow("%s, %s", stopped, road) << QString::fromLatin1(stopped) << QString::fromLatin1(road);
    }
}

// A crop killed before its cut took the photo's place leaves the photo whole and its copy noted beside it,
// with or without the copy's proof. That copy holds exactly the photo's bytes: it is the crop's own, and it
// goes with its note, without a word. A file of other bytes under that name is the user's (see
// aRestoreActsOnlyOnTheFilesTheCropWrote, "a note of an earlier version").
void TestCropWriter::aCropStoppedBeforeItsCutLeavesNothingBehind()
{
    QFETCH(QString, stopped);
    QFETCH(QString, road);
    const QString path = m_dir->filePath(QStringLiteral("trip_1.jpg"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    if (stopped == QLatin1String("after its proofs were noted")) {
        // What a kill between noting the cut and renaming it over the photo leaves.
        writeAndCrop(path);
        QFile photo(path);
        QVERIFY(photo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(photo.write(original), original.size());
    } else {
        // What a kill between the copy and noting its proof leaves.
        QVERIFY(CCropBackupNotes::note(path, CCropWriter::backupPathFor(path)));
        QVERIFY(QFile::copy(path, CCropWriter::backupPathFor(path)));
    }
    QVERIFY(QFileInfo::exists(CCropWriter::backupPathFor(path)));

    QString error;
    QStringList failures;
    if (road == QLatin1String("Restore")) {
        QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::NoBackup);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } else if (road == QLatin1String("start")) {
        QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 0);
    } else if (road == QLatin1String("close")) {
        QCOMPARE(CCropWriter::restoreLeftBackups(&failures, CCropWriter::KeepUnprovenForTheStart), 0);
    } else {
        // The next crop takes the usual name for its own backup, and its restore leaves nothing behind.
        writeAndCrop(path);
        QCOMPARE(CCropWriter::notedBackupPathFor(path), CCropWriter::backupPathFor(path));
        QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::Restored);
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(folderContents(m_dir->path()), (QMap<QString, QByteArray>{{QStringLiteral("trip_1.jpg"), original}}));
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
}

void TestCropWriter::aRestoreCutShortIsFinishedAtTheNextStart_data()
{
    QTest::addColumn<QString>("killed");
    QTest::addColumn<bool>("asideIsTheCut");
    QTest::newRow("between the two moves") << "between the moves" << true;
    QTest::newRow("before the cut photo was removed") << "before the removal" << true;
    QTest::newRow("between the two moves, the aside name taken since") << "between the moves" << false;
}

// A restore moves the cut photo aside to ".temp.jpeg", the original into its place, then removes the cut.
// Killed halfway, it leaves the cut photo hidden in the library; the next start finishes the restore and
// removes that file, but only when it is the cut photo itself.
void TestCropWriter::aRestoreCutShortIsFinishedAtTheNextStart()
{
    QFETCH(QString, killed);
    QFETCH(bool, asideIsTheCut);
    const QString path = m_dir->filePath(QStringLiteral("beach.png"));
    writeImage(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    writeAndCrop(path);
    const QString aside = m_dir->filePath(QStringLiteral(".temp.jpeg"));
    if (killed == QLatin1String("between the moves")) {
        // The second move fails, and so does the move back: what a kill between the moves leaves.
        int move = 0;
        auto rename = [&](const QString &from, const QString &to) { return ++move == 1 && QFile::rename(from, to); };
        QCOMPARE(CCropWriter::restoreBackup(path, nullptr, rename), CCropWriter::RestoreFailed);
    } else {
        CCropBackupNotes::Note note = *CCropBackupNotes::noteOf(path);
        note.asidePath = aside;
        QVERIFY(CCropBackupNotes::write(note));
        QVERIFY(QFile::rename(path, aside));
        QVERIFY(QFile::rename(note.backupPath, path));
    }
    QVERIFY(QFileInfo::exists(aside));
    QMap<QString, QByteArray> expected{{QFileInfo(path).fileName(), original}};
    if (!asideIsTheCut) {
        QVERIFY(QFile::remove(aside));
        writeImage(flatImage(8, 8, Qt::red), aside);
        expected.insert(QFileInfo(aside).fileName(), fileBytes(aside));
    }

    QStringList failures;
    QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 1);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(folderContents(m_dir->path()), expected);
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
}

// The photo and its backup's name came to hold other files since a crop (a library deleted and imported
// again): the next crop of the photo keeps that photo's own original, never the file under the old backup's
// name, and a restore puts back that photo's original alone.
void TestCropWriter::aCropOfAPhotoReplacedSinceKeepsItsOwnBackup()
{
    const QString path = m_dir->filePath(QStringLiteral("trip_1.jpg"));
    writeAndCrop(path);
    const QString usersCrop = CCropWriter::notedBackupPathFor(path);
    QVERIFY(QFile::remove(usersCrop));
    writeImage(flatImage(64, 48, Qt::darkGreen), usersCrop);
    const QByteArray usersBytes = fileBytes(usersCrop);
    QVERIFY(QFile::remove(path));
    writeImage(markerImage(400, 300).mirrored(true, false), path);
    const QByteArray newPhoto = fileBytes(path);

    QImage picture(path);
    QString error;
    QVERIFY2(CCropWriter::cropAndSaveImage(makeRecord(path), &picture, &error), qPrintable(error));
    QCOMPARE(CCropWriter::notedBackupPathFor(path), m_dir->filePath(QStringLiteral("Croptrip_1 (2).jpg")));
    QCOMPARE(fileBytes(CCropWriter::notedBackupPathFor(path)), newPhoto);
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::Restored);
    QCOMPARE(folderContents(m_dir->path()),
             (QMap<QString, QByteArray>{{QStringLiteral("trip_1.jpg"), newPhoto}, {QStringLiteral("Croptrip_1.jpg"), usersBytes}}));
}

// A library deleted with cut photos in it takes their notes along: a folder of the same name imported later,
// with a "Crop" photo of the user's in it, is nothing a note speaks of, and no start or close says otherwise.
void TestCropWriter::deletingALibraryLeavesNoNoteOfItsCrops()
{
    LibraryFixtures::resetDataFolder();
    m_dir = std::make_unique<QTemporaryDir>(LibraryFixtures::libraryFolderTemplate());
    const CLibraryEntry library = LibraryFixtures::addLibrary(QStringLiteral("Trip"), {QSize(400, 300)});
    const QString photo = library.photos.first().path;
    QImage picture(photo);
    QVERIFY(CCropWriter::cropAndSaveImage(makeRecord(photo), &picture));
    const QString backup = CCropWriter::notedBackupPathFor(photo);
    // A cut photo of another library keeps its note.
    const QString other = m_dir->filePath(QStringLiteral("beach.png"));
    writeAndCrop(other);

    QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(library.id, library.libDirPath, 0).ok);
    QVERIFY(!QFileInfo::exists(library.libDirPath));
    QCOMPARE(CCropBackupNotes::notedPhotos(), QStringList{other});

    QVERIFY(QDir().mkpath(library.libDirPath));
    writeImage(flatImage(64, 48, Qt::darkBlue), photo);
    writeImage(flatImage(64, 48, Qt::darkGreen), backup);
    const QMap<QString, QByteArray> imported = folderContents(library.libDirPath);
    QStringList failures;
    QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 1);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(folderContents(library.libDirPath), imported);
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

    // A note of a photo there (a data folder copied from another home, whose library has no folder in this
    // one): the restore refuses, and the start says once where the original is and drops the note.
    const QString backup = CCropWriter::backupPathFor(path);
    writeImage(markerImage(40, 30), backup);
    const QByteArray backupBytes = fileBytes(backup);
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::NoBackup);
    QVERIFY(CCropBackupNotes::note(path, backup));
    QCOMPARE(CCropWriter::restoreBackup(path, &error), CCropWriter::RestoreFailed);
    QVERIFY2(error.contains(QStringLiteral("beach.png")) && error.contains(outside.path()), qPrintable(error));
    QStringList failures;
    QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 0);
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().contains(QStringLiteral("Cropbeach.png")) && failures.first().contains(outside.path()),
             qPrintable(failures.first()));
    QVERIFY(CCropBackupNotes::notedPhotos().isEmpty());
    failures.clear();
    QCOMPARE(CCropWriter::restoreLeftBackups(&failures), 0);
    QVERIFY(failures.isEmpty());
    QCOMPARE(fileBytes(path), photo);
    QCOMPARE(fileBytes(backup), backupBytes);
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);
}

void TestCropWriter::cutPhotoKeepsTheOriginalsJpegQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("finestStep");
    QTest::addColumn<int>("kept");
    // A photo written by libjpeg keeps its quality; one whose table is finer somewhere (as a camera's may be)
    // is never written coarser there: its DC step of 1 is first reached at 96.
    QTest::newRow("quality 40") << 40 << 0 << 40;
    QTest::newRow("quality 75") << 75 << 0 << 75;
    QTest::newRow("quality 92") << 92 << 0 << 92;
    QTest::newRow("quality 100") << 100 << 0 << 100;
    QTest::newRow("quality 80, a finer DC step") << 80 << 1 << 96;
}

void TestCropWriter::cutPhotoKeepsTheOriginalsJpegQuality()
{
    QFETCH(int, quality);
    QFETCH(int, finestStep);
    QFETCH(int, kept);
    QByteArray original = jpegBytes(quality);
    if (finestStep > 0) {
        const qsizetype table = firstTableAt(original);
        QVERIFY(table > 0 && original.at(table) == 0);
        original[table + 1] = char(finestStep);
    }
    const QString path = m_dir->filePath(QStringLiteral("harbour.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(original), qint64(original.size()));
    file.close();
    QCOMPARE(CJpegQuality::estimate(path), kept);

    QImage picture(path);
    QVERIFY(!picture.isNull());
    QString error;
    QVERIFY2(CCropWriter::cropAndSaveImage(makeRecord(path), &picture, &error), qPrintable(error));
    QCOMPARE(QImage(path).size(), QSize(200, 100));
    QCOMPARE(CJpegQuality::estimate(path), kept);
}

void TestCropWriter::jpegQualityReadsNoHeaderItCannotTrust_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray jpeg = jpegBytes(92);
    const qsizetype table = firstTableAt(jpeg);
    const qsizetype segment = table - 4;
    auto changed = [&jpeg](qsizetype at, const QByteArray &with) {
        QByteArray copy = jpeg;
        copy.replace(at, with.size(), with);
        return copy;
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a PNG") << [] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        markerImage(8, 8).save(&buffer, "PNG");
        return png;
    }();
    QTest::newRow("the start of image alone") << jpeg.left(2);
    QTest::newRow("cut inside the table") << jpeg.left(table + 10);
    QTest::newRow("a segment length below its own two bytes") << changed(segment + 2, QByteArray("\x00\x01", 2));
    QTest::newRow("a segment reaching past the end") << changed(4, QByteArray("\xFF\xFF", 2)).left(200);
    QTest::newRow("a table longer than its segment") << changed(segment + 2, QByteArray("\x00\x20", 2));
    QTest::newRow("a precision no file has") << changed(table, QByteArray("\x20", 1));
    QTest::newRow("a step of 0") << changed(table + 1, QByteArray("\x00", 1));
    QTest::newRow("no luminance table") << changed(segment + 1, QByteArray("\xFE", 1));
}

void TestCropWriter::jpegQualityReadsNoHeaderItCannotTrust()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(CJpegQuality::estimateFromBytes(bytes), -1);
}

QTEST_GUILESS_MAIN(TestCropWriter)
#include "tst_cropwriter.moc"
