// How photos are decoded for preview, thumbnails, print and export: very large photos, files that claim an
// absurd size, photos tagged as turned, and embedded colour profiles.
#include "ExifFixtures.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "output/core/CExportFileWriter.h"
#include "panels/core/CPictureCheck.h"
#include "render/CJpegExtent.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"
#include "workspace/core/CThumbnailReader.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {

// A quadrant JPEG far too large to build in memory: its rows are streamed to the system's JPEG encoder.
void writeLargeQuadrantJpeg(const QString &path, int width, int height)
{
    // The QVERIFY macros return without a value when they fail, which is why this helper is void
    // and reports through the running test.
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    QVERIFY2(!encoder.isEmpty(), "cjpeg must be installed (scripts/install-deps.sh)");
    QProcess process;
    process.start(encoder, {QStringLiteral("-quality"), QStringLiteral("50"), QStringLiteral("-outfile"), path});
    QVERIFY(process.waitForStarted());
    // Builds one picture row of three bytes per pixel, the left colour up to the middle and the
    // right colour after it. At a width of 16384 that is 49152 bytes.
    const auto row = [width](const QColor &left, const QColor &right) {
        QByteArray bytes;
        bytes.reserve(width * 3);
        for (int x = 0; x < width; ++x) {
            const QColor &colour = x < width / 2 ? left : right;
            bytes.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
        }
        return bytes;
    };
    // The picture consists of two different rows, so each is built once and sent again for half of
    // the height.
    const QByteArray upper = row(TopLeft, TopRight);
    const QByteArray lower = row(BottomLeft, BottomRight);
    // The header of a binary PPM: size, then the highest channel value. The encoder has no input
    // file among its arguments and so reads the picture from its standard input.
    process.write(QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1());
    for (int y = 0; y < height; ++y) {
        process.write(y < height / 2 ? upper : lower);
        // write() only queues the bytes. Without this wait the 16384 x 12288 picture, about 604
        // million bytes, could pile up in this process; here at most about 8 MiB stays queued
        // before the next row.
        while (process.bytesToWrite() > 8 * 1024 * 1024)
            QVERIFY(process.waitForBytesWritten(120000));
    }
    // Tells the encoder that its input has ended once the queued rows are out; without it the
    // encoder would keep waiting for more and not finish.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(300000));
    QCOMPARE(process.exitCode(), 0);
}

// A JPEG of quadrantImage(), written as the kind names: by our own writer, by cjpeg as a progressive picture
// (several scans) or with restart markers, and with an EXIF thumbnail that has an end marker of its own.
void writeJpegOfKind(const QString &kind, const QString &path)
{
    // The start of the kind picks the encoder and its end decides about the thumbnail, so
    // "progressive with EXIF thumbnail" takes both steps. The thumbnail goes in last because it is
    // inserted into the finished file.
    const QImage picture = quadrantImage(320, 240);
    if (kind.startsWith(QLatin1String("progressive")))
        writeJpegWithCjpeg(picture, path, {QStringLiteral("-progressive")});
    else if (kind == QLatin1String("restart markers"))
        writeJpegWithCjpeg(picture, path, {QStringLiteral("-restart"), QStringLiteral("1")});
    else
        writeImage(picture, path);
    if (kind.endsWith(QLatin1String("EXIF thumbnail")))
        ExifFixtures::insertThumbnailWithExiv2(path, quadrantImage(160, 120));
}

// A marker segment: the marker, its length and its content.
QByteArray segment(quint8 marker, const QByteArray &content)
{
    // The length counts its own two bytes but not the marker, high byte first: 65 bytes of content
    // give 67, stored as 00 43. Content may therefore hold at most 65533 bytes.
    const int length = int(content.size()) + 2;
    return QByteArray(1, char(0xFF)) + char(marker) + char(length >> 8) + char(length & 0xFF) + content;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which QTest then runs once
// per row. Expected messages are compared word for word, so a change of wording in the readers has
// to be made here too.
class TestPhotoReader : public QObject
{
    Q_OBJECT

private slots:
    void photoOf200MegapixelsDecodesInFullAndReduced();
    void absurdClaimedSizeIsRefused();
    void pathThatIsNoRegularFileIsNeverOpened_data();
    void pathThatIsNoRegularFileIsNeverOpened();
    void turnedPhotoComesOutUprightEverywhere();
    void colourProfileSurvivesExport_data();
    void colourProfileSurvivesExport();
    void jpegStructureIsWalkedToThePicturesEnd_data();
    void jpegStructureIsWalkedToThePicturesEnd();
    void wholeJpegIsReadWhateverFollowsIt_data();
    void wholeJpegIsReadWhateverFollowsIt();
    void jpegCutShortIsRefusedByEveryReader_data();
    void jpegCutShortIsRefusedByEveryReader();

private:
    // Shared by the tests, which use different file names to keep apart. Rows of one test may
    // reuse a name and overwrite the file of the row before.
    QTemporaryDir m_dir;
};

void TestPhotoReader::photoOf200MegapixelsDecodesInFullAndReduced()
{
    // 16384 x 12288: 201 megapixels, as a large medium-format sensor gives.
    const QString path = m_dir.filePath(QStringLiteral("large.jpg"));
    // 16384 * 12288 is 201326592 pixels, below the limit of 250 megapixels, so this photo has to
    // be accepted.
    writeLargeQuadrantJpeg(path, 16384, 12288);
    QCOMPARE(CPhotoReader::pixelSize(path), QSize(16384, 12288));

    // The preview and the thumbnails decode at a reduced size.
    QString error;
    const QImage preview = CPhotoReader::read(path, QSize(1024, 768), &error);
    QVERIFY2(!preview.isNull(), qPrintable(error));
    // Both sides shrink by 16, so the proportions fit the size asked for exactly.
    QCOMPARE(preview.size(), QSize(1024, 768));
    // The signature names the corner colours in the order top left, top right, bottom left, bottom
    // right. It catches a decode that has the right size but is turned, mirrored or partly filled.
    QCOMPARE(cornerSignature(preview), QStringLiteral("rgby"));
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 200);
    QVERIFY2(!thumbnail.image.isNull(), qPrintable(thumbnail.error));
    // The longer side becomes 200, and the shorter 200 * 12288 / 16384 = 150.
    QCOMPARE(thumbnail.image.size(), QSize(200, 150));

    // Print and export decode it in full.
    const QImage full = CPhotoReader::read(path, QSize(), &error);
    QVERIFY2(!full.isNull(), qPrintable(error));
    // The default QSize() is invalid and stands for no reduction. At four bytes a pixel this image
    // takes about 805 million bytes.
    QCOMPARE(full.size(), QSize(16384, 12288));
    QCOMPARE(cornerSignature(full), QStringLiteral("rgby"));
}

void TestPhotoReader::absurdClaimedSizeIsRefused()
{
    // A small JPEG whose header claims 60000 x 60000 pixels (3600 megapixels).
    const QString path = m_dir.filePath(QStringLiteral("claims huge.jpg"));
    writeImage(markerImage(16, 16), path);
    QByteArray bytes = fileBytes(path);
    // 0xFF 0xC0 opens the baseline frame header, which holds the picture's size.
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(frame > 0);
    // After the marker come two length bytes and one for the precision, so the height stands at
    // offset 5 and the width at 7. Both are stored high byte first: 60000 becomes EA 60.
    for (int offset : {5, 7}) {
        bytes[frame + offset] = char(60000 >> 8);
        bytes[frame + offset + 1] = char(60000 & 0xFF);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the patched bytes, so the readers below see them.
    file.close();
    // Makes sure that the patch took hold and Qt itself believes the claimed size. Otherwise the
    // refusals below could have another cause.
    QCOMPARE(QImageReader(path).size(), QSize(60000, 60000));

    const QString expected = QStringLiteral("The photo \"claims huge.jpg\" is too large to open: 60000 x 60000 pixels, "
                                            "more than the 250 megapixels a photo may have.");
    QString error;
    QVERIFY(CPhotoReader::read(path, QSize(), &error).isNull());
    QCOMPARE(error, expected);
    // Refused even where only a small preview is asked for, so every view tells the same.
    error.clear();
    QVERIFY(CPhotoReader::read(path, QSize(200, 200), &error).isNull());
    QCOMPARE(error, expected);
    // The export's render reports the same.
    CImageInfo info;
    // Emptied first, because the call before left the very text that is expected here.
    error.clear();
    QVERIFY(CRenderPipeline::renderFile(&info, path, CRenderPipeline::FullRender, &error).isNull());
    QCOMPARE(error, expected);
}

void TestPhotoReader::pathThatIsNoRegularFileIsNeverOpened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // A named pipe without a writer blocks whoever opens it for reading; /dev/zero never ends.
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.jpg"));
    // The file names end in .jpg, so a reader that judged by the suffix would take them for
    // photos.
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
    const QString device = m_dir.filePath(QStringLiteral("zero.jpg"));
    // The link itself is harmless to look at; the reader has to judge the device that it leads to.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString folder = m_dir.filePath(QStringLiteral("folder.jpg"));
    QVERIFY(QDir().mkpath(folder));
    QTest::newRow("fifo") << fifo << QStringLiteral("\"pipe.jpg\" is not a regular file (a device or a pipe) and is not opened.");
    QTest::newRow("device behind a link") << device
                                          << QStringLiteral("\"zero.jpg\" is not a regular file (a device or a pipe) and is not opened.");
    QTest::newRow("folder") << folder << QStringLiteral("\"folder.jpg\" is a folder, not a picture file.");
}

void TestPhotoReader::pathThatIsNoRegularFileIsNeverOpened()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QString error;
    // The type must be settled before anything is opened: reading the pipe would block here, and
    // reading the device would not come to an end.
    QVERIFY(CPhotoReader::read(path, QSize(), &error).isNull());
    QCOMPARE(error, reason);
    QVERIFY(!CPhotoReader::pixelSize(path).isValid());
    // Such a path counts as not truncated, since there is no picture data to call incomplete. The
    // reason reaches the user through the error text instead.
    QVERIFY(!CPhotoReader::isTruncatedJpeg(path));
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 200);
    QVERIFY(thumbnail.image.isNull());
    QCOMPARE(thumbnail.error, reason);
}

void TestPhotoReader::turnedPhotoComesOutUprightEverywhere()
{
    // Stored lying on its side, tagged "turn 90 degrees clockwise to view" as a camera held upright does.
    const QString path = m_dir.filePath(QStringLiteral("turned.jpg"));
    writeImage(quadrantImage(128, 96), path);
    // The tag is set after the picture is written, so the stored pixels stay 128 x 96 and only the
    // orientation value says how to turn them.
    ExifFixtures::tagWithExiv2(path, {QStringLiteral("set Exif.Image.Orientation Short 6")});
    // The stored corners read "rgby". A clockwise quarter turn brings the bottom left to the top
    // left and the top left to the top right, which gives "bryg".
    const QString upright = QStringLiteral("bryg");

    // The size is reported as seen, with the stored sides swapped, so callers can work out layouts
    // without knowing the tag.
    QCOMPARE(CPhotoReader::pixelSize(path), QSize(96, 128));
    QString error;
    const QImage full = CPhotoReader::read(path, QSize(), &error);
    QCOMPARE(full.size(), QSize(96, 128));
    QCOMPARE(cornerSignature(full), upright);
    // The preview's reduced decode: the size asked for is the upright one.
    const QImage preview = CPhotoReader::read(path, QSize(48, 64), &error);
    QCOMPARE(preview.size(), QSize(48, 64));
    QCOMPARE(cornerSignature(preview), upright);
    // Thumbnails.
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 64);
    // The limit of 64 applies to the upright height, and the width follows as 64 * 96 / 128 = 48.
    QCOMPARE(thumbnail.image.size(), QSize(48, 64));
    QCOMPARE(cornerSignature(thumbnail.image), upright);

    // Print.
    CImageInfo info;
    const QImage printed = CRenderPipeline::renderForPrint(&info, path, &error);
    QCOMPARE(printed.size(), QSize(96, 128));
    QCOMPARE(cornerSignature(printed), upright);

    // Export with a resize (decoded straight at the smaller size), written and read back.
    info.setDestWidth(48);
    // The target size is given for the upright picture. A decoder that scales before it turns has
    // to swap the sides, or the result would be stretched or come out as 64 x 48.
    info.setDestHeight(64);
    const QImage exported = CRenderPipeline::renderFile(&info, path, CRenderPipeline::FullRender, &error);
    QCOMPARE(exported.size(), QSize(48, 64));
    QCOMPARE(cornerSignature(exported), upright);
    const QString output = m_dir.filePath(QStringLiteral("turned-export.jpg"));
    QVERIFY2(CExportFileWriter::write(exported, output, "jpg", 95, 0, &error), qPrintable(error));
    // QImage loads the stored pixels without applying an orientation tag, so the pixels themselves
    // must have been written upright.
    QCOMPARE(cornerSignature(QImage(output)), upright);

    // The user's own quarter turn comes on top of the upright picture.
    CImageInfo turnedByUser;
    turnedByUser.setRotateAngle(90);
    const QImage turned = CRenderPipeline::renderFile(&turnedByUser, path, CRenderPipeline::FullRender, &error);
    QCOMPARE(turned.size(), QSize(128, 96));
    // The second quarter turn starts from "bryg", not from the stored "rgby": y comes to the top
    // left and b to the top right.
    QCOMPARE(cornerSignature(turned), QStringLiteral("ybgr"));
}

void TestPhotoReader::colourProfileSurvivesExport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << "jpg" << QByteArray("jpg");
    QTest::newRow("png") << "png" << QByteArray("png");
    // File suffix and format name differ here, so the two are kept as separate columns.
    QTest::newRow("tiff") << "tif" << QByteArray("tiff");
}

void TestPhotoReader::colourProfileSurvivesExport()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, format);
    const QColorSpace displayP3(QColorSpace::DisplayP3);
    QImage source = quadrantImage(128, 96);
    // Attaches the profile without converting the pixels. Display P3 differs from sRGB in its
    // primaries, so a picture that falls back to sRGB is noticed.
    source.setColorSpace(displayP3);
    const QString path = m_dir.filePath(QStringLiteral("wide-gamut.") + suffix);
    writeImage(source, path);

    QString error;
    QCOMPARE(CPhotoReader::read(path, QSize(), &error).colorSpace(), displayP3);

    // Steps that build new pictures: an effect, a frame, a turn and a resize.
    CImageInfo info;
    // The turn makes the 128 x 96 source 96 x 128, and 48 x 64 is half of that, so the resize
    // keeps the proportions.
    info.setRotateAngle(90);
    info.setDestWidth(48);
    info.setDestHeight(64);
    info.setEffectType(3);
    // Without this flag the frame would be skipped and its step would go untested.
    info.setFrameSettingChanged(true);
    info.setFrameMode(5);
    info.setFrameSize(10);
    info.setFrameColor(Qt::white);
    const QImage rendered = CRenderPipeline::renderFile(&info, path, CRenderPipeline::FullRender, &error);
    QVERIFY2(!rendered.isNull(), qPrintable(error));
    // A newly made QImage has no colour space of its own, so a step that paints into a new picture
    // has to hand the profile on.
    QCOMPARE(rendered.colorSpace(), displayP3);
    const QImage printed = CRenderPipeline::renderForPrint(&info, path, &error);
    QCOMPARE(printed.colorSpace(), displayP3);

    const QString output = m_dir.filePath(QStringLiteral("exported-wide-gamut.") + suffix);
    QVERIFY2(CExportFileWriter::write(rendered, output, format, 90, 0, &error), qPrintable(error));
    const QImage written(output);
    QVERIFY(!written.isNull());
    // Primaries and transfer curve together define Display P3. They are compared one by one, so
    // the result does not hang on how the file format stores or names the profile.
    QCOMPARE(written.colorSpace().primaries(), QColorSpace::Primaries::DciP3D65);
    QCOMPARE(written.colorSpace().transferFunction(), QColorSpace::TransferFunction::SRgb);
}

void TestPhotoReader::jpegStructureIsWalkedToThePicturesEnd_data()
{
    using Picture = CJpegExtent::Picture;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("pictureBytes");
    const QByteArray start("\xFF\xD8", 2);
    const QByteArray end("\xFF\xD9", 2);
    // The content bytes are mere filler and could not be decoded; the walk is expected to go by
    // markers and lengths.
    const QByteArray headers = segment(0xDB, QByteArray(65, 1)) + segment(0xC0, QByteArray(11, 2));
    const QByteArray scan = segment(0xDA, QByteArray(8, 3));
    // This comes to 2 + 69 + 15 + 12 + 4 + 2 = 104 bytes, the length expected for the plain
    // picture.
    const QByteArray picture = start + headers + scan + "data" + end;
    // The table's columns are plain integers, so the enum values are converted. Rows whose picture
    // is not whole expect a length of -1.
    const int whole = int(Picture::Whole);
    const int cut = int(Picture::CutShort);
    const int damaged = int(Picture::Damaged);

    QTest::newRow("plain") << picture << whole << int(picture.size());
    // The file ends in an end marker as well, but the picture's length must stay 104: the first
    // real end counts, not the last one in the file.
    QTest::newRow("data after the end") << picture + "video" + end << whole << int(picture.size());
    // In a scan's data an 0xFF is followed by a zero, and restart markers stand between its intervals.
    const QByteArray stuffed = start + headers + scan + QByteArray("\x12\xFF\x00\xD9\xFF\xD0\x34\xFF\xD7", 9) + end;
    // FF 00 stands for a data byte FF, so the D9 after it is plain data and not an end marker. D0
    // and D7 are the first and the last of the restart markers.
    QTest::newRow("stuffed zeros and restart markers") << stuffed << whole << int(stuffed.size());
    const QByteArray filled = start + headers + scan + "data" + QByteArray(5, char(0xFF)) + end;
    // A marker may be preceded by further FF bytes. Taking the first two bytes of the run as a
    // marker would miss the end.
    QTest::newRow("fill bytes before the end marker") << filled << whole << int(filled.size());
    // Bytes between segments are passed over, as decoders do.
    const QByteArray padded = start + QByteArray(3, 0) + headers + scan + "data" + end;
    QTest::newRow("padding between segments") << padded << whole << int(padded.size());
    // A table segment stands between the scans, so after a scan's data the walk has to return to
    // reading segments until the end marker comes.
    const QByteArray progressive = start + headers + scan + "first" + segment(0xC4, QByteArray(20, 4)) + scan + "second" + end;
    QTest::newRow("several scans") << progressive << whole << int(progressive.size());
    // An end marker inside a segment (an EXIF thumbnail's) or inside a scan's restart data ends nothing.
    QTest::newRow("end marker only inside a segment") << start + segment(0xE1, "Exif" + end) + headers + scan + "da"
                                                      << cut << -1;
    // Keeps "fir" of the first scan's data.
    QTest::newRow("cut in the first of several scans") << progressive.left(progressive.indexOf("first") + 3) << cut << -1;
    // Ends right after the second scan's header. The complete first scan does not make the picture
    // whole.
    QTest::newRow("cut before the second scan's data") << progressive.left(progressive.lastIndexOf("second")) << cut << -1;
    // The length FF F0 claims 65520 bytes, so the end marker behind it lies inside the claimed
    // segment and does not count.
    QTest::newRow("segment longer than the file") << start + headers + QByteArray("\xFF\xE1\xFF\xF0", 4) + end << cut << -1;
    QTest::newRow("cut in a length") << start + QByteArray("\xFF\xE1\x00", 3) << cut << -1;
    // A lone FF is left, which could still begin some other marker.
    QTest::newRow("cut in the end marker") << picture.chopped(1) << cut << -1;
    QTest::newRow("only the start") << start << cut << -1;
    // An end was reached, so nothing is cut off, yet there is no picture data. That is damage, and
    // the next two rows are judged alike.
    QTest::newRow("end before any scan") << start + headers + end << damaged << -1;
    QTest::newRow("a second start") << start + headers + start + scan + "data" + end << damaged << -1;
    // A length includes its own two bytes, so 2 is the least possible; a value of 1 gives no valid
    // place to go on.
    QTest::newRow("length below its own two bytes") << start + QByteArray("\xFF\xE1\x00\x01", 4) + scan + end << damaged << -1;
    QTest::newRow("no start marker") << headers + scan + end << int(Picture::NotJpeg) << -1;
}

void TestPhotoReader::jpegStructureIsWalkedToThePicturesEnd()
{
    QFETCH(QByteArray, bytes);
    const CJpegExtent::Result result = CJpegExtent::measureBytes(bytes);
    // QTEST compares with the current row's value in the named column.
    QTEST(int(result.picture), "picture");
    QTEST(int(result.pictureBytes), "pictureBytes");
    QFETCH(int, picture);
    // Damaged data and data that is no JPEG are not reported as truncated, so the "file is
    // incomplete" message stays reserved for files cut short.
    QCOMPARE(CPhotoReader::isTruncatedJpegData(bytes), picture == int(CJpegExtent::Picture::CutShort));
}

void TestPhotoReader::wholeJpegIsReadWhateverFollowsIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("after");
    for (const char *kind : {"ours", "progressive", "restart markers", "ours with EXIF thumbnail",
                             "progressive with EXIF thumbnail"}) {
        // A check of the file's last bytes would be fooled both ways: the first video offers a
        // false end marker, the second hides the real one far from the end.
        for (const char *after : {"nothing", "video ending in an end marker", "video without an end marker near its end"})
            QTest::addRow("%s, %s", kind, after) << QString::fromLatin1(kind) << QString::fromLatin1(after);
    }
}

void TestPhotoReader::wholeJpegIsReadWhateverFollowsIt()
{
    QFETCH(QString, kind);
    QFETCH(QString, after);
    const QString path = m_dir.filePath(QStringLiteral("motion.jpg"));
    writeJpegOfKind(kind, path);
    // Measured before the video is appended, so this is the exact place where the walk has to
    // stop.
    const qint64 pictureBytes = QFileInfo(path).size();
    // The row's name decides whether the 3 MiB of video end in an end marker, so rewording the row
    // also changes what is appended.
    if (after != QLatin1String("nothing"))
        appendBytes(path, motionPhotoVideo(3 * 1024 * 1024, after.contains(QLatin1String("ending in"))));

    const CJpegExtent::Result extent = CJpegExtent::measureFile(path);
    QCOMPARE(extent.picture, CJpegExtent::Picture::Whole);
    QCOMPARE(extent.pictureBytes, pictureBytes);
    QVERIFY(!CPhotoReader::isTruncatedJpeg(path));
    // The check on bytes in memory has to agree with the one on the file.
    QVERIFY(!CPhotoReader::isTruncatedJpegData(fileBytes(path)));
    QString error;
    const QImage full = CPhotoReader::read(path, QSize(), &error);
    QVERIFY2(!full.isNull(), qPrintable(error));
    QCOMPARE(cornerSignature(full), QStringLiteral("rgby"));
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 80);
    QVERIFY2(!thumbnail.image.isNull(), qPrintable(thumbnail.error));
    // The longer side is 80, the other 80 * 240 / 320 = 60.
    QCOMPARE(thumbnail.image.size(), QSize(80, 60));
    // Usable as a watermark's or a frame's picture.
    QCOMPARE(CPictureCheck::whyUnusable(path), QString());
}

void TestPhotoReader::jpegCutShortIsRefusedByEveryReader_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    for (const char *kind : {"ours", "progressive", "restart markers", "ours with EXIF thumbnail",
                             "progressive with EXIF thumbnail"}) {
        for (const char *where : {"in the first scan", "before the last scan", "in the last scan", "before the end marker",
                                  "in the end marker"})
            QTest::addRow("%s, %s", kind, where) << QString::fromLatin1(kind) << QString::fromLatin1(where);
    }
    // Stands apart from the loops because this cut needs a kind that has a thumbnail.
    QTest::addRow("in the EXIF thumbnail") << QStringLiteral("ours with EXIF thumbnail") << QStringLiteral("in the thumbnail");
}

void TestPhotoReader::jpegCutShortIsRefusedByEveryReader()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    const QString path = m_dir.filePath(QStringLiteral("cut.jpg"));
    writeJpegOfKind(kind, path);
    const QByteArray whole = fileBytes(path);
    // The picture's own scans come after the thumbnail's end marker, when there is a thumbnail.
    const QByteArray endMarker("\xFF\xD9", 2);
    const QByteArray scanMarker("\xFF\xDA", 2);
    // The thumbnail is a JPEG inside the EXIF segment, so the file's first end marker is its own.
    // Searching from there on skips the thumbnail's scan.
    const qsizetype pictureFrom = kind.endsWith(QLatin1String("thumbnail")) ? whole.indexOf(endMarker) + 2 : 0;
    const qsizetype firstScan = whole.indexOf(scanMarker, pictureFrom);
    // Within scan data an FF is followed by a zero or a restart code, so this pair is a real scan
    // marker. With a single scan, firstScan and lastScan are the same.
    const qsizetype lastScan = whole.lastIndexOf(scanMarker);
    // A marker that is not found gives -1 for its scan and fails here, before a wrong cut is made.
    QVERIFY(pictureFrom >= 0 && firstScan > pictureFrom && lastScan >= firstScan);
    // The header of a scan with three components takes 14 bytes with its marker, so 20 bytes on
    // the cut falls into the data.
    const QMap<QString, qsizetype> cuts{{QStringLiteral("in the first scan"), firstScan + 20},
                                        {QStringLiteral("before the last scan"), lastScan},
                                        {QStringLiteral("in the last scan"), (lastScan + whole.size()) / 2},
                                        {QStringLiteral("before the end marker"), whole.size() - 2},
                                        {QStringLiteral("in the end marker"), whole.size() - 1},
                                        {QStringLiteral("in the thumbnail"), whole.indexOf(endMarker) - 10}};
    // value() gives 0 for an unknown name, which would leave an empty file, so the names in the
    // map must match those in the table.
    const QByteArray cut = whole.left(cuts.value(where));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(cut), qint64(cut.size()));
    file.close();

    // The structure check is tested first, then the readers that turn its verdict into a message.
    QCOMPARE(CJpegExtent::measureFile(path).picture, CJpegExtent::Picture::CutShort);
    QVERIFY(CPhotoReader::isTruncatedJpeg(path));
    QVERIFY(CPhotoReader::isTruncatedJpegData(cut));
    const QString reason = QStringLiteral("The photo \"cut.jpg\" is damaged: the file is incomplete.");
    QString error;
    // No partial picture is handed out, although decoders can often fill the lost part with a flat
    // colour.
    QVERIFY(CPhotoReader::read(path, QSize(), &error).isNull());
    QCOMPARE(error, reason);
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 80);
    QVERIFY(thumbnail.image.isNull());
    QCOMPARE(thumbnail.error, reason);
    // This check serves pictures picked for a frame or a watermark and has its own wording.
    QCOMPARE(CPictureCheck::whyUnusable(path),
             QStringLiteral("\"cut.jpg\" cannot be used: the file is incomplete, it ends before the picture does."));
}

QTEST_MAIN(TestPhotoReader)
#include "tst_photo_reader.moc"
