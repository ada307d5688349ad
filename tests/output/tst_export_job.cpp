// The export of photos into a folder without the dialog, on real files: rendering with edits, naming,
// overwrite answers, EXIF data written by the real exiv2 and read back, PDF pages, quality, photos exported
// side by side on several workers, and the faults an export must survive without losing anything: a photo
// that cannot be exported, a destination that names a photo itself or went away, exiv2 missing, a stop.
#include "ExifFixtures.h"
#include "Exiv2StandIn.h"
#include "FileSizeLimit.h"
#include "PdfPages.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "output/core/CExportExifWriter.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "output/core/CExportStaging.h"
#include "storage/CWorkingFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/stat.h>

using namespace TestFixtures;

namespace {

// Photo files with their records, and an empty export folder beside them.
class ExportFixture
{
public:
    ExportFixture()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("photos"));
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    }

    CExportPhoto addPhoto(const QString &name, const QImage &picture = markerImage(64, 48))
    {
        const QString path = m_dir.filePath(QStringLiteral("photos/") + name);
        QDir().mkpath(QFileInfo(path).path());
        writeImage(picture, path);
        return addRecord(path);
    }

    // A photo as a camera tagged it, with the values the EXIF reader stored in its record.
    CExportPhoto addTagged(const QString &name)
    {
        const QString path = m_dir.filePath(QStringLiteral("photos/") + name);
        ExifFixtures::writeTaggedJpeg(path);
        const CExportPhoto photo = addRecord(path);
        photo.record->setMake(QStringLiteral("Pelican"));
        photo.record->setCameraModel(QStringLiteral("Heron 5"));
        photo.record->setDateTimeOriginal(QStringLiteral("2021:03:04 05:06:07"));
        photo.record->setDateTime(QStringLiteral("2021:03:04 05:06:07"));
        photo.record->setFNumber(QStringLiteral("F2.8"));
        photo.record->setExposureTime(QStringLiteral("1/250 s"));
        photo.record->setFocalLength(QStringLiteral("50.0 mm"));
        photo.record->setIsoSpeed(QStringLiteral("400"));
        photo.record->setFlash(QStringLiteral("Fired"));
        return photo;
    }

    CExportPhoto addRecord(const QString &path)
    {
        m_records.push_back(std::make_unique<CImageInfo>());
        m_records.back()->setFilePath(path);
        return {m_records.back().get(), path};
    }

    QString photosFolder() const { return m_dir.filePath(QStringLiteral("photos")); }
    QString outFolder() const { return m_dir.filePath(QStringLiteral("out")); }
    QString out(const QString &name) const { return m_dir.filePath(QStringLiteral("out/") + name); }

    // Every file under the fixture's root, relative to it.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(m_dir.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // Every entry of a folder, hidden ones included: a temporary file left behind shows here.
    static QStringList entries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    CExportJob::Settings settings(int format = CExportFormats::Jpeg, const QString &folder = QString()) const
    {
        CExportJob::Settings settings;
        settings.folder = folder.isEmpty() ? outFolder() : folder;
        settings.format = format;
        return settings;
    }

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<CImageInfo>> m_records;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fine random detail, so the JPEG quality shows in the file size.
QImage noisyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(random.bounded(256), random.bounded(256), random.bounded(256));
    }
    return image;
}

} // namespace

class TestExportJob : public QObject
{
    Q_OBJECT
private slots:
    void formatsCarryTheEdits_data();
    void formatsCarryTheEdits();
    void outputNames_data();
    void outputNames();
    void photoNamesComeThroughWhole_data();
    void photoNamesComeThroughWhole();
    void overwriteAnswers_data();
    void overwriteAnswers();
    void photosWithTheSameNameBothArrive_data();
    void photosWithTheSameNameBothArrive();
    void unexportablePhotosAreReportedAndLeaveNoFiles();
    void reasonsAreTheRealOnes();
    void progressCanStopTheExport();
    void exifReachesTheFormatsThatHoldIt_data();
    void exifReachesTheFormatsThatHoldIt();
    void photosWithoutMetadataLoseNothing_data();
    void photosWithoutMetadataLoseNothing();
    void missingExiv2KeepsThePictureAndSaysSo();
    void pdfIsOnePagePerPhoto();
    void qualityAndSmoothingReachTheWriter();
    void photosExportSideBySideEachWithItsOwnEdits();
    void sourcePhotosAreNeverReplaced_data();
    void sourcePhotosAreNeverReplaced();
    void failedWritesAreListedAndNotCounted();
    void writtenFilesGetTheOrdinaryMode_data();
    void writtenFilesGetTheOrdinaryMode();
    void damagedExifStepNeverPlacesAFile_data();
    void damagedExifStepNeverPlacesAFile();
    void exifStepPastTheSizeLimitIsNamed();
    void longNamesFitTheDisk_data();
    void longNamesFitTheDisk();
    void largestPhotosStartFirst();
    void stoppingDropsUnfinishedPhotosWhole();
    void stopEndsExiv2RunsInFlight();
};

void TestExportJob::formatsCarryTheEdits_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("decodedAs");
    QTest::newRow("jpeg") << int(CExportFormats::Jpeg) << "photo.jpg" << QByteArray("jpeg");
    QTest::newRow("png") << int(CExportFormats::Png) << "photo.png" << QByteArray("png");
    QTest::newRow("bmp") << int(CExportFormats::Bmp) << "photo.bmp" << QByteArray("bmp");
    QTest::newRow("tiff") << int(CExportFormats::Tiff) << "photo.tiff" << QByteArray("tiff");
    QTest::newRow("own format") << int(CExportFormats::KeepOriginal) << "photo.png" << QByteArray("png");
}

// A quarter turn and a mirror come out in every format, at the photo's output resolution.
void TestExportJob::formatsCarryTheEdits()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, decodedAs);
    ExportFixture fixture;
    const CExportPhoto photo = fixture.addPhoto(QStringLiteral("photo.png"));
    photo.record->setRotateAngle(90);
    photo.record->setFlipVertical(true);
    photo.record->setDpiMode(2);

    CExportJob job(fixture.settings(format));
    const CExportJob::Result result = job.run({photo});

    const QString written = fixture.out(fileName);
    QCOMPARE(result.writtenFiles, QStringList{written});
    QVERIFY(result.problems.isEmpty());
    QCOMPARE(photo.record->getProcessedFilePath(), written);
    QImageReader reader(written);
    QCOMPARE(reader.format(), decodedAs);
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(48, 64));
    // Turned clockwise ("bryg"), then upside down.
    QCOMPARE(cornerSignature(image), QStringLiteral("ygbr"));
    QCOMPARE(image.dotsPerMeterX(), 7874);
    // The source photo is never touched.
    QCOMPARE(QImage(photo.sourcePath).size(), QSize(64, 48));
}

void TestExportJob::outputNames_data()
{
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not renamed") << false << "Holiday1.jpg" << "beach.jpg";
    QTest::newRow("renamed") << true << "Holiday1.png" << "Holiday1.jpg";
    QTest::newRow("upper-case extension") << true << "Holiday.JPG" << "Holiday.jpg";
    QTest::newRow("no extension") << true << "Holiday" << "Holiday.jpg";
    QTest::newRow("dots inside") << true << "v1.2 final.png" << "v1.2 final.jpg";
    QTest::newRow("parent folders") << true << "../../escape.jpg" << "escape.jpg";
    QTest::newRow("backslashes") << true << "..\\..\\escape.jpg" << "escape.jpg";
    QTest::newRow("absolute") << true << "/tmp/elsewhere.jpg" << "elsewhere.jpg";
    QTest::newRow("only dots") << true << ".." << "beach.jpg";
    QTest::newRow("only an extension") << true << ".jpg" << "beach.jpg";
    QTest::newRow("empty") << true << "" << "beach.jpg";
    QTest::newRow("control characters") << true << "a\nb\tc.jpg" << "abc.jpg";
    // Names a file manager would show as nothing but ".jpg".
    QTest::newRow("zero-width spaces") << true << "\u200B\u200B.jpg" << "beach.jpg";
    QTest::newRow("soft hyphens and joiners") << true << "\u00AD\u200D\u200C\u2060" << "beach.jpg";
    QTest::newRow("combining marks without a letter") << true << "\u0301\u0308" << "beach.jpg";
    QTest::newRow("first letter group too long for a name") << true << QString(u'e') + QString(300, QChar(0x0301)) + "x"
                                                              << "beach.jpg";
    QTest::newRow("marks on letters stay") << true << "e\u0301te\u0301" << "e\u0301te\u0301.jpg";
}

// The rename's name when it is applied, else the photo's own; either way one plain file in the folder.
void TestExportJob::outputNames()
{
    QFETCH(bool, applied);
    QFETCH(QString, renamed);
    QFETCH(QString, expected);
    ExportFixture fixture;
    const CExportPhoto photo = fixture.addPhoto(QStringLiteral("beach.png"));
    photo.record->getRenameInfo()->setRenameApplied(applied);
    photo.record->getRenameInfo()->setRenamedFileName(renamed);

    CExportJob job(fixture.settings());
    const CExportJob::Result result = job.run({photo});

    QCOMPARE(result.writtenFiles, QStringList{fixture.out(expected)});
    QCOMPARE(fixture.allFiles(), (QStringList{QStringLiteral("out/") + expected, QStringLiteral("photos/beach.png")}));
}

void TestExportJob::photoNamesComeThroughWhole_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("expected");
    // A backslash is an ordinary character of a name here, not a separator.
    QTest::newRow("backslash") << "Paris\\Louvre.png" << "Paris\\Louvre.jpg";
    QTest::newRow("backslashes at the ends") << "\\x\\.png" << "\\x\\.jpg";
    // A name that would show as nothing: the export's own name for it.
    QTest::newRow("zero-width spaces") << "\u200B\u200B.png" << "photo.jpg";
    QTest::newRow("a combining mark alone") << "\u0301.png" << "photo.jpg";
}

// Not renamed: the photo's own name, whole.
void TestExportJob::photoNamesComeThroughWhole()
{
    QFETCH(QString, photo);
    QFETCH(QString, expected);
    ExportFixture fixture;
    const CExportPhoto source = fixture.addPhoto(photo);

    CExportJob job(fixture.settings());
    const CExportJob::Result result = job.run({source});

    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(u'\n')));
    QCOMPARE(result.writtenFiles, QStringList{fixture.out(expected)});
    QCOMPARE(QDir(fixture.outFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{expected});
}

void TestExportJob::overwriteAnswers_data()
{
    QTest::addColumn<bool>("overwriteExisting");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QList<bool>>("replaced");
    QTest::addColumn<bool>("allAnswered");

    using A = CExportJob;
    QTest::newRow("no to each") << false << QList<int>{A::Skip, A::Skip, A::Skip} << 3
                                << QList<bool>{false, false, false} << false;
    QTest::newRow("yes, no, yes") << false << QList<int>{A::Overwrite, A::Skip, A::Overwrite} << 3
                                  << QList<bool>{true, false, true} << false;
    QTest::newRow("no, then yes to all") << false << QList<int>{A::Skip, A::OverwriteAll} << 2
                                         << QList<bool>{false, true, true} << true;
    QTest::newRow("overwrite option") << true << QList<int>{} << 0 << QList<bool>{true, true, true} << false;
}

// Existing files are replaced only as the user answered; a declined file keeps its content and is not
// reported as written.
void TestExportJob::overwriteAnswers()
{
    QFETCH(bool, overwriteExisting);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(QList<bool>, replaced);
    QFETCH(bool, allAnswered);
    ExportFixture fixture;
    QList<CExportPhoto> photos;
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (const QString &name : names) {
        photos << fixture.addPhoto(name + QStringLiteral(".png"));
        QFile old(fixture.out(name + QStringLiteral(".png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }

    CExportJob::Settings settings = fixture.settings(CExportFormats::Png);
    settings.overwriteExisting = overwriteExisting;
    CExportJob job(settings);
    QStringList asked;
    job.setOverwriteQuestion([&](const QString &path) {
        asked << path;
        return CExportJob::OverwriteAnswer(answers.value(asked.size() - 1, CExportJob::Skip));
    });
    const CExportJob::Result result = job.run(photos);

    QCOMPARE(asked.size(), questions);
    QCOMPARE(result.overwriteAllAnswered, allAnswered);
    QStringList expectedWritten;
    for (int i = 0; i < names.size(); ++i) {
        const QString path = fixture.out(names[i] + QStringLiteral(".png"));
        if (replaced[i]) {
            expectedWritten << path;
            QCOMPARE(QImage(path).size(), QSize(64, 48));
            QCOMPARE(photos[i].record->getProcessedFilePath(), path);
        } else {
            QCOMPARE(readAll(path), QByteArray("old"));
            QVERIFY(photos[i].record->getProcessedFilePath().isEmpty());
        }
    }
    QCOMPARE(result.writtenFiles, expectedWritten);
    QVERIFY(result.problems.isEmpty());
}

void TestExportJob::photosWithTheSameNameBothArrive_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("photoNames");
    QTest::addColumn<QString>("renamedSecond"); // the second photo's applied rename, when there is one
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("same name in two folders") << int(CExportFormats::Png) << QStringList{"one/photo.png", "two/photo.png"}
                                              << QString() << QStringList{"photo.png", "photo (2).png"};
    QTest::newRow("a.jpg in two folders") << int(CExportFormats::Jpeg) << QStringList{"one/a.jpg", "two/a.jpg"}
                                          << QString() << QStringList{"a.jpg", "a (2).jpg"};
    // A disk that does not tell case apart would make these one file.
    QTest::newRow("A.JPG and a.jpg") << int(CExportFormats::Jpeg) << QStringList{"A.JPG", "a.jpg"} << QString()
                                     << QStringList{"A.jpg", "a (2).jpg"};
    QTest::newRow("A.JPG and a.jpg, own format") << int(CExportFormats::KeepOriginal) << QStringList{"A.JPG", "a.jpg"}
                                                 << QString() << QStringList{"A.JPG", "a (2).jpg"};
    QTest::newRow("a rename meeting another photo's name") << int(CExportFormats::Png)
                                                           << QStringList{"beach.png", "other.png"} << "Beach.png"
                                                           << QStringList{"beach.png", "Beach (2).png"};
}

// Photos of one export whose names would meet (from two libraries, or differing only in case) each arrive
// as a file of their own, without a question and without one replacing the other.
void TestExportJob::photosWithTheSameNameBothArrive()
{
    QFETCH(int, format);
    QFETCH(QStringList, photoNames);
    QFETCH(QString, renamedSecond);
    QFETCH(QStringList, expected);
    ExportFixture fixture;
    const QList<QColor> colours{Qt::red, Qt::blue};
    QList<CExportPhoto> photos;
    for (int i = 0; i < photoNames.size(); ++i)
        photos << fixture.addPhoto(photoNames[i], flatImage(20, 10, colours[i]));
    if (!renamedSecond.isEmpty()) {
        photos[1].record->getRenameInfo()->setRenameApplied(true);
        photos[1].record->getRenameInfo()->setRenamedFileName(renamedSecond);
    }

    CExportJob job(fixture.settings(format));
    int questions = 0;
    job.setOverwriteQuestion([&](const QString &) {
        ++questions;
        return CExportJob::Overwrite;
    });
    const CExportJob::Result result = job.run(photos);

    QCOMPARE(questions, 0);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
    QStringList expectedPaths;
    for (const QString &name : expected)
        expectedPaths << fixture.out(name);
    QCOMPARE(result.writtenFiles, expectedPaths);
    QCOMPARE(ExportFixture::entries(fixture.outFolder()), [&] { QStringList sorted = expected; sorted.sort(); return sorted; }());
    for (int i = 0; i < expected.size(); ++i) {
        const QColor colour(QImage(expectedPaths[i]).pixel(5, 5));
        // JPEG shifts a flat colour a little; which of the two it is stays plain.
        QVERIFY2(qAbs(colour.red() - colours[i].red()) < 40 && qAbs(colour.blue() - colours[i].blue()) < 40,
                 qPrintable(expected[i]));
    }
}

// A missing photo, a damaged photo and a folder in the way each give a sentence; nothing half-written stays.
void TestExportJob::unexportablePhotosAreReportedAndLeaveNoFiles()
{
    ExportFixture fixture;
    const CExportPhoto missing = fixture.addRecord(fixture.photosFolder() + QStringLiteral("/gone.jpg"));
    const QString damagedPath = fixture.photosFolder() + QStringLiteral("/damaged.jpg");
    QFile damagedFile(damagedPath);
    QVERIFY(damagedFile.open(QIODevice::WriteOnly));
    damagedFile.write("\xff\xd8\xff\xe0 not really a photo");
    damagedFile.close();
    const CExportPhoto damaged = fixture.addRecord(damagedPath);
    const CExportPhoto blocked = fixture.addPhoto(QStringLiteral("blocked.png"));
    QVERIFY(QDir(fixture.outFolder()).mkdir(QStringLiteral("blocked.jpg")));
    const CExportPhoto fine = fixture.addPhoto(QStringLiteral("fine.png"));

    CExportJob job(fixture.settings());
    const CExportJob::Result result = job.run({missing, damaged, blocked, fine});

    QCOMPARE(result.writtenFiles, QStringList{fixture.out("fine.jpg")});
    QCOMPARE(result.problems.size(), 3);
    QVERIFY2(result.problems[0].startsWith(QStringLiteral("gone.jpg: ")), qPrintable(result.problems[0]));
    QVERIFY2(result.problems[1].startsWith(QStringLiteral("damaged.jpg \u2192 damaged.jpg: ")), qPrintable(result.problems[1]));
    QVERIFY2(result.problems[2].startsWith(QStringLiteral("blocked.png \u2192 blocked.jpg: ")), qPrintable(result.problems[2]));
    QCOMPARE(QDir(fixture.outFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fine.jpg")});
    for (const CExportPhoto &photo : {missing, damaged, blocked})
        QVERIFY(photo.record->getProcessedFilePath().isEmpty());
}

// A pipe or a device is named for what it is, and a picture of a kind that holds no EXIF (a text-coded PGM,
// which exiv2 takes for a damaged file) is exported without a word about EXIF.
void TestExportJob::reasonsAreTheRealOnes()
{
    ExportFixture fixture;
    const QString pipePath = fixture.photosFolder() + QStringLiteral("/pipe.jpg");
    QCOMPARE(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    const CExportPhoto pipe = fixture.addRecord(pipePath);
    const CExportPhoto device = fixture.addRecord(QStringLiteral("/dev/null"));
    const QString scanPath = fixture.photosFolder() + QStringLiteral("/scan.pgm");
    QFile scanFile(scanPath);
    QVERIFY(scanFile.open(QIODevice::WriteOnly));
    scanFile.write("P2\n2 2\n255\n0 255\n255 0\n");
    scanFile.close();
    const CExportPhoto scan = fixture.addRecord(scanPath);

    CExportJob::Settings settings = fixture.settings();
    settings.preserveExif = true;
    CExportJob job(settings);
    const CExportJob::Result result = job.run({pipe, device, scan});

    QCOMPARE(result.writtenFiles, QStringList{fixture.out(QStringLiteral("scan.jpg"))});
    QVERIFY2(result.problems.size() == 2, qPrintable(result.problems.join(u'\n')));
    for (const QString &problem : result.problems) {
        QVERIFY2(problem.contains(QLatin1String("not a regular file")), qPrintable(problem));
        QVERIFY2(!problem.contains(QLatin1String("exist")), qPrintable(problem));
    }
    QCOMPARE(QImage(fixture.out(QStringLiteral("scan.jpg"))).size(), QSize(2, 2));

    // A photo that became a pipe by the time its metadata is carried is named for what it is too.
    const CExifWriteResult carried =
        CExportExifWriter::writeCarrying(fixture.out(QStringLiteral("scan.jpg")), pipePath, *scan.record, QSize(2, 2));
    QVERIFY(!carried.ok);
    QVERIFY2(carried.message.contains(QLatin1String("not a regular file")), qPrintable(carried.message));
}

void TestExportJob::progressCanStopTheExport()
{
    ExportFixture fixture;
    const QList<CExportPhoto> photos{fixture.addPhoto(QStringLiteral("a.png")), fixture.addPhoto(QStringLiteral("b.png")),
                                     fixture.addPhoto(QStringLiteral("c.png"))};
    // One worker, so the photo that ends first is the first one.
    CExportJob::Settings settings = fixture.settings();
    settings.workers = 1;
    CExportJob job(settings);
    QList<int> reported;
    job.setProgress([&](int done, int total) {
        reported << done;
        return !(done == 1 && total == 3);
    });
    const CExportJob::Result result = job.run(photos);

    QVERIFY(result.stopped);
    QCOMPARE(reported, QList<int>{1});
    QCOMPARE(result.writtenFiles, QStringList{fixture.out("a.jpg")});
}

void TestExportJob::exifReachesTheFormatsThatHoldIt_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("tagged");
    QTest::newRow("jpeg") << int(CExportFormats::Jpeg) << "photo.jpg" << true;
    QTest::newRow("png") << int(CExportFormats::Png) << "photo.png" << true;
    QTest::newRow("tiff") << int(CExportFormats::Tiff) << "photo.tiff" << true;
    QTest::newRow("own format") << int(CExportFormats::KeepOriginal) << "photo.jpg" << true;
    QTest::newRow("bmp has no room for it") << int(CExportFormats::Bmp) << "photo.bmp" << false;
}

// The camera's values and the exported picture's own size land in the file, read back by exiv2.
void TestExportJob::exifReachesTheFormatsThatHoldIt()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QFETCH(bool, tagged);
    ExportFixture photos;
    const CExportPhoto photo = photos.addTagged(QStringLiteral("photo.jpg"));
    photo.record->setRotateAngle(90);
    photo.record->setDestWidth(24);
    photo.record->setDestHeight(32);

    CExportJob::Settings settings = photos.settings(format);
    settings.preserveExif = true;
    const CExportJob::Result result = CExportJob(settings).run({photo});

    // EXIF data asked for where it has no place: the photo is exported, and the user hears it lacks it.
    const QStringList problems = tagged ? QStringList()
                                        : QStringList{QStringLiteral("photo.jpg \u2192 %1: exported without its EXIF data: a "
                                                                     "BMP file has no place for it.")
                                                          .arg(fileName)};
    QCOMPARE(result.problems, problems);
    QCOMPARE(result.writtenFiles, QStringList{photos.out(fileName)});
    QCOMPARE(QImageReader(photos.out(fileName)).size(), QSize(24, 32));
    const QMap<QString, QString> tags = ExifFixtures::readTags(photos.out(fileName));
    if (!tagged) {
        QVERIFY(!tags.contains(QStringLiteral("Exif.Image.Make")));
        return;
    }
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Make")), QStringLiteral("Pelican"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Model")), QStringLiteral("Heron 5"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("24"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelYDimension")), QStringLiteral("32"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.ISOSpeedRatings")), QStringLiteral("400"));
    QCOMPARE(ExportFixture::entries(photos.outFolder()), QStringList{fileName});
}

void TestExportJob::photosWithoutMetadataLoseNothing_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("own format") << int(CExportFormats::KeepOriginal);
    QTest::newRow("bmp") << int(CExportFormats::Bmp);
}

// A BMP holds no EXIF data to lose: exported where EXIF has no place, it is not named as exported without.
void TestExportJob::photosWithoutMetadataLoseNothing()
{
    QFETCH(int, format);
    ExportFixture photos;
    const CExportPhoto photo = photos.addPhoto(QStringLiteral("photo.bmp"));
    CExportJob::Settings settings = photos.settings(format);
    settings.preserveExif = true;
    const CExportJob::Result result = CExportJob(settings).run({photo});
    QCOMPARE(result.problems, QStringList());
    QCOMPARE(result.writtenFiles, QStringList{photos.out(QStringLiteral("photo.bmp"))});
}

// Without exiv2 the picture is still exported; the user learns which photo lacks its EXIF data.
void TestExportJob::missingExiv2KeepsThePictureAndSaysSo()
{
    ExportFixture photos;
    const CExportPhoto photo = photos.addTagged(QStringLiteral("photo.jpg"));
    CExportJob::Settings settings = photos.settings();
    settings.preserveExif = true;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QDir(photos.photosFolder()).absolutePath().toLocal8Bit());
    const CExportJob::Result result = CExportJob(settings).run({photo});
    qputenv("PATH", path);

    QCOMPARE(result.writtenFiles, QStringList{photos.out("photo.jpg")});
    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems[0].contains(QStringLiteral("EXIF data of photo.jpg"))
                 && result.problems[0].endsWith(QStringLiteral("exported without its EXIF data.")),
             qPrintable(result.problems[0]));
    QCOMPARE(QImageReader(photos.out("photo.jpg")).size(), QSize(64, 48));
}

// One page per photo, the picture as large as the page allows, from the top-left corner.
void TestExportJob::pdfIsOnePagePerPhoto()
{
    ExportFixture photos;
    const CExportPhoto wide = photos.addPhoto(QStringLiteral("wide.png"), flatImage(200, 100, Qt::blue));
    const CExportPhoto tall = photos.addPhoto(QStringLiteral("tall.png"), flatImage(100, 300, Qt::red));
    const CExportJob::Result result = CExportJob(photos.settings(CExportFormats::Pdf)).run({wide, tall});

    QCOMPARE(result.writtenFiles, (QStringList{photos.out("wide.pdf"), photos.out("tall.pdf")}));
    const QList<QImage> widePages = PdfPages::render(photos.out("wide.pdf"));
    const QList<QImage> tallPages = PdfPages::render(photos.out("tall.pdf"));
    QCOMPARE(widePages.size(), 1);
    QCOMPARE(tallPages.size(), 1);
    // A4 portrait at 30 dots per inch.
    const QImage page = widePages[0];
    QVERIFY2(qAbs(page.width() - 248) <= 2 && qAbs(page.height() - 351) <= 2, qPrintable(QStringLiteral("%1x%2").arg(page.width()).arg(page.height())));
    // The wide picture spans the page's width and half of it in height.
    QCOMPARE(inkBounds(page, Qt::white, 40).topLeft(), QPoint(0, 0));
    QVERIFY(qAbs(inkBounds(page, Qt::white, 40).width() - page.width()) <= 2);
    QVERIFY(qAbs(inkBounds(page, Qt::white, 40).height() - page.width() / 2) <= 2);
    QVERIFY(PdfPages::isNear(page.pixel(10, 10), Qt::blue));
    // The tall one fills the page's height and a third of it in width.
    const QRect tallInk = inkBounds(tallPages[0], Qt::white, 40);
    QCOMPARE(tallInk.topLeft(), QPoint(0, 0));
    QVERIFY(qAbs(tallInk.height() - tallPages[0].height()) <= 2);
    QVERIFY(qAbs(tallInk.width() - tallPages[0].height() / 3) <= 2);
}

// JPEG quality changes the file; the smoothing value reaches TIFF as its compression.
void TestExportJob::qualityAndSmoothingReachTheWriter()
{
    ExportFixture photos;
    const CExportPhoto photo = photos.addPhoto(QStringLiteral("noise.png"), noisyImage(300, 200));
    const auto exportedSize = [&](int format, int quality, int compression, const QString &name) {
        const QString folder = photos.out(name);
        QDir().mkpath(folder);
        CExportJob::Settings settings = photos.settings(format, folder);
        settings.quality = quality;
        settings.compression = compression;
        const CExportJob::Result result = CExportJob(settings).run({photo});
        return result.writtenFiles.isEmpty() ? -1 : QFileInfo(result.writtenFiles[0]).size();
    };
    const qint64 low = exportedSize(CExportFormats::Jpeg, 20, 100, QStringLiteral("low"));
    const qint64 high = exportedSize(CExportFormats::Jpeg, 95, 100, QStringLiteral("high"));
    QVERIFY2(low > 0 && low * 2 < high, qPrintable(QStringLiteral("%1 vs %2").arg(low).arg(high)));
    const qint64 plain = exportedSize(CExportFormats::Tiff, 100, 0, QStringLiteral("plain"));
    const qint64 packed = exportedSize(CExportFormats::Tiff, 100, 1, QStringLiteral("packed"));
    QVERIFY2(plain > 0 && packed > 0 && plain != packed, qPrintable(QStringLiteral("%1 vs %2").arg(plain).arg(packed)));
}

// Many photos on several workers: each file carries its own photo's edits, and the list keeps photo order.
void TestExportJob::photosExportSideBySideEachWithItsOwnEdits()
{
    ExportFixture photos;
    QList<CExportPhoto> list;
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        list << photos.addPhoto(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
        list.last().record->setRotateAngle(i % 3 == 0 ? 90 : (i % 3 == 1 ? 180 : 0));
        expected << photos.out(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
    }
    CExportJob::Settings settings = photos.settings(CExportFormats::Png);
    settings.workers = 4;
    CExportJob job(settings);
    QList<int> progress;
    job.setProgress([&](int done, int total) {
        progress << done;
        return total == 12;
    });
    const CExportJob::Result result = job.run(list);

    QCOMPARE(result.writtenFiles, expected);
    QCOMPARE(progress, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    for (int i = 0; i < 12; ++i) {
        const QImage image(expected[i]);
        QCOMPARE(cornerSignature(image), i % 3 == 0 ? QStringLiteral("bryg") : (i % 3 == 1 ? QStringLiteral("ybgr") : QStringLiteral("rgby")));
        QCOMPARE(list[i].record->getProcessedFilePath(), expected[i]);
    }
    QCOMPARE(ExportFixture::entries(photos.outFolder()).size(), 12);
}

void TestExportJob::sourcePhotosAreNeverReplaced_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("photoName");
    QTest::addColumn<bool>("overwriteExisting");
    QTest::newRow("same extension, overwrite on") << int(CExportFormats::Jpeg) << "beach.jpg" << true;
    QTest::newRow("own format, yes to all") << int(CExportFormats::KeepOriginal) << "beach.png" << false;
}

// Exporting into the photos' own folder: the photo is refused with a sentence that names it, whatever the
// overwrite choices; a photo from elsewhere is still exported.
void TestExportJob::sourcePhotosAreNeverReplaced()
{
    QFETCH(int, format);
    QFETCH(QString, photoName);
    QFETCH(bool, overwriteExisting);
    ExportFixture photos;
    const CExportPhoto photo = photos.addPhoto(photoName);
    QTemporaryDir elsewhere;
    const QString otherPath = elsewhere.filePath(QStringLiteral("other.") + QFileInfo(photoName).suffix());
    writeImage(markerImage(20, 10), otherPath);
    CImageInfo otherRecord;
    const QByteArray before = fileBytes(photo.sourcePath);

    CExportJob::Settings settings = photos.settings(format, photos.photosFolder());
    settings.overwriteExisting = overwriteExisting;
    CExportJob job(settings);
    job.setOverwriteQuestion([](const QString &) { return CExportJob::OverwriteAll; });
    photo.record->setRotateAngle(90);
    const CExportJob::Result result = job.run({photo, {&otherRecord, otherPath}});

    QCOMPARE(fileBytes(photo.sourcePath), before);
    QVERIFY(photo.record->getProcessedFilePath().isEmpty());
    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems[0].startsWith(QStringLiteral("%1 \u2192 %1: not exported").arg(photoName)), qPrintable(result.problems[0]));
    QCOMPARE(result.writtenFiles, QStringList{QDir(photos.photosFolder()).filePath(QFileInfo(otherPath).fileName())});
}

// A destination that went away: every photo is listed with the reason, nothing counts as written.
void TestExportJob::failedWritesAreListedAndNotCounted()
{
    ExportFixture photos;
    const QList<CExportPhoto> list{photos.addPhoto(QStringLiteral("a.png")), photos.addPhoto(QStringLiteral("b.png"))};
    const QString gone = photos.out(QStringLiteral("gone"));
    const CExportJob::Result result = CExportJob(photos.settings(CExportFormats::Jpeg, gone)).run(list);

    QCOMPARE(result.writtenFiles, QStringList());
    QCOMPARE(result.problems.size(), 2);
    QVERIFY2(result.problems[0].startsWith(QStringLiteral("a.png \u2192 a.jpg: ")), qPrintable(result.problems[0]));
    QVERIFY2(result.problems[1].startsWith(QStringLiteral("b.png \u2192 b.jpg: ")), qPrintable(result.problems[1]));
    for (const CExportPhoto &photo : list)
        QVERIFY(photo.record->getProcessedFilePath().isEmpty());
}

void TestExportJob::writtenFilesGetTheOrdinaryMode_data()
{
    QTest::addColumn<QString>("inTheWay");  // "", "file" or what a link in the output's place points at
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("mode");
    QTest::newRow("new file") << QString() << 022 << 0644;
    QTest::newRow("new file, stricter umask") << QString() << 027 << 0640;
    QTest::newRow("a file of its own mode") << QStringLiteral("file") << 022 << 0600;
    QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero") << 022 << 0644;
    QTest::newRow("link to a file everyone may write") << QStringLiteral("open.bin") << 022 << 0644;
    QTest::newRow("link to a private file") << QStringLiteral("private.bin") << 002 << 0664;
}

// An exported file has the user's ordinary mode, or that of the file it replaces; a link in its place is
// replaced itself, and what it points at lends the new file nothing and stays as it was.
void TestExportJob::writtenFilesGetTheOrdinaryMode()
{
    QFETCH(QString, inTheWay);
    QFETCH(int, umask);
    QFETCH(int, mode);
    ExportFixture photos;
    const QString output = photos.out(QStringLiteral("a.png"));
    QString linked;
    if (inTheWay == QLatin1String("file")) {
        QFile old(output);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(output).constData(), 0600) == 0);
    } else if (!inTheWay.isEmpty()) {
        linked = inTheWay.startsWith(u'/') ? inTheWay : photos.out(inTheWay);
        if (!inTheWay.startsWith(u'/')) {
            QFile target(linked);
            QVERIFY(target.open(QIODevice::WriteOnly));
            target.write("linked");
            target.close();
            QVERIFY(::chmod(QFile::encodeName(linked).constData(), inTheWay == QLatin1String("open.bin") ? 0666 : 0600) == 0);
        }
        QVERIFY(QFile::link(linked, output));
    }
    const QList<CExportPhoto> list{photos.addPhoto(QStringLiteral("a.png"))};
    CExportJob::Settings settings = photos.settings(CExportFormats::Png);
    settings.overwriteExisting = true;
    const mode_t before = ::umask(mode_t(umask));
    const CExportJob::Result result = CExportJob(settings).run(list);
    ::umask(before);

    QCOMPARE(result.writtenFiles, QStringList{output});
    struct stat written {};
    QVERIFY(::lstat(QFile::encodeName(output).constData(), &written) == 0);
    QVERIFY(S_ISREG(written.st_mode));
    QCOMPARE(QString::number(written.st_mode & 07777, 8), QString::number(mode, 8));
    QCOMPARE(QImage(output).size(), QSize(64, 48));
    if (!linked.isEmpty() && !inTheWay.startsWith(u'/'))
        QCOMPARE(readAll(linked), QByteArray("linked"));
}

// Stopping while several workers are busy: no further photo starts, and what is in the folder afterwards
// is only whole, listed files.
void TestExportJob::stoppingDropsUnfinishedPhotosWhole()
{
    ExportFixture photos;
    QList<CExportPhoto> list;
    for (int i = 0; i < 16; ++i)
        list << photos.addPhoto(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')), noisyImage(400, 300));
    CExportJob::Settings settings = photos.settings();
    settings.workers = 3;
    CExportJob job(settings);
    int reported = 0;
    job.setProgress([&](int, int) {
        ++reported;
        return false;
    });
    const CExportJob::Result result = job.run(list);

    QVERIFY(result.stopped);
    QCOMPARE(reported, 1);
    QVERIFY(!result.writtenFiles.isEmpty());
    QVERIFY2(result.writtenFiles.size() <= settings.workers, qPrintable(result.writtenFiles.join(u' ')));
    QStringList names;
    for (const QString &path : result.writtenFiles) {
        names << QFileInfo(path).fileName();
        QCOMPARE(QImage(path).size(), QSize(400, 300));
    }
    names.sort();
    QCOMPARE(ExportFixture::entries(photos.outFolder()), names);
}

// Stopped while every worker waits for an exiv2 that hangs: the runs are ended at once instead of at their
// time-out, their staged files go, and nothing of those photos reaches the folder.
void TestExportJob::stopEndsExiv2RunsInFlight()
{
    // What the EXIF writer gives each exiv2 run; the stop must come long before it.
    constexpr int Exiv2TimeOutMs = 30000;
    ExportFixture photos;
    QList<CExportPhoto> list;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        list << photos.addTagged(QString::fromLatin1(name));
    CExportJob::Settings settings = photos.settings();
    settings.preserveExif = true;
    settings.workers = 2;
    const Exiv2StandIn standIn(QStringLiteral("echo $$ > \"$NOTES/hanging-$$\"\nexec sleep 600\n"));
    const QDir notes(standIn.notesFolder());
    CExportJob job(settings);
    QElapsedTimer sinceStop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Both workers are in an exiv2 run.
        if (!sinceStop.isValid() && notes.entryList({QStringLiteral("hanging-*")}, QDir::Files).size() == 2) {
            sinceStop.start();
            job.requestStop();
        }
    });
    watch.start(10);
    const CExportJob::Result result = job.run(list);
    const qint64 tookMs = sinceStop.elapsed();

    QVERIFY(sinceStop.isValid());
    QVERIFY2(tookMs < Exiv2TimeOutMs / 3, qPrintable(QString::number(tookMs)));
    QVERIFY(result.stopped);
    QCOMPARE(result.writtenFiles, QStringList());
    QCOMPARE(ExportFixture::entries(photos.outFolder()), QStringList());
    for (const QString &name : ExportFixture::entries(CWorkingFiles::workingDirPath()))
        QVERIFY2(!CExportStaging::isStagedName(name), qPrintable(name));
    // No exiv2 is left running on a file.
    for (const QString &note : notes.entryList({QStringLiteral("hanging-*")}, QDir::Files)) {
        const pid_t pid = note.mid(int(qstrlen("hanging-"))).toInt();
        QVERIFY2(::kill(pid, 0) != 0, qPrintable(note));
    }
    for (const CExportPhoto &photo : list)
        QVERIFY(photo.record->getProcessedFilePath().isEmpty());
}

void TestExportJob::damagedExifStepNeverPlacesAFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("exiv2");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QStringList>("said");
    // Killed in the middle of rewriting the file, as a time-out or the system would stop it.
    const QString cutOff = QStringLiteral("\"$REAL_EXIV2\" \"$@\"\n"
                                          "truncate -s $(( $(stat -c %s \"$FILE\") / 2 )) \"$FILE\"\n"
                                          "echo 'exiv2: writing the file' >&2\n"
                                          "kill -KILL $$\n");
    // Ends as if all went well, but the disk took only part of the file.
    const QString silentlyShort = QStringLiteral("\"$REAL_EXIV2\" \"$@\"\n"
                                                 "truncate -s $(( $(stat -c %s \"$FILE\") - 100 )) \"$FILE\"\n");
    // Refuses with a message of several lines and leaves the file as it was.
    const QString refuses = QStringLiteral("echo 'Warning: Directory Photo has an unexpected next IFD.' >&2\n"
                                           "echo \"Error: $FILE: file too large\" >&2\n"
                                           "exit 1\n");
    // Every line begins with the photo and its output name; exiv2 speaks of the staged file, which the user
    // knows by the output name only.
    const auto killed = [](const QString &output) {
        return QStringList{QStringLiteral("photo.jpg \u2192 %1: not exported").arg(output),
                           QStringLiteral("stopped unexpectedly"), QStringLiteral("exiv2: writing the file")};
    };
    QTest::newRow("cut off, jpeg") << int(CExportFormats::Jpeg) << "photo.jpg" << cutOff << false << killed("photo.jpg");
    QTest::newRow("cut off, png") << int(CExportFormats::Png) << "photo.png" << cutOff << false << killed("photo.png");
    QTest::newRow("cut off, tiff") << int(CExportFormats::Tiff) << "photo.tiff" << cutOff << false << killed("photo.tiff");
    QTest::newRow("short file, no complaint")
        << int(CExportFormats::Jpeg) << "photo.jpg" << silentlyShort << false
        << QStringList{QStringLiteral("photo.jpg \u2192 photo.jpg: the written file does not read back whole")};
    QTest::newRow("refused, file whole") << int(CExportFormats::Png) << "photo.png" << refuses << true
                                         << QStringList{QStringLiteral("photo.jpg \u2192 photo.png: "),
                                                        QStringLiteral("Warning: Directory Photo has an unexpected next IFD."),
                                                        QStringLiteral("Error: photo.png: file too large"),
                                                        QStringLiteral("exported without its EXIF data.")};
}

// The file exiv2 works on is checked before it is put in place: a damaged one never becomes an export, and
// the user reads what exiv2 said.
void TestExportJob::damagedExifStepNeverPlacesAFile()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QFETCH(QString, exiv2);
    QFETCH(bool, placed);
    QFETCH(QStringList, said);
    ExportFixture photos;
    const CExportPhoto photo = photos.addTagged(QStringLiteral("photo.jpg"));
    const QByteArray source = readAll(photo.sourcePath);
    // An older export of the same name stays untouched when the new one fails.
    QFile old(photos.out(fileName));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older export");
    old.close();
    CExportJob::Settings settings = photos.settings(format);
    settings.preserveExif = true;
    settings.overwriteExisting = true;
    CExportJob::Result result;
    {
        const Exiv2StandIn standIn(Exiv2StandIn::onlyOnTheExportedFile(exiv2));
        result = CExportJob(settings).run({photo});
    }

    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems[0].startsWith(said[0]), qPrintable(result.problems[0]));
    for (const QString &part : said)
        QVERIFY2(result.problems[0].contains(part), qPrintable(result.problems[0]));
    QVERIFY2(!result.problems[0].contains(CWorkingFiles::workingDirPath()) && !result.problems[0].contains(QStringLiteral("export-"))
                 && !result.problems[0].contains(QStringLiteral(".pelicanstone-")),
             qPrintable(result.problems[0]));
    QCOMPARE(ExportFixture::entries(photos.outFolder()), QStringList{fileName});
    if (placed) {
        QCOMPARE(result.writtenFiles, QStringList{photos.out(fileName)});
        QImageReader reader(photos.out(fileName));
        QCOMPARE(reader.read().size(), QSize(64, 48));
    } else {
        QCOMPARE(result.writtenFiles, QStringList());
        QCOMPARE(readAll(photos.out(fileName)), QByteArray("older export"));
        QVERIFY(photo.record->getProcessedFilePath().isEmpty());
    }
    // Nothing staged is left anywhere, and the photo itself is never touched.
    for (const QString &name : ExportFixture::entries(CWorkingFiles::workingDirPath()))
        QVERIFY2(!CExportStaging::isStagedName(name), qPrintable(name));
    QCOMPARE(readAll(photo.sourcePath), source);
}

// exiv2 ends well after a write the file size limit (as a full disk) cut short: the user reads why.
void TestExportJob::exifStepPastTheSizeLimitIsNamed()
{
    ExportFixture photos;
    const CExportPhoto photo = photos.addTagged(QStringLiteral("photo.jpg"));
    CExportJob::Settings settings = photos.settings();
    QCOMPARE(CExportJob(settings).run({photo}).problems, QStringList());
    const qint64 pictureBytes = QFileInfo(photos.out(QStringLiteral("photo.jpg"))).size();
    QVERIFY(QFile::remove(photos.out(QStringLiteral("photo.jpg"))));

    settings.preserveExif = true;
    CExportJob::Result result;
    {
        // The picture fits; the EXIF data exiv2 adds does not.
        FileSizeLimit limit(pictureBytes + 16);
        result = CExportJob(settings).run({photo});
    }
    QCOMPARE(result.problems,
             QStringList{QStringLiteral("photo.jpg \u2192 photo.jpg: the file could not be written completely (File too large)")});
    QCOMPARE(result.writtenFiles, QStringList());
    QCOMPARE(ExportFixture::entries(photos.outFolder()), QStringList());
    for (const QString &name : ExportFixture::entries(CWorkingFiles::workingDirPath()))
        QVERIFY2(!CExportStaging::isStagedName(name), qPrintable(name));
}

void TestExportJob::longNamesFitTheDisk_data()
{
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QStringList>("expected");
    const QString longest = QString(251, u'a') + QStringLiteral(".jpg");
    QTest::newRow("255 bytes, the longest a disk takes") << longest << QString() << QStringList{longest};
    QTest::newRow("255 bytes, twice: the number stays")
        << longest << longest << QStringList{longest, QString(247, u'a') + QStringLiteral(" (2).jpg")};
    // Read from a project file: never through the rename editor's cleaning and cutting.
    QTest::newRow("too long from a project file")
        << QStringLiteral("beach.png") << QString(300, u'b') + QStringLiteral(".png") << QStringList{QString(251, u'b') + QStringLiteral(".jpg")};
    QTest::newRow("two-byte letters are not split")
        << QStringLiteral("beach.png") << QString(200, QChar(0xe9)) << QStringList{QString(125, QChar(0xe9)) + QStringLiteral(".jpg")};
    QTest::newRow("control and direction characters from a project file")
        << QStringLiteral("beach.png") << QStringLiteral("tr\u202eip\u0007.png") << QStringList{QStringLiteral("trip.jpg")};
}

// Every name a disk allows can be exported, and no name the export makes is longer.
void TestExportJob::longNamesFitTheDisk()
{
    QFETCH(QString, sourceName);
    QFETCH(QString, renamed);
    QFETCH(QStringList, expected);
    ExportFixture photos;
    QList<CExportPhoto> list{photos.addPhoto(sourceName)};
    if (expected.size() > 1)
        list << photos.addPhoto(QStringLiteral("second.png"));
    if (!renamed.isEmpty()) {
        CImageRenameInfo *rename = list.last().record->getRenameInfo();
        rename->setRenamedFileName(renamed);
        rename->setRenameApplied(true);
    }
    CExportJob::Settings settings = photos.settings();
    settings.preserveExif = true;
    const CExportJob::Result result = CExportJob(settings).run(list);

    QCOMPARE(result.problems, QStringList());
    QStringList written;
    for (const QString &path : result.writtenFiles) {
        written << QFileInfo(path).fileName();
        QVERIFY(QFileInfo(path).fileName().toUtf8().size() <= 255);
        QCOMPARE(QImage(path).size(), QSize(64, 48));
    }
    QCOMPARE(written, expected);
}

// The largest photo starts first, so it does not run alone at the end; the written list keeps photo order.
void TestExportJob::largestPhotosStartFirst()
{
    ExportFixture photos;
    const QList<CExportPhoto> list{photos.addPhoto(QStringLiteral("small.png"), markerImage(20, 10)),
                                   photos.addPhoto(QStringLiteral("large.png"), markerImage(200, 100)),
                                   photos.addPhoto(QStringLiteral("middle.png"), markerImage(80, 40))};
    CExportJob::Settings settings = photos.settings(CExportFormats::Png);
    settings.workers = 1;
    CExportJob job(settings);
    QStringList finishedOrder;
    job.setProgress([&](int, int) {
        for (const CExportPhoto &photo : list) {
            const QString path = photo.record->getProcessedFilePath();
            if (!path.isEmpty() && !finishedOrder.contains(path))
                finishedOrder << path;
        }
        return true;
    });
    // The photo named as in work follows the same order, and no name stays once all are done.
    QStringList named;
    job.setInWork([&](const QString &photoName) { named << photoName; });
    const CExportJob::Result result = job.run(list);

    QCOMPARE(named, (QStringList{"large.png", "middle.png", "small.png", QString()}));
    QCOMPARE(finishedOrder, (QStringList{photos.out("large.png"), photos.out("middle.png"), photos.out("small.png")}));
    QCOMPARE(result.writtenFiles, (QStringList{photos.out("small.png"), photos.out("large.png"), photos.out("middle.png")}));
}

QTEST_MAIN(TestExportJob)
#include "tst_export_job.moc"
