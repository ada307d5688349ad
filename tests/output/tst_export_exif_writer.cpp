// The EXIF tags added to exported files by the real exiv2: codes, exact fractions, the argument list, what a
// JPEG, PNG and TIFF file holds afterwards, the photo's own metadata carried along, hostile texts, and an
// exiv2 that is missing or fails.
#include "ExifFixtures.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "output/core/CExportExifWriter.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <QTest>

#include <cmath>
#include <limits>

using namespace TestFixtures;

namespace {

// Fills a record with display texts rather than raw EXIF values, so the writer has to parse each
// of them. Some values tell similar sources apart in the checks: the two dates differ, and 6000 x
// 4000 matches no exported size. The exposure bias sits in the exposure program field, and "-1/3
// EV" there is expected back as Exif.Photo.ExposureBiasValue.
void fillCameraValues(CImageInfo &info)
{
    info.setFileName(QStringLiteral("IMG_0042.JPG"));
    info.setMake(QStringLiteral("Pelican"));
    info.setCameraModel(QStringLiteral("Heron 5"));
    info.setExposureTime(QStringLiteral("1/250 s"));
    info.setExposureProgram(QStringLiteral("-1/3 EV"));
    info.setFlash(QStringLiteral("Yes, compulsory"));
    info.setFNumber(QStringLiteral("F22"));
    info.setFocalLength(QStringLiteral("101.0 mm"));
    info.setIsoSpeed(QStringLiteral("400"));
    info.setImageDescription(QStringLiteral("Harbour at dawn"));
    info.setMeteringMode(QStringLiteral("Spot"));
    info.setExifResolutionX(QStringLiteral("6000 x 4000"));
    info.setExifResolutionY(QStringLiteral("6000 x 4000"));
    info.setDateTimeOriginal(QStringLiteral("2021:03:04 05:06:07"));
    info.setDateTime(QStringLiteral("2022:11:12 13:14:15"));
}

} // namespace

// Qt Test runs the private slots one after another in one process, and a slot with a _data partner
// runs once for each row. The slots work on real files and, apart from the pure conversion tests,
// start the installed exiv2, so they can't pass without it.
class TestExportExifWriter : public QObject
{
    Q_OBJECT

private slots:
    void flashCodes_data();
    void flashCodes();
    void meteringCodes_data();
    void meteringCodes();
    void rationals_data();
    void rationals();
    void argumentListEndsWithTheFileAfterDoubleDash();
    void emptyRecordAddsNothing();
    void writtenTagsReadBack_data();
    void writtenTagsReadBack();
    void cameraMetadataIsCarried_data();
    void cameraMetadataIsCarried();
    void sourceWithoutMetadataStillGetsTheRecordValues();
    void hostileTextsArriveLiterally();
    void workersWriteSideBySide();
    void missingExiv2IsReportedWithThePhotoName();
    void failingExiv2IsReportedWithThePhotoName();

private:
    // Shared by all slots and removed with the test object. Nothing clears it between slots or
    // rows, so each test needs file names of its own; the row-driven ones build the suffix into
    // the name.
    QTemporaryDir m_dir;
};

// The codes are the bit sums EXIF defines for the flash tag. "Yes, compulsory" is 1 for fired plus
// 8 for compulsory mode, giving 9. The red-eye row is 64 + 24 for auto + 6 for return light
// detected + 1 for fired, giving 95.
void TestExportExifWriter::flashCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("no flash") << "No flash" << 0;
    QTest::newRow("fired") << "Fired" << 1;
    QTest::newRow("compulsory") << "Yes, compulsory" << 9;
    QTest::newRow("no, did not fire") << "No, did not fire, return not detected" << 20;
    QTest::newRow("no flash function") << "No flash function" << 32;
    // Two wordings of the same state share one code, so the mapping from text to code can't be
    // reversed.
    QTest::newRow("no, no flash function") << "No, no flash function" << 32;
    QTest::newRow("red-eye auto detected") << "Yes, auto, red-eye reduction, return light detected" << 95;
    // The match is on exact case. The miss yields -1 and not 0, because 0 is a real code meaning
    // the flash did not fire.
    QTest::newRow("case differs") << "fired" << -1;
    QTest::newRow("unknown") << "Sometimes" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestExportExifWriter::flashCodes()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(CExportExifWriter::flashCode(text), code);
}

// Unlike the flash codes, an unrecognised text has a valid result here: 255 is EXIF's own value
// for "other", so no -1 is needed.
void TestExportExifWriter::meteringCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // This text contains the word "Average" yet must give 2, not 1, so the whole text has to be
    // compared and not just a part of it.
    QTest::newRow("centre weighted") << "CenterWeightedAverage" << 2;
    QTest::newRow("average") << "Average" << 1;
    QTest::newRow("spot") << "Spot" << 3;
    QTest::newRow("multispot") << "Multispot" << 4;
    QTest::newRow("multi-segment") << "Multi-segment" << 5;
    QTest::newRow("partial") << "Partial" << 6;
    QTest::newRow("lower case words") << "Center weighted average" << 255;
    QTest::newRow("unknown") << "Other" << 255;
}

void TestExportExifWriter::meteringCodes()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(CExportExifWriter::meteringCode(text), code);
}

// EXIF stores these values as a pair of 32-bit integers. Each row expects the fraction in lowest
// terms, for example 5.6 as 28/5 and not 56/10. An empty text means that the value has no usable
// fraction.
void TestExportExifWriter::rationals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("f/22") << 22.0 << "22/1";
    QTest::newRow("f/5.6") << 5.6 << "28/5";
    // Widened to double, 5.6f is about 5.5999999, not 5.6. The conversion therefore has to accept
    // a near fraction; an exact search would end in a long one instead of 28/5.
    QTest::newRow("f/5.6 as a float") << double(5.6f) << "28/5";
    QTest::newRow("f/1.4") << 1.4 << "7/5";
    QTest::newRow("101 mm") << 101.0 << "101/1";
    QTest::newRow("600 mm") << 600.0 << "600/1";
    QTest::newRow("5.8 mm") << 5.8 << "29/5";
    QTest::newRow("1/250 s") << 1.0 / 250 << "1/250";
    QTest::newRow("1/3") << 1.0 / 3 << "1/3";
    // The sign belongs to the numerator, as exposure bias values need it.
    QTest::newRow("minus 2/3") << -2.0 / 3 << "-2/3";
    QTest::newRow("one") << 1.0 << "1/1";
    // Zero is a proper fraction at this level. Leaving out a zero aperture or exposure time is
    // decided when the argument list is built, as emptyRecordAddsNothing shows.
    QTest::newRow("zero") << 0.0 << "0/1";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
    // 1e12 is beyond a 32-bit numerator, whose signed limit is about 2.1e9, so it must give no
    // text instead of an overflowed one.
    QTest::newRow("too large") << 1e12 << "";
}

void TestExportExifWriter::rationals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CExportExifWriter::rationalText(value), text);
}

void TestExportExifWriter::argumentListEndsWithTheFileAfterDoubleDash()
{
    CImageInfo info;
    fillCameraValues(info);
    // The leading dash is the point: without the "--" before it, exiv2 would read this name as
    // options.
    const QString file = QStringLiteral("-name with blanks.jpg");
    const QStringList arguments = CExportExifWriter::arguments(info, QSize(2048, 1365), file);
    QCOMPARE(arguments.mid(arguments.size() - 2), QStringList({QStringLiteral("--"), file}));
    // Every other argument is an option and its modification, never the file and never a maker-note tag.
    const QStringList options = arguments.mid(0, arguments.size() - 2);
    // Options come in pairs of "-M" and one modification command, which is why the loop below
    // steps by two. An odd count would shift the pairs and leave at(i + 1) out of range on the
    // last round.
    QCOMPARE(options.size() % 2, 0);
    for (int i = 0; i < options.size(); i += 2) {
        QCOMPARE(options.at(i), QStringLiteral("-M"));
        // "set" replaces a tag that is already there, where "add" could leave a second copy. The
        // two allowed prefixes also keep the writer out of every other tag group.
        QVERIFY2(options.at(i + 1).startsWith(QLatin1String("set Exif.Image.")) ||
                     options.at(i + 1).startsWith(QLatin1String("set Exif.Photo.")),
                 qPrintable(options.at(i + 1)));
    }
}

void TestExportExifWriter::emptyRecordAddsNothing()
{
    CImageInfo info;
    // A default QSize is invalid, so no pixel dimensions are written either. What remains is the
    // bare minimum of "--" and the file name.
    QCOMPARE(CExportExifWriter::arguments(info, QSize(), QStringLiteral("a.jpg")),
             QStringList({QStringLiteral("--"), QStringLiteral("a.jpg")}));
    // Texts that hold no usable value are left out, not written as 0 or 1/1.
    info.setFNumber(QStringLiteral("0 EV"));
    info.setExposureTime(QStringLiteral("0 s"));
    info.setFocalLength(QStringLiteral("unknown"));
    info.setIsoSpeed(QStringLiteral("n/a"));
    info.setFlash(QStringLiteral("Unknown"));
    info.setDateTime(QStringLiteral("yesterday"));
    info.setMake(QStringLiteral("   "));
    // A size of 2 means that only "--" and the file are left, so none of the texts above produced
    // an option. The blank make shows that spaces alone count as empty.
    QCOMPARE(CExportExifWriter::arguments(info, QSize(), QStringLiteral("a.jpg")).size(), 2);

    // A file with nothing to add is left as it is and counts as done.
    const QString path = m_dir.filePath(QStringLiteral("untouched.jpg"));
    writeImage(markerImage(64, 48), path);
    // The bytes are compared, not the tags, because even a rewrite that adds nothing could change
    // the file.
    const QByteArray before = fileBytes(path);
    const CExifWriteResult result = CExportExifWriter::write(path, info, QSize());
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(fileBytes(path), before);
}

void TestExportExifWriter::writtenTagsReadBack_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("jpeg") << "jpg";
    QTest::newRow("png") << "png";
    QTest::newRow("tiff") << "tif";
}

void TestExportExifWriter::writtenTagsReadBack()
{
    QFETCH(QString, suffix);
    const QString path = m_dir.filePath(QStringLiteral("exported.") + suffix);
    writeImage(markerImage(96, 64), path);
    CImageInfo info;
    fillCameraValues(info);
    info.setFlash(QString()); // left out, not written as some code

    // The size passed here is that of the picture just written, and it differs on purpose from the
    // 6000 x 4000 in the record.
    const CExifWriteResult result = CExportExifWriter::write(path, info, QSize(96, 64));
    QVERIFY2(result.ok, qPrintable(result.message));

    const QMap<QString, QString> raw = ExifFixtures::readTags(path);
    QCOMPARE(raw.value(QStringLiteral("Exif.Image.Make")), QStringLiteral("Pelican"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Image.Model")), QStringLiteral("Heron 5"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.ExposureTime")), QStringLiteral("1/250"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.ExposureBiasValue")), QStringLiteral("-1/3"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.FNumber")), QStringLiteral("22/1"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.FocalLength")), QStringLiteral("101/1"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.ISOSpeedRatings")), QStringLiteral("400"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.MeteringMode")), QStringLiteral("3"));
    // Written once, in the character set its text needs.
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.UserComment")), QStringLiteral("charset=Ascii Harbour at dawn"));
    // The exported file's size, not the original's 6000 x 4000.
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("96"));
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.PixelYDimension")), QStringLiteral("64"));
    // The record's date and time is the capture time; when the file was changed is not the record's to say.
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.DateTimeOriginal")), QStringLiteral("2022:11:12 13:14:15"));
    // The record holds two dates: 2021 as the original date and 2022 as the date and time. The
    // 2022 one ends up in DateTimeOriginal, and Exif.Image.DateTime must stay absent.
    QVERIFY(!raw.contains(QStringLiteral("Exif.Image.DateTime")));
    QVERIFY(!raw.contains(QStringLiteral("Exif.Photo.Flash")));

    // The second reading asks exiv2 for its interpreted values, so 22/1 comes back as F22. This
    // shows that the stored numbers mean what the record's texts said, not just that they were
    // stored.
    const QMap<QString, QString> shown = ExifFixtures::readTags(path, QStringLiteral("-Pkt"));
    QCOMPARE(shown.value(QStringLiteral("Exif.Photo.FNumber")), QStringLiteral("F22"));
    QCOMPARE(shown.value(QStringLiteral("Exif.Photo.FocalLength")), QStringLiteral("101.0 mm"));
    QCOMPARE(shown.value(QStringLiteral("Exif.Photo.MeteringMode")), QStringLiteral("Spot"));
    // The picture itself is still whole.
    QCOMPARE(cornerSignature(QImage(path)), QStringLiteral("rgby"));

    // A flash that is known is written with its EXIF code.
    info.setFlash(QStringLiteral("Yes, compulsory"));
    // This second write goes to a file that already holds tags, so it also covers adding a tag to
    // existing metadata.
    QVERIFY(CExportExifWriter::write(path, info, QSize(96, 64)).ok);
    QCOMPARE(ExifFixtures::readTags(path).value(QStringLiteral("Exif.Photo.Flash")), QStringLiteral("9"));
}

void TestExportExifWriter::cameraMetadataIsCarried_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("jpeg") << "jpg";
    QTest::newRow("png") << "png";
    QTest::newRow("tiff") << "tif";
}

// The source is a JPEG in every row and only the exported format changes, so the metadata also has
// to cross from one container to another.
void TestExportExifWriter::cameraMetadataIsCarried()
{
    // The exported picture is already upright and has the profile the render gave it; the writer brings
    // the photo's metadata along as it is, and the record's values only fill the tags the photo lacks.
    QFETCH(QString, suffix);
    const QString source = m_dir.filePath(QStringLiteral("camera-%1.jpg").arg(suffix));
    // The source is given Adobe RGB and the exported image sRGB. With equal profiles, the check at
    // the end couldn't tell whether the source's profile had been carried over by mistake.
    ExifFixtures::writeCameraPhoto(source, 6, QColorSpace(QColorSpace::AdobeRgb));
    const QString path = m_dir.filePath(QStringLiteral("carried.") + suffix);
    QImage exported = markerImage(96, 64);
    exported.setColorSpace(QColorSpace(QColorSpace::SRgb));
    writeImage(exported, path);
    CImageInfo info;
    fillCameraValues(info);
    info.setFilePath(source);

    // This test enters through the export's own entry point, not the writer. Neither source nor
    // size is passed: the source path comes from the record, so setFilePath must come first, and
    // 96 x 64 is still expected in the tags.
    const CExifWriteResult result = CExportImages::startExifWriter(&info, path);
    QVERIFY2(result.ok, qPrintable(result.message));

    const QMap<QString, QString> tags = ExifFixtures::readTags(path);
    for (const char *key : {"Exif.Image.Artist", "Exif.Image.Copyright", "Exif.Image.Rating", "Exif.Photo.LensModel",
                            "Exif.Photo.BodySerialNumber", "Exif.GPSInfo.GPSLatitude", "Xmp.dc.subject", "Xmp.xmp.Label",
                            "Iptc.Application2.Keywords"})
        QCOMPARE(tags.value(QLatin1String(key)), ExifFixtures::cameraTags().value(QLatin1String(key)));
    // The photo's own values stay, whatever the record holds; the record's fill what the photo has not.
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.FNumber")), QStringLiteral("14/5"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.UserComment")), QStringLiteral("charset=Ascii Harbour at dawn"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.ExposureBiasValue")), QStringLiteral("-1/3"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.MeteringMode")), QStringLiteral("3"));
    // Orientation 1 means that the pixels are shown as stored. Since the exported picture is
    // already upright, any other value would make viewers turn it again.
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Orientation")), QStringLiteral("1"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("96"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelYDimension")), QStringLiteral("64"));
    // The exported file keeps its own pixels and profile.
    const QImage written(path);
    QCOMPARE(cornerSignature(written), QStringLiteral("rgby"));
    QCOMPARE(written.colorSpace(), QColorSpace(QColorSpace::SRgb));
}

void TestExportExifWriter::sourceWithoutMetadataStillGetsTheRecordValues()
{
    // exiv2 holds no metadata for a GIF: there is nothing to carry, and the record's values are written all
    // the same.
    const QString source = m_dir.filePath(QStringLiteral("pixel.gif"));
    QFile gif(source);
    QVERIFY(gif.open(QIODevice::WriteOnly));
    gif.write(QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b"));
    // Closing flushes the bytes to disk before exiv2, a separate process, opens the file.
    gif.close();
    const QString path = m_dir.filePath(QStringLiteral("from-gif.jpg"));
    writeImage(markerImage(64, 48), path);
    CImageInfo info;
    fillCameraValues(info);
    // The exported file comes first and the source second; swapping the two paths would still
    // compile.
    const CExifWriteResult result = CExportExifWriter::writeCarrying(path, source, info, QSize(64, 48));
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(ExifFixtures::readTags(path).value(QStringLiteral("Exif.Image.Make")), QStringLiteral("Pelican"));
}

void TestExportExifWriter::hostileTextsArriveLiterally()
{
    // A name that looks like an option and holds quotes and blanks.
    const QString path = m_dir.filePath(QStringLiteral("-o \"odd\" name.jpg"));
    writeImage(markerImage(64, 48), path);
    CImageInfo info;
    // exiv2 reads backslash escapes: a Windows path, an escape and a backslash before the closing quote.
    const QString make = QStringLiteral("He said \"hi\"; rm -rf ~ `x` $(y) C:\\new\\u0041 \\\\ end\\");
    const QString model = QStringLiteral("\"Heron\"\nsecond line");
    // The text starts with the prefix exiv2 itself uses to choose a comment's character set, holds
    // what looks like a further command, and has a double and a trailing blank that trimming would
    // lose.
    const QString description = QStringLiteral("charset=Ascii -M add Exif.Image.Artist Ascii Mallory  Grüße, Åsa ");
    info.setMake(make);
    info.setCameraModel(model);
    info.setImageDescription(description);
    const CExifWriteResult result = CExportExifWriter::write(path, info, QSize(64, 48));
    QVERIFY2(result.ok, qPrintable(result.message));

    const QMap<QString, QString> raw = ExifFixtures::readTags(path);
    QCOMPARE(raw.value(QStringLiteral("Exif.Image.Make")), make);
    QCOMPARE(raw.value(QStringLiteral("Exif.Image.Model")), model);
    // The umlauts don't fit into ASCII, so the real character set is Unicode. The text's own
    // "charset=Ascii" has to survive behind it as plain words.
    QCOMPARE(raw.value(QStringLiteral("Exif.Photo.UserComment")), QStringLiteral("charset=Unicode ") + description);
    // An Artist tag would mean that the command inside the description had been carried out.
    QVERIFY(!raw.contains(QStringLiteral("Exif.Image.Artist")));
}

void TestExportExifWriter::workersWriteSideBySide()
{
    // The export runs one writer per worker thread, each blocking on its own exiv2.
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << m_dir.filePath(QStringLiteral("worker-%1.jpg").arg(i));
        writeImage(markerImage(64, 48), paths.last());
    }
    // Each call builds its own record and writes its own file, so the workers share no data of the
    // test. blockingMapped returns the results in the order of the input, which lets the loop
    // below pair results and paths by index.
    const QList<CExifWriteResult> results = QtConcurrent::blockingMapped(paths, [](const QString &path) {
        CImageInfo info;
        fillCameraValues(info);
        // The model is made unique for each file, for example "worker-3", so tags that landed in
        // the wrong file would show up.
        info.setCameraModel(QFileInfo(path).baseName());
        return CExportExifWriter::write(path, info, QSize(64, 48));
    });
    for (int i = 0; i < paths.size(); ++i) {
        QVERIFY2(results.at(i).ok, qPrintable(results.at(i).message));
        QCOMPARE(ExifFixtures::readTags(paths.at(i)).value(QStringLiteral("Exif.Image.Model")),
                 QFileInfo(paths.at(i)).baseName());
    }
}

void TestExportExifWriter::missingExiv2IsReportedWithThePhotoName()
{
    const QString path = m_dir.filePath(QStringLiteral("no-tool.jpg"));
    writeImage(markerImage(64, 48), path);
    const QByteArray before = fileBytes(path);
    CImageInfo info;
    fillCameraValues(info);

    QTemporaryDir emptyBin;
    const QByteArray savedPath = qgetenv("PATH");
    // PATH now names only an empty directory, so the lookup of exiv2 fails even where it is
    // installed. The setting applies to the whole process.
    qputenv("PATH", emptyBin.path().toLocal8Bit());
    const CExifWriteResult result = CExportExifWriter::write(path, info, QSize(64, 48));
    // PATH is restored before the first check, because a failing QVERIFY leaves the function at
    // once and the later tests would then run without exiv2.
    qputenv("PATH", savedPath);

    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QLatin1String("IMG_0042.JPG")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QLatin1String("exiv2 program was not found")), qPrintable(result.message));
    // A failed write must leave the exported picture byte for byte as it was, so that the export
    // is still usable without its tags.
    QCOMPARE(fileBytes(path), before);
}

void TestExportExifWriter::failingExiv2IsReportedWithThePhotoName()
{
    CImageInfo info;
    fillCameraValues(info);

    // Not a picture exiv2 can write into.
    const QString damaged = m_dir.filePath(QStringLiteral("damaged.jpg"));
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no JPEG");
    file.close();
    CExifWriteResult result = CExportExifWriter::write(damaged, info, QSize(64, 48));
    QVERIFY(!result.ok);
    // The message names the photo from the record, IMG_0042.JPG, and not damaged.jpg, the file
    // being written.
    QVERIFY2(result.message.startsWith(QLatin1String("The EXIF data of IMG_0042.JPG was not written")),
             qPrintable(result.message));

    // A file that vanished before its tags were added.
    result = CExportExifWriter::write(m_dir.filePath(QStringLiteral("gone.jpg")), info, QSize(64, 48));
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QLatin1String("IMG_0042.JPG")), qPrintable(result.message));
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class definition, for the slots to be found and linked.
QTEST_MAIN(TestExportExifWriter)
#include "tst_export_exif_writer.moc"
