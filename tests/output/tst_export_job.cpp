// The export of photos into a folder without the dialog: rendering with edits, naming, overwrite answers,
// and what happens with photos that cannot be exported.
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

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

    CExportJob::Settings settings(int format = CExportFormats::Jpeg) const
    {
        CExportJob::Settings settings;
        settings.folder = outFolder();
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

} // namespace

class TestExportJob : public QObject
{
    Q_OBJECT
private slots:
    void formatsCarryTheEdits_data();
    void formatsCarryTheEdits();
    void outputNames_data();
    void outputNames();
    void overwriteAnswers_data();
    void overwriteAnswers();
    void photosWithTheSameNameBothArrive();
    void unexportablePhotosAreReportedAndLeaveNoFiles();
    void progressCanStopTheExport();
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

// Two libraries may hold files of the same name; the second export must not replace the first.
void TestExportJob::photosWithTheSameNameBothArrive()
{
    ExportFixture fixture;
    const CExportPhoto first = fixture.addPhoto(QStringLiteral("one/photo.png"), flatImage(20, 10, Qt::red));
    const CExportPhoto second = fixture.addPhoto(QStringLiteral("two/photo.png"), flatImage(20, 10, Qt::blue));

    CExportJob job(fixture.settings(CExportFormats::Png));
    int questions = 0;
    job.setOverwriteQuestion([&](const QString &) {
        ++questions;
        return CExportJob::Overwrite;
    });
    const CExportJob::Result result = job.run({first, second});

    QCOMPARE(questions, 0);
    QCOMPARE(result.writtenFiles, (QStringList{fixture.out("photo.png"), fixture.out("photo (2).png")}));
    QCOMPARE(QColor(QImage(fixture.out("photo.png")).pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(QImage(fixture.out("photo (2).png")).pixel(5, 5)), QColor(Qt::blue));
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
    QVERIFY2(result.problems[1].startsWith(QStringLiteral("damaged.jpg: ")), qPrintable(result.problems[1]));
    QVERIFY2(result.problems[2].startsWith(QStringLiteral("blocked.jpg: ")), qPrintable(result.problems[2]));
    QCOMPARE(QDir(fixture.outFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fine.jpg")});
    for (const CExportPhoto &photo : {missing, damaged, blocked})
        QVERIFY(photo.record->getProcessedFilePath().isEmpty());
}

void TestExportJob::progressCanStopTheExport()
{
    ExportFixture fixture;
    const QList<CExportPhoto> photos{fixture.addPhoto(QStringLiteral("a.png")), fixture.addPhoto(QStringLiteral("b.png")),
                                     fixture.addPhoto(QStringLiteral("c.png"))};
    CExportJob job(fixture.settings());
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

QTEST_GUILESS_MAIN(TestExportJob)
#include "tst_export_job.moc"
