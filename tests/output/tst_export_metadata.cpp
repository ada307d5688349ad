// What an export with "Preserve EXIF Data" carries over from a photo straight from a camera, through the real
// export job and the real exiv2: every tag, GPS, IPTC and XMP, the user comment once, the colour profile, the
// pixels upright with orientation 1; and photos whose metadata, profile or comment is bad, or an exiv2 that is
// missing or cut off, each reported alone while the rest of the batch is exported and the sources stay as
// they were. The reader's side: every record field filled from the real exiv2, and the rename tokens.
#include "ExifFixtures.h"
#include "Exiv2StandIn.h"
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "library/core/CExifReader.h"
#include "library/core/CPhotoFileFields.h"
#include "model/CImageInfo.h"
#include "output/core/CExportExifWriter.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "output/core/CRenameNameBuilder.h"
#include "workspace/core/CCropEdit.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace TestFixtures;

namespace {

// The records of photos as the program fills them: the file's own fields, then what the real reader read,
// all photos in one exiv2 run.
std::vector<std::unique_ptr<CImageInfo>> readRecords(const QStringList &paths)
{
    std::vector<std::unique_ptr<CImageInfo>> records;
    CExifReader reader(1);
    QSignalSpy spy(&reader, &CExifReader::exifRead);
    for (int i = 0; i < paths.size(); ++i) {
        records.push_back(std::make_unique<CImageInfo>());
        CPhotoFileFields::fill(paths.at(i), *records.back());
        reader.read(i, paths.at(i));
    }
    while (spy.size() < paths.size() && spy.wait(20000)) {
    }
    for (const QList<QVariant> &delivered : std::as_const(spy))
        delivered.at(1).value<CExifReadResult>().applyTo(*records.at(delivered.at(0).toULongLong()));
    return records;
}

std::unique_ptr<CImageInfo> readRecord(const QString &path)
{
    return std::move(readRecords({path}).front());
}

QImage readUpright(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

QColorSpace profileOf(const QString &path)
{
    return QImageReader(path).read().colorSpace();
}

// The one photo exported into folder with "Preserve EXIF Data" checked.
CExportJob::Result exportPhoto(CImageInfo *record, const QString &source, int format, const QString &folder)
{
    QDir().mkpath(folder);
    CExportJob::Settings settings;
    settings.folder = folder;
    settings.format = format;
    settings.preserveExif = true;
    CExportJob job(settings);
    return job.run({{record, source}});
}

// The photo's metadata carried into a new picture: exported with "Preserve EXIF Data" in the format, or, for
// format -1, the photo cropped in place to the left half of its 96 x 64. The file that holds the result.
QString carriedInto(CImageInfo *record, const QString &source, int format, const QString &folder)
{
    if (format < 0) {
        QString error;
        const CCropRequest request{QRect(0, 0, 96, 64), QRect(0, 0, 48, 64), 0, QRect()};
        const QSize cropped = CCropEdit::cropPhoto(record, source, request, &error);
        return cropped == QSize(48, 64) ? source : QStringLiteral("not cropped: ") + error;
    }
    const CExportJob::Result result = exportPhoto(record, source, format, folder);
    if (!result.problems.isEmpty() || result.writtenFiles.size() != 1)
        return QStringLiteral("not exported: ") + result.problems.join(QLatin1Char('\n'));
    return result.writtenFiles.first();
}

quint16 bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes.at(at)) << 8 | quint8(bytes.at(at + 1)));
}

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return quint32(bigEndian16(bytes, at)) << 16 | bigEndian16(bytes, at + 2);
}

// A JPEG's JFIF density as "unit x y" (unit 1: per inch), from its APP0 segment; empty without one.
QString jfifDensity(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    qsizetype at = 2;
    while (bytes.startsWith("\xff\xd8") && at + 4 <= bytes.size() && quint8(bytes.at(at)) == 0xff) {
        const int length = bigEndian16(bytes, at + 2);
        if (quint8(bytes.at(at + 1)) == 0xe0 && length >= 14 && at + 2 + length <= bytes.size()
            && bytes.mid(at + 4, 5) == QByteArray("JFIF", 5))
            return QStringLiteral("%1 %2 %3").arg(quint8(bytes.at(at + 11))).arg(bigEndian16(bytes, at + 12)).arg(bigEndian16(bytes, at + 14));
        at += 2 + length;
    }
    return {};
}

// A PNG's pHYs chunk as "x y unit" (unit 1: per metre); empty without one.
QString pngDensity(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    const qsizetype chunk = bytes.indexOf("pHYs");
    if (chunk < 4 || chunk + 13 > bytes.size())
        return {};
    return QStringLiteral("%1 %2 %3").arg(bigEndian32(bytes, chunk + 4)).arg(bigEndian32(bytes, chunk + 8)).arg(quint8(bytes.at(chunk + 12)));
}

// The texts a file holds beside exiv2's own blocks, in its order: a JPEG's comment segments, a PNG's text chunk
// keywords ("Raw profile type exif", "Description").
QStringList textSegments(const QString &path)
{
    const QByteArray bytes = fileBytes(path);
    QStringList texts;
    if (bytes.startsWith("\xff\xd8")) {
        qsizetype at = 2;
        while (at + 4 <= bytes.size() && quint8(bytes.at(at)) == 0xff && quint8(bytes.at(at + 1)) != 0xda) {
            const int length = bigEndian16(bytes, at + 2);
            // exiv2 ends a comment with a zero byte.
            if (quint8(bytes.at(at + 1)) == 0xfe)
                texts << QString::fromUtf8(bytes.mid(at + 4, length - 2)).remove(QChar(0));
            at += 2 + length;
        }
    } else if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        qsizetype at = 8;
        while (at + 12 <= bytes.size()) {
            const qsizetype length = bigEndian32(bytes, at);
            const QByteArray type = bytes.mid(at + 4, 4);
            if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
                const QByteArray data = bytes.mid(at + 8, length);
                texts << QString::fromLatin1(data.left(data.indexOf('\0')));
            }
            at += 12 + length;
        }
    }
    return texts;
}

// The record of the photo as the library reads it: among a dozen photos, in one exiv2 run.
std::unique_ptr<CImageInfo> readAmongADozen(const QString &path)
{
    QStringList paths;
    for (int i = 1; i < 12; ++i) {
        paths << QFileInfo(path).dir().filePath(QStringLiteral("neighbour %1.jpg").arg(i));
        writeImage(markerImage(32, 24), paths.last());
    }
    paths.insert(5, path);
    return std::move(readRecords(paths).at(5));
}

} // namespace

class TestExportMetadata : public QObject
{
    Q_OBJECT
private slots:
    void cameraPhotoKeepsEverything_data();
    void cameraPhotoKeepsEverything();
    void readerFillsEveryField();
    void badPhotosAreReportedAloneAndSourcesStay_data();
    void badPhotosAreReportedAloneAndSourcesStay();
    void exiv2CutOffIsReportedWhole();
    void repeatedIptcDatasetsSurvive_data();
    void repeatedIptcDatasetsSurvive();
    void emptyIptcValuesKeepEverything_data();
    void emptyIptcValuesKeepEverything();
    void unreadableIptcListingCostsThatValueOnly();
    void carriedValuesStayExact_data();
    void carriedValuesStayExact();
    void chosenResolutionWins_data();
    void chosenResolutionWins();
    void commentedJpegKeepsItsMetadata_data();
    void commentedJpegKeepsItsMetadata();
    void metadataOnlyAsAsked_data();
    void metadataOnlyAsAsked();

private:
    QTemporaryDir m_dir;
};

void TestExportMetadata::cameraPhotoKeepsEverything_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("sourceSuffix");
    QTest::addColumn<QString>("exportedSuffix");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<bool>("withProfile");

    const QList<std::tuple<const char *, int, QString, QString>> formats{
        {"jpeg", CExportFormats::Jpeg, "jpg", "jpg"},
        {"png", CExportFormats::Png, "jpg", "png"},
        {"tiff", CExportFormats::Tiff, "jpg", "tiff"},
        // A TIFF photo kept as TIFF: its own layout tags must not come along into the new file's.
        {"own format", CExportFormats::KeepOriginal, "tif", "tif"},
    };
    for (const auto &[name, format, source, exported] : formats) {
        for (const int orientation : {1, 3, 6, 8}) {
            for (const bool profile : {true, false}) {
                QTest::addRow("%s orientation %d %s", name, orientation, profile ? "profile" : "no profile")
                    << format << source << exported << orientation << profile;
            }
        }
    }
}

void TestExportMetadata::cameraPhotoKeepsEverything()
{
    QFETCH(int, format);
    QFETCH(QString, sourceSuffix);
    QFETCH(QString, exportedSuffix);
    QFETCH(int, orientation);
    QFETCH(bool, withProfile);

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("IMG_0042.") + sourceSuffix);
    const QColorSpace profile = withProfile ? QColorSpace(QColorSpace::AdobeRgb) : QColorSpace();
    ExifFixtures::writeCameraPhoto(source, orientation, profile);
    const QByteArray sourceBytes = fileBytes(source);
    const std::unique_ptr<CImageInfo> record = readRecord(source);
    QCOMPARE(record->getImageDescription(), ExifFixtures::cameraComment());

    CExportJob::Settings settings;
    settings.folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(settings.folder));
    settings.format = format;
    settings.preserveExif = true;
    CExportJob job(settings);
    const CExportJob::Result result = job.run({{record.get(), source}});
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QCOMPARE(result.writtenFiles.size(), 1);
    const QString exported = result.writtenFiles.first();
    QCOMPARE(QFileInfo(exported).suffix(), exportedSuffix);

    const QMap<QString, QString> tags = ExifFixtures::readTags(exported);
    const QMap<QString, QString> camera = ExifFixtures::cameraTags();
    for (auto it = camera.cbegin(); it != camera.cend(); ++it)
        QVERIFY2(tags.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + tags.value(it.key())));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.UserComment")),
             QStringLiteral("charset=Ascii ") + ExifFixtures::cameraComment());
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Orientation")), QStringLiteral("1"));
    QVERIFY(!tags.contains(QStringLiteral("Xmp.tiff.Orientation")));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("96"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelYDimension")), QStringLiteral("64"));
    for (const QString &key : tags.keys())
        QVERIFY2(!key.startsWith(QLatin1String("Exif.Thumbnail.")), qPrintable(key));
    if (!exportedSuffix.startsWith(QLatin1String("tif"))) {
        // The source's strips and sizes describe pixels this file does not have.
        QVERIFY(!tags.contains(QStringLiteral("Exif.Image.StripOffsets")));
        QVERIFY(!tags.contains(QStringLiteral("Exif.Image.ImageWidth")));
    }

    const QImage picture = readUpright(exported);
    QCOMPARE(picture.size(), QSize(96, 64));
    QCOMPARE(cornerSignature(picture), QStringLiteral("rgby"));
    QCOMPARE(profileOf(exported), profile);
    QCOMPARE(fileBytes(source), sourceBytes);
}

void TestExportMetadata::readerFillsEveryField()
{
    // Read alone, and in one run with another photo, whose output exiv2 prefixes with each file's path.
    const QString path = m_dir.filePath(QStringLiteral("reader.jpg"));
    ExifFixtures::writeCameraPhoto(path, 6, QColorSpace());
    const QString other = m_dir.filePath(QStringLiteral("reader other.jpg"));
    writeImage(markerImage(64, 48), other);
    for (const bool shared : {false, true}) {
        const std::unique_ptr<CImageInfo> record =
            shared ? std::move(readRecords({other, path}).back()) : readRecord(path);

        QVERIFY(record->getIsExifAvailable());
        QCOMPARE(record->getMake(), QStringLiteral("Pelican"));
        QCOMPARE(record->getCameraModel(), QStringLiteral("Heron 5"));
        QCOMPARE(record->getCopyright(), QStringLiteral("Jo: Doe"));
        QCOMPARE(record->getFNumber(), QStringLiteral("F2.8"));
        QCOMPARE(record->getArtist(), QStringLiteral("Ann Artist"));
        QCOMPARE(record->getLens(), QStringLiteral("Pelican 50mm F1.8"));
        QCOMPARE(record->getRating(), QStringLiteral("4"));
        QCOMPARE(record->getLabel(), QStringLiteral("Red"));
        QCOMPARE(record->getSerialNumber(), QStringLiteral("SN-4711"));
        // The stored pixels are 64 x 96; the tags say so.
        QCOMPARE(record->getExifResolutionX().trimmed(), QStringLiteral("64"));
        QCOMPARE(record->getExifResolutionY().trimmed(), QStringLiteral("96"));
        QCOMPARE(record->getImageDescription(), ExifFixtures::cameraComment());

        CRenameNameBuilder::Context context;
        context.record = record.get();
        context.filePath = path;
        const QList<QPair<const char *, QString>> tokens{{"{Dimensions}", "64x96"}, {"{Artist}", "Ann Artist"},
                                                         {"{Lens}", "Pelican 50mm F1.8"}, {"{Rating}", "4"},
                                                         {"{Label}", "Red"}, {"{Serial Number}", "SN-4711"}};
        for (const auto &[token, value] : tokens)
            QCOMPARE(CRenameNameBuilder::tokenValue(QLatin1String(token), context), value);
    }
}

void TestExportMetadata::badPhotosAreReportedAloneAndSourcesStay_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("messagePart");
    QTest::newRow("damaged exif") << "damaged" << "IMG_BAD.jpg";
    QTest::newRow("huge exif") << "huge" << "";
    // exiv2 refuses to read anything from such a file: the photo is reported, and exported without it.
    QTest::newRow("not a profile") << "badprofile" << "Not a valid ICC Profile";
    QTest::newRow("utf-16 comment") << "utf16" << "";
    QTest::newRow("control characters") << "control" << "";
    QTest::newRow("exiv2 missing") << "noexiv2" << "exiv2 program was not found";
}

void TestExportMetadata::badPhotosAreReportedAloneAndSourcesStay()
{
    QFETCH(QString, trouble);
    QFETCH(QString, messagePart);

    QTemporaryDir dir;
    const QString good1 = dir.filePath(QStringLiteral("IMG_0001.jpg"));
    const QString bad = dir.filePath(QStringLiteral("IMG_BAD.jpg"));
    const QString good2 = dir.filePath(QStringLiteral("IMG_0002.jpg"));
    for (const QString &path : {good1, bad, good2})
        ExifFixtures::writeCameraPhoto(path, 6, QColorSpace(QColorSpace::SRgb));

    QString comment;
    if (trouble == QLatin1String("damaged")) {
        // The EXIF block's first directory points far past the end of the file.
        QByteArray bytes = fileBytes(bad);
        const int tiffHeader = bytes.indexOf("MM\0*", 0) >= 0 ? bytes.indexOf(QByteArray("MM\0*", 4)) : bytes.indexOf(QByteArray("II*\0", 4));
        QVERIFY(tiffHeader > 0);
        const char far[4] = {'\x7f', '\x7f', '\x7f', '\x7f'};
        bytes.replace(tiffHeader + 4, 4, far, 4);
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    } else if (trouble == QLatin1String("huge")) {
        // Nearly as much EXIF as a JPEG segment can hold, too long for one program argument.
        QFile commands(dir.filePath(QStringLiteral("huge.txt")));
        QVERIFY(commands.open(QIODevice::WriteOnly));
        commands.write("set Exif.Photo.MakerNote Undefined " + QByteArray("65 ").repeated(60000).trimmed() + "\n");
        commands.close();
        QCOMPARE(QProcess::execute(ExifFixtures::exiv2Program(), {QStringLiteral("-m"), commands.fileName(), bad}), 0);
    } else if (trouble == QLatin1String("badprofile")) {
        // Bytes where the colour profile belongs that are no profile.
        QImage picture = markerImage(96, 64);
        picture.setColorSpace(QColorSpace::fromIccProfile("not a colour profile at all"));
        QVERIFY(!picture.colorSpace().isValid());
        writeImage(picture, bad);
    } else if (trouble == QLatin1String("utf16")) {
        comment = QStringLiteral("Grüße aus Åsa \u6E2F \u00E9t\u00E9");
        ExifFixtures::tagWithExiv2(bad, {QStringLiteral("set Exif.Photo.UserComment charset=Unicode ") + comment});
    } else if (trouble == QLatin1String("control")) {
        comment = QStringLiteral("line one\nline\ttwo \x01\x7f end");
        ExifFixtures::tagWithExiv2(bad, {QStringLiteral("set Exif.Photo.UserComment \"charset=Ascii ") + comment +
                                         QStringLiteral("\"")});
    }
    const QByteArray badBytes = fileBytes(bad);

    std::vector<std::unique_ptr<CImageInfo>> records;
    QList<CExportPhoto> photos;
    for (const QString &path : {good1, bad, good2}) {
        records.push_back(readRecord(path));
        photos.append({records.back().get(), path});
    }
    if (!comment.isEmpty())
        QCOMPARE(records.at(1)->getImageDescription(), comment);

    CExportJob::Settings settings;
    settings.folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(settings.folder));
    settings.preserveExif = true;
    settings.workers = 2;
    CExportJob::Result result;
    {
        std::unique_ptr<Exiv2StandIn> noExiv2;
        if (trouble == QLatin1String("noexiv2"))
            noExiv2 = std::make_unique<Exiv2StandIn>(QString());
        CExportJob job(settings);
        result = job.run(photos);
    }

    // The good photos are exported whole with their metadata, whatever happened to the bad one.
    if (trouble != QLatin1String("noexiv2")) {
        for (const QString &name : {QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0002.jpg")}) {
            const QString exported = QDir(settings.folder).filePath(name);
            QVERIFY2(result.writtenFiles.contains(exported), qPrintable(result.writtenFiles.join(u',')));
            QCOMPARE(ExifFixtures::readTags(exported).value(QStringLiteral("Exif.Image.Artist")), QStringLiteral("Ann Artist"));
        }
    }
    if (trouble == QLatin1String("badprofile")) {
        // What is exported holds no such bytes: it reads as a picture without a profile.
        const QString exported = QDir(settings.folder).filePath(QStringLiteral("IMG_BAD.jpg"));
        QVERIFY(QImageReader(exported).read().colorSpace().iccProfile().isEmpty());
    }
    if (messagePart.isEmpty()) {
        // Nothing wrong enough to refuse: the photo is exported with what it carries.
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
        const QString exported = QDir(settings.folder).filePath(QStringLiteral("IMG_BAD.jpg"));
        QCOMPARE(readUpright(exported).size(), QSize(96, 64));
        const QMap<QString, QString> tags = ExifFixtures::readTags(exported);
        QCOMPARE(tags.value(QStringLiteral("Exif.Image.Artist")), QStringLiteral("Ann Artist"));
        if (!comment.isEmpty())
            QCOMPARE(readRecord(exported)->getImageDescription(), comment);
    } else {
        // One clear message for the bad photo alone, naming it.
        const int expectedMessages = trouble == QLatin1String("noexiv2") ? 3 : 1;
        QCOMPARE(result.problems.size(), expectedMessages);
        QVERIFY2(result.problems.first().contains(messagePart), qPrintable(result.problems.first()));
        QVERIFY2(result.problems.join(u' ').contains(QLatin1String("IMG_BAD.jpg")), qPrintable(result.problems.join(u' ')));
    }
    QCOMPARE(fileBytes(bad), badBytes);
    // No staged file is left behind.
    for (const QString &entry : QDir(settings.folder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!entry.startsWith(u'.'), qPrintable(entry));
}

void TestExportMetadata::exiv2CutOffIsReportedWhole()
{
    const QString source = m_dir.filePath(QStringLiteral("cutoff.jpg"));
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    const std::unique_ptr<CImageInfo> record = readRecord(source);
    const QString exported = m_dir.filePath(QStringLiteral("cutoff-out.jpg"));
    writeImage(markerImage(96, 64), exported);

    // An exiv2 that dies part-way having said why, one that is killed, and one cut off by the time-out.
    const QList<QPair<QString, QString>> runs{
        {QStringLiteral("echo 'exiv2: File too large' >&2; exit 1"), QStringLiteral("ended with code 1: exiv2: File too large")},
        {QStringLiteral("echo 'writing...' >&2; kill -9 $$"), QStringLiteral("stopped unexpectedly")},
        {QStringLiteral("exec sleep 30"), QStringLiteral("did not finish within 0.5 seconds and was stopped")},
    };
    for (const auto &[script, expected] : runs) {
        Exiv2StandIn stand(script);
        const CExifWriteResult result =
            CExportExifWriter::writeCarrying(exported, source, *record, QSize(96, 64), 500);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.startsWith(QLatin1String("The EXIF data of cutoff.jpg was not written")), qPrintable(result.message));
        QVERIFY2(result.message.contains(expected), qPrintable(result.message));
    }
}

void TestExportMetadata::repeatedIptcDatasetsSurvive_data()
{
    QTest::addColumn<int>("format"); // -1: the photo is cropped in place
    QTest::addColumn<QString>("suffix");
    QTest::newRow("jpeg") << int(CExportFormats::Jpeg) << "jpg";
    QTest::newRow("png") << int(CExportFormats::Png) << "jpg";
    QTest::newRow("tiff") << int(CExportFormats::Tiff) << "jpg";
    QTest::newRow("own format jpeg") << int(CExportFormats::KeepOriginal) << "jpg";
    QTest::newRow("own format tiff") << int(CExportFormats::KeepOriginal) << "tif";
    QTest::newRow("crop jpeg") << -1 << "jpg";
    QTest::newRow("crop png") << -1 << "png";
    QTest::newRow("crop tiff") << -1 << "tif";
}

void TestExportMetadata::repeatedIptcDatasetsSurvive()
{
    QFETCH(int, format);
    QFETCH(QString, suffix);
    QTemporaryDir dir(LibraryFixtures::libraryFolderTemplate());
    const QString source = dir.filePath(QStringLiteral("IMG_0042.") + suffix);
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    ExifFixtures::tagRepeatedIptc(source);
    for (const auto &[key, values] : ExifFixtures::repeatedIptc())
        QCOMPARE(ExifFixtures::tagValues(source, key), values);
    const std::unique_ptr<CImageInfo> record = readRecord(source);

    const QString written = carriedInto(record.get(), source, format, dir.filePath(QStringLiteral("out")));
    QVERIFY2(QFileInfo(written).isFile(), qPrintable(written));

    // Every value in its order, the texts exactly as they were.
    for (const auto &[key, values] : ExifFixtures::repeatedIptc())
        QCOMPARE(ExifFixtures::tagValues(written, key), values);
    const QMap<QString, QString> tags = ExifFixtures::readTags(written);
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Artist")), QStringLiteral("Ann Artist"));
    QCOMPARE(tags.value(QStringLiteral("Xmp.xmp.Label")), QStringLiteral("Red"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Orientation")), QStringLiteral("1"));
}

void TestExportMetadata::emptyIptcValuesKeepEverything_data()
{
    QTest::addColumn<int>("format"); // -1: the photo is cropped in place
    QTest::addColumn<QString>("suffix");
    QTest::newRow("jpeg") << int(CExportFormats::Jpeg) << "jpg";
    QTest::newRow("png") << int(CExportFormats::Png) << "jpg";
    QTest::newRow("tiff") << int(CExportFormats::Tiff) << "jpg";
    QTest::newRow("crop jpeg") << -1 << "jpg";
    QTest::newRow("crop tiff") << -1 << "tif";
}

// An empty caption or keyword, as editing programs leave them, is carried as an empty value, and everything
// else the photo holds (EXIF, GPS, XMP, the other IPTC values) comes along with it.
void TestExportMetadata::emptyIptcValuesKeepEverything()
{
    QFETCH(int, format);
    QFETCH(QString, suffix);
    QTemporaryDir dir(LibraryFixtures::libraryFolderTemplate());
    const QString source = dir.filePath(QStringLiteral("IMG_0042.") + suffix);
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    ExifFixtures::tagEmptyIptc(source);
    for (const auto &[key, values] : ExifFixtures::emptyIptc())
        QCOMPARE(ExifFixtures::tagValues(source, key), values);
    const std::unique_ptr<CImageInfo> record = readRecord(source);

    const QString written = carriedInto(record.get(), source, format, dir.filePath(QStringLiteral("out")));
    QVERIFY2(QFileInfo(written).isFile(), qPrintable(written));

    for (const auto &[key, values] : ExifFixtures::emptyIptc())
        QCOMPARE(ExifFixtures::tagValues(written, key), values);
    const QMap<QString, QString> tags = ExifFixtures::readTags(written);
    const QMap<QString, QString> camera = ExifFixtures::cameraTags();
    for (auto it = camera.cbegin(); it != camera.cend(); ++it) {
        if (it.key() != QLatin1String("Iptc.Application2.Keywords"))
            QVERIFY2(tags.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + tags.value(it.key())));
    }
}

// A listing line the carrier cannot read (here the first keyword given with a size that is no number) costs that
// keyword alone, named in the message; the photo is exported with everything else.
void TestExportMetadata::unreadableIptcListingCostsThatValueOnly()
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("IMG_0042.jpg"));
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    ExifFixtures::tagEmptyIptc(source);
    const std::unique_ptr<CImageInfo> record = readRecord(source);

    const Exiv2StandIn stand(QStringLiteral(
        "case \" $* \" in *' -PEIkysh '*) exiv2 \"$@\" | sed 's/^\\(Iptc.Application2.Keywords  *String  *\\)7$/\\1X/'; exit 0;; esac\n"
        "exec \"$REAL_EXIV2\" \"$@\""));
    const CExportJob::Result result = exportPhoto(record.get(), source, CExportFormats::Jpeg, dir.filePath(QStringLiteral("out")));
    QCOMPARE(result.writtenFiles.size(), 1);
    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems.first().startsWith(QStringLiteral("IMG_0042.jpg \u2192 IMG_0042.jpg: ")), qPrintable(result.problems.first()));
    QVERIFY2(result.problems.first().contains(QLatin1String("Iptc.Application2.Keywords")), qPrintable(result.problems.first()));
    QVERIFY2(!result.problems.first().contains(QLatin1String("without its EXIF")), qPrintable(result.problems.first()));

    const QString written = result.writtenFiles.first();
    QCOMPARE(ExifFixtures::tagValues(written, QStringLiteral("Iptc.Application2.Keywords")),
             (QStringList{QString(), QStringLiteral("boats")}));
    QCOMPARE(ExifFixtures::tagValues(written, QStringLiteral("Iptc.Application2.Caption")), QStringList{QString()});
    QCOMPARE(ExifFixtures::tagValues(written, QStringLiteral("Iptc.Application2.City")), QStringList{QStringLiteral("Lyon")});
    const QMap<QString, QString> tags = ExifFixtures::readTags(written);
    QCOMPARE(tags.value(QStringLiteral("Exif.GPSInfo.GPSLatitude")), QStringLiteral("48/1 51/1 30/1"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.LensModel")), QStringLiteral("Pelican 50mm F1.8"));
}

void TestExportMetadata::carriedValuesStayExact_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // type and value, as exiv2 sets it
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("description"); // what the record holds of the comment
    const QString comment = ExifFixtures::cameraComment();
    // The reader keeps these as exiv2 shows them ("23.3 mm", "1/250 s", "F7.1", "Center weighted average").
    QTest::newRow("focal length 23.33 mm") << "Exif.Photo.FocalLength" << "Rational 2333/100" << "2333/100" << comment;
    QTest::newRow("exposure 10/2500 s") << "Exif.Photo.ExposureTime" << "Rational 10/2500" << "10/2500" << comment;
    QTest::newRow("aperture f/7.13") << "Exif.Photo.FNumber" << "Rational 713/100" << "713/100" << comment;
    QTest::newRow("centre-weighted metering") << "Exif.Photo.MeteringMode" << "Short 2" << "2" << comment;
    // Trimmed, or cut to their first line.
    QTest::newRow("padded make") << "Exif.Image.Make" << "Ascii \"Pelican Optics  \"" << "Pelican Optics  " << comment;
    QTest::newRow("two-line model") << "Exif.Image.Model" << "Ascii \"Heron 5\nMark II\"" << "Heron 5\nMark II" << comment;
    QTest::newRow("two-line comment") << "Exif.Photo.UserComment" << "Comment \"charset=Ascii Harbour\nat dawn\""
                                      << "charset=Ascii Harbour\nat dawn" << "Harbour\nat dawn";
}

// The photo's own values reach the export as they are, never replaced by the record's copy of them, which
// the reader took as text: rounded, trimmed, the first line of several. The record is read as the library
// reads it, among a dozen photos, and holds a comment whole.
void TestExportMetadata::carriedValuesStayExact()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, exact);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("IMG_0042.jpg"));
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    ExifFixtures::tagWithExiv2(source, {QStringLiteral("set %1 %2").arg(key, value)});
    QCOMPARE(ExifFixtures::readTags(source).value(key), exact);
    const std::unique_ptr<CImageInfo> record = readAmongADozen(source);
    QCOMPARE(record->getImageDescription(), description);

    const QString written = carriedInto(record.get(), source, CExportFormats::Jpeg, dir.filePath(QStringLiteral("out")));
    QVERIFY2(QFileInfo(written).isFile(), qPrintable(written));
    QCOMPARE(ExifFixtures::readTags(written).value(key), exact);
}

void TestExportMetadata::chosenResolutionWins_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("sourceDpi");
    QTest::addColumn<int>("dpiMode");
    QTest::addColumn<int>("expectedDpi");
    const QList<std::tuple<const char *, int>> formats{
        {"jpeg", CExportFormats::Jpeg}, {"png", CExportFormats::Png}, {"tiff", CExportFormats::Tiff}};
    for (const auto &[name, format] : formats) {
        for (const int sourceDpi : {72, 256})
            QTest::addRow("%s, 300 dpi over %d dpi", name, sourceDpi) << format << sourceDpi << 4 << 300;
    }
    QTest::newRow("jpeg, 600 dpi over 72 dpi") << int(CExportFormats::Jpeg) << 72 << 3 << 600;
    // No resolution chosen: the photo's own stays.
    QTest::newRow("jpeg, own 256 dpi kept") << int(CExportFormats::Jpeg) << 256 << 0 << 256;
}

void TestExportMetadata::chosenResolutionWins()
{
    QFETCH(int, format);
    QFETCH(int, sourceDpi);
    QFETCH(int, dpiMode);
    QFETCH(int, expectedDpi);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("IMG_0042.jpg"));
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    const QString dpi = QStringLiteral("%1/1").arg(sourceDpi);
    ExifFixtures::tagWithExiv2(source, {QStringLiteral("set Exif.Image.XResolution Rational ") + dpi,
                                        QStringLiteral("set Exif.Image.YResolution Rational ") + dpi,
                                        QStringLiteral("set Exif.Image.ResolutionUnit Short 2"),
                                        QStringLiteral("set Xmp.tiff.XResolution ") + dpi});
    const std::unique_ptr<CImageInfo> record = readRecord(source);
    record->setDpiMode(dpiMode);

    const CExportJob::Result result = exportPhoto(record.get(), source, format, dir.filePath(QStringLiteral("out")));
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QCOMPARE(result.writtenFiles.size(), 1);
    const QString exported = result.writtenFiles.first();

    const QMap<QString, QString> tags = ExifFixtures::readTags(exported);
    const QString expected = QStringLiteral("%1/1").arg(expectedDpi);
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.XResolution")), expected);
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.YResolution")), expected);
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.ResolutionUnit")), QStringLiteral("2"));
    if (dpiMode == 0)
        return;
    QVERIFY(!tags.contains(QStringLiteral("Xmp.tiff.XResolution")));
    const int dotsPerMetre = int(expectedDpi * 39.3700787402);
    if (format == CExportFormats::Jpeg)
        QCOMPARE(jfifDensity(exported), QStringLiteral("1 %1 %1").arg(expectedDpi));
    if (format == CExportFormats::Png)
        QCOMPARE(pngDensity(exported), QStringLiteral("%1 %1 1").arg(dotsPerMetre));
    QCOMPARE(QImageReader(exported).read().dotsPerMeterX(), dotsPerMetre);
}

void TestExportMetadata::commentedJpegKeepsItsMetadata_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("commentKept");
    QTest::addColumn<QString>("ownDescription"); // the photo's XMP description, if any
    QTest::addColumn<QString>("description");    // the export's, as exiv2 prints it raw
    const QString comment = QStringLiteral("lang=\"x-default\" Scanned at the harbour office");
    QTest::newRow("jpeg") << int(CExportFormats::Jpeg) << true << QString() << QString();
    QTest::newRow("png") << int(CExportFormats::Png) << true << QString() << QString();
    // A TIFF has no place for the comment: it arrives as the picture's description, unless the photo has one.
    QTest::newRow("tiff") << int(CExportFormats::Tiff) << false << QString() << comment;
    QTest::newRow("tiff, described already") << int(CExportFormats::Tiff) << false << QStringLiteral("Dawn")
                                             << QStringLiteral("lang=\"x-default\" Dawn");
}

void TestExportMetadata::commentedJpegKeepsItsMetadata()
{
    QFETCH(int, format);
    QFETCH(bool, commentKept);
    QFETCH(QString, ownDescription);
    QFETCH(QString, description);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("IMG_0042.jpg"));
    ExifFixtures::writeCameraPhoto(source, 6, QColorSpace());
    ExifFixtures::commentWithExiv2(source, QStringLiteral("Scanned at the harbour office"));
    if (!ownDescription.isEmpty())
        ExifFixtures::tagWithExiv2(source, {QStringLiteral("set Xmp.dc.description LangAlt lang=x-default %1").arg(ownDescription)});
    const std::unique_ptr<CImageInfo> record = readRecord(source);

    const CExportJob::Result result = exportPhoto(record.get(), source, format, dir.filePath(QStringLiteral("out")));
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QCOMPARE(result.writtenFiles.size(), 1);
    const QString exported = result.writtenFiles.first();

    const QMap<QString, QString> tags = ExifFixtures::readTags(exported);
    const QMap<QString, QString> camera = ExifFixtures::cameraTags();
    for (auto it = camera.cbegin(); it != camera.cend(); ++it)
        QVERIFY2(tags.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(": ") + tags.value(it.key())));
    QCOMPARE(ExifFixtures::commentOf(exported),
             commentKept ? QStringLiteral("Scanned at the harbour office") : QString());
    QCOMPARE(tags.value(QStringLiteral("Xmp.dc.description")), description);
}

void TestExportMetadata::metadataOnlyAsAsked_data()
{
    QTest::addColumn<QString>("sourceSuffix");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("preserve");
    const QList<std::tuple<const char *, int>> formats{
        {"jpeg", CExportFormats::Jpeg}, {"png", CExportFormats::Png}, {"tiff", CExportFormats::Tiff}};
    for (const bool preserve : {false, true}) {
        for (const char *source : {"png", "jpg"}) {
            for (const auto &[name, format] : formats)
                QTest::addRow("%s to %s, box %s", source, name, preserve ? "on" : "off") << source << format << preserve;
        }
    }
}

// A photo's metadata reaches an export only as metadata and only when "Preserve EXIF Data" asks for it. The
// picture read from a PNG holds the PNG's text chunks (the raw EXIF with GPS and author, IPTC keywords, the XMP
// packet, the comment) and one read from a JPEG its comment; none of them may be written as a text chunk or
// a comment of the export.
void TestExportMetadata::metadataOnlyAsAsked()
{
    QFETCH(QString, sourceSuffix);
    QFETCH(int, format);
    QFETCH(bool, preserve);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("IMG_0042.") + sourceSuffix);
    ExifFixtures::writeCameraPhoto(source, 1, QColorSpace());
    const QString comment = QStringLiteral("Scanned at the harbour office");
    ExifFixtures::commentWithExiv2(source, comment);
    QVERIFY(!QImageReader(source).textKeys().isEmpty());
    const std::unique_ptr<CImageInfo> record = readRecord(source);

    const QString folder = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(folder);
    CExportJob::Settings settings;
    settings.folder = folder;
    settings.format = format;
    settings.preserveExif = preserve;
    CExportJob job(settings);
    const CExportJob::Result result = job.run({{record.get(), source}});
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QCOMPARE(result.writtenFiles.size(), 1);
    const QString exported = result.writtenFiles.first();
    const QMap<QString, QString> tags = ExifFixtures::readTags(exported);

    if (!preserve) {
        // What the same writer gives a picture that has no metadata at all (a TIFF's own layout tags).
        const QString plain = dir.filePath(QStringLiteral("plain.") + QFileInfo(exported).suffix());
        writeImage(markerImage(96, 64), plain);
        const QStringList plainKeys = ExifFixtures::readTags(plain).keys();
        QCOMPARE(tags.keys(), plainKeys);
        QCOMPARE(ExifFixtures::commentOf(exported), QString());
        QCOMPARE(textSegments(exported), QStringList());
        QCOMPARE(QImageReader(exported).textKeys(), QStringList());
        return;
    }
    for (const char *key : {"Exif.GPSInfo.GPSLatitude", "Exif.Image.Artist", "Iptc.Application2.Keywords", "Xmp.dc.subject"})
        QCOMPARE(tags.value(QLatin1String(key)), ExifFixtures::cameraTags().value(QLatin1String(key)));
    if (format == CExportFormats::Tiff)
        return;
    QCOMPARE(ExifFixtures::commentOf(exported), comment);
    // Every text once: for a JPEG the photo's comment alone; for a PNG exiv2's own chunks.
    const QStringList texts = textSegments(exported);
    if (format == CExportFormats::Jpeg)
        QCOMPARE(texts, QStringList{comment});
    QCOMPARE(QSet<QString>(texts.cbegin(), texts.cend()).size(), texts.size());
}

QTEST_MAIN(TestExportMetadata)
#include "tst_export_metadata.moc"
