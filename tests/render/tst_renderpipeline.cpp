/*
 * Checks that the edits recorded in a CImageInfo come out right in the pixels: turns, flips,
 * resizing, stages that leave a step out, resets, resolution, PNG bytes and unreadable files. Many
 * tests take a small picture with a different colour in each corner, let CRenderPipeline change it
 * in place, and read the corners back as four letters or compare the size. A slot ending in _data
 * fills a table, and the slot it is named after then runs once for each row. The last two pairs
 * work on real files in a shared temporary folder. No test needs another to have run before it.
 */
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

// QtTest finds its tests through the meta-object, so a new test has to be declared among the
// private slots: elsewhere it would compile but not be run. A table is matched to its test by name
// alone, the test's name plus _data.
class TestRenderPipeline : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rotationMovesCorners_data();
    void rotationMovesCorners();
    void rotationLeavesNoUncoveredPixels_data();
    void rotationLeavesNoUncoveredPixels();
    void flipsMirror();
    void stagesLeaveOutTheirStep_data();
    void stagesLeaveOutTheirStep();
    void resizeTargets_data();
    void resizeTargets();
    void bakeClearsRotationAndFlips();
    void resetPutsEditsBack();
    void resetKeepsAnUnchangedFrame();
    void dpiChoices_data();
    void dpiChoices();
    void pngBytes();
    void badFilesRenderToNothingWithAMessage_data();
    void badFilesRenderToNothingWithAMessage();
    void reducedDecodeLooksTheSameAsFullDecode_data();
    void reducedDecodeLooksTheSameAsFullDecode();

private:
    // Lives as long as the test object and removes its folder at the end. The name missing.jpg has
    // to stay unused by other tests, as its row relies on that path not existing.
    QTemporaryDir m_dir;
};

// The letters come from following each corner. For 90 the old bottom-left b becomes top-left, r
// becomes top-right, y bottom-left and g bottom-right, which reads bryg. Width and height swap for
// quarter turns. Angles a full turn apart, such as -270 and 90, have to agree, and 45 leaves the
// picture as it was.
void TestRenderPipeline::rotationMovesCorners_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("corners");
    // Corners read top-left, top-right, bottom-left, bottom-right; the picture starts as "rgby".
    QTest::newRow("0") << 0 << QSize(64, 48) << "rgby";
    QTest::newRow("90 turns clockwise") << 90 << QSize(48, 64) << "bryg";
    QTest::newRow("-270 is 90") << -270 << QSize(48, 64) << "bryg";
    QTest::newRow("-90 turns anticlockwise") << -90 << QSize(48, 64) << "gyrb";
    QTest::newRow("270 is -90") << 270 << QSize(48, 64) << "gyrb";
    QTest::newRow("180") << 180 << QSize(64, 48) << "ybgr";
    QTest::newRow("-180") << -180 << QSize(64, 48) << "ybgr";
    QTest::newRow("360 does nothing") << 360 << QSize(64, 48) << "rgby";
    QTest::newRow("45 does nothing") << 45 << QSize(64, 48) << "rgby";
}

void TestRenderPipeline::rotationMovesCorners()
{
    QFETCH(int, angle);
    QImage image = markerImage(64, 48);
    CRenderPipeline::rotateImage(&image, angle);
    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(image.size(), "size");
    QTEST(cornerSignature(image), "corners");
}

void TestRenderPipeline::rotationLeavesNoUncoveredPixels_data()
{
    QTest::addColumn<int>("angle");
    for (int angle : {90, -90, 180, 270, -270, -180})
        QTest::newRow(qPrintable(QString::number(angle))) << angle;
}

// Starts from one flat colour, so a pixel the turn failed to cover would show as some other value.
// A quarter turn of 63 x 47 has to fill 47 x 63 pixels up to the last row and column.
void TestRenderPipeline::rotationLeavesNoUncoveredPixels()
{
    QFETCH(int, angle);
    // Odd sizes catch off-by-one drawing offsets.
    QImage image(63, 47, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    CRenderPipeline::rotateImage(&image, angle);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, y), QColor(10, 200, 30).rgb());
}

void TestRenderPipeline::flipsMirror()
{
    QImage horizontal = markerImage(64, 48);
    // The second argument picks the mirror: true swaps left and right, so rgby reads gryb; false
    // swaps top and bottom and gives byrg.
    CRenderPipeline::flipImage(&horizontal, true);
    QCOMPARE(cornerSignature(horizontal), QStringLiteral("gryb"));
    QImage vertical = markerImage(64, 48);
    CRenderPipeline::flipImage(&vertical, false);
    QCOMPARE(cornerSignature(vertical), QStringLiteral("byrg"));
}

// Going by the rows, stages 1 and 2 leave out the turn, 5 the horizontal flip and 6 the vertical
// one, while 0, 12 and the unknown 42 leave out nothing. A preview drops its own step and no
// other: with both flips set, stage 5 still draws the vertical one.
void TestRenderPipeline::stagesLeaveOutTheirStep_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("flipH");
    QTest::addColumn<bool>("flipV");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("corners");
    QTest::newRow("full render rotates") << 90 << false << false << 0 << "bryg";
    QTest::newRow("rotate preview leaves rotation out") << 90 << false << false << 2 << "rgby";
    QTest::newRow("skip rotation") << 90 << false << false << 1 << "rgby";
    QTest::newRow("effect preview renders everything") << 90 << false << false << 12 << "bryg";
    QTest::newRow("unknown stage renders everything") << 180 << false << false << 42 << "ybgr";
    QTest::newRow("horizontal flip") << 0 << true << false << 0 << "gryb";
    QTest::newRow("horizontal flip preview") << 0 << true << false << 5 << "rgby";
    QTest::newRow("vertical flip preview") << 0 << false << true << 6 << "rgby";
    QTest::newRow("both flips, horizontal preview: only vertical") << 0 << true << true << 5 << "byrg";
    // These letters pin the order of the steps: the turn gives bryg and the mirror then rbgy.
    // Mirroring first and turning afterwards would give ygbr.
    QTest::newRow("rotation before flip") << 90 << true << false << 0 << "rbgy";
}

void TestRenderPipeline::stagesLeaveOutTheirStep()
{
    QFETCH(int, angle);
    QFETCH(bool, flipH);
    QFETCH(bool, flipV);
    QFETCH(int, stage);
    CImageInfo info;
    info.setRotateAngle(angle);
    info.setFlipHorizontal(flipH);
    info.setFlipVertical(flipV);
    QImage image = markerImage(64, 48);
    // The record has no sizes set, so nothing is resized and the corners depend on the turn and
    // the flips alone.
    CRenderPipeline::renderImage(&info, &image, stage);
    QTEST(cornerSignature(image), "corners");
}

// A destination side of 0 counts as not set when the other side is given: it falls back to the
// photo's recorded side, then to the picture's own side if that is 0 too. Row values are matched
// to columns by position and checked by type, so two swapped int values would go unnoticed.
void TestRenderPipeline::resizeTargets_data()
{
    QTest::addColumn<int>("destWidth");
    QTest::addColumn<int>("destHeight");
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<int>("imageHeight");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("no resize") << 0 << 0 << 640 << 480 << 0 << 0 << QSize(64, 48);
    QTest::newRow("exact, aspect ignored") << 30 << 30 << 640 << 480 << 0 << 0 << QSize(30, 30);
    // The recorded width of 50 differs from the picture's 64, so the result tells which of them
    // filled the missing side.
    QTest::newRow("height only keeps the photo's width") << 0 << 20 << 50 << 480 << 0 << 0 << QSize(50, 20);
    QTest::newRow("width only keeps the photo's height") << 20 << 0 << 640 << 40 << 0 << 0 << QSize(20, 40);
    QTest::newRow("photo size unknown: the picture's own") << 20 << 0 << 0 << 0 << 0 << 0 << QSize(20, 48);
    // The sizes are those of the picture as shown, turned.
    QTest::newRow("turned, width only keeps the turned height") << 20 << 0 << 64 << 48 << 90 << 0 << QSize(20, 64);
    QTest::newRow("turned, height only keeps the turned width") << 0 << 20 << 64 << 48 << -270 << 0 << QSize(48, 20);
    QTest::newRow("half turn keeps the photo's height") << 20 << 0 << 64 << 48 << 180 << 0 << QSize(20, 48);
    // The rotate panel turns the render itself: it gets the size it turns into the resize.
    QTest::newRow("rotate preview, turned sizes turned back") << 24 << 32 << 64 << 48 << 90 << 2 << QSize(32, 24);
    // At 270 the 64 x 48 photo is shown as 48 x 64, so the missing width becomes 48 and the target
    // as shown is 48 x 20. This stage skips the turn, so the sides are swapped back to 20 x 48.
    QTest::newRow("skip rotation, turned sizes turned back") << 0 << 20 << 64 << 48 << 270 << 1 << QSize(20, 48);
}

void TestRenderPipeline::resizeTargets()
{
    QFETCH(int, destWidth);
    QFETCH(int, destHeight);
    QFETCH(int, imageWidth);
    QFETCH(int, imageHeight);
    QFETCH(int, angle);
    QFETCH(int, stage);
    CImageInfo info;
    info.setDestWidth(destWidth);
    info.setDestHeight(destHeight);
    info.setImageWidth(imageWidth);
    info.setImageHeight(imageHeight);
    info.setRotateAngle(angle);
    QImage image = markerImage(64, 48);
    CRenderPipeline::renderImage(&info, &image, stage);
    QVERIFY(!image.isNull());
    QTEST(image.size(), "expected");
}

// Baking moves the edits from the record into the pixels, so the record changes along with the
// image: the angle drops to 0 and 90 is kept as the saved angle. With the angle left in place, a
// later render would turn the picture a second time.
void TestRenderPipeline::bakeClearsRotationAndFlips()
{
    CImageInfo info;
    info.setRotateAngle(90);
    info.setFlipHorizontal(true);
    info.setFlipVertical(true);
    QImage image = markerImage(64, 48);
    // The turn gives bryg, and swapping top and bottom makes that ygbr.
    CRenderPipeline::bakeRotationAndFlipImage(&info, &image, CRenderPipeline::FlipHorizontalPreview);
    // Rotated, then only the vertical mirror drawn; both flags cleared all the same.
    QCOMPARE(cornerSignature(image), QStringLiteral("ygbr"));
    QCOMPARE(info.getRotateAngle(), 0);
    QCOMPARE(info.getSavedRotateAngle(), 90);
    QVERIFY(!info.getFlipHorizontal());
    QVERIFY(!info.getFlipVertical());
}

// Each value checked as reset starts out different from its reset value, so a field the reset
// passes over makes its check fail.
void TestRenderPipeline::resetPutsEditsBack()
{
    CImageInfo info;
    info.setSourceWidth(640);
    info.setSourceHeight(480);
    info.setDestWidth(320);
    info.setDestHeight(240);
    info.setPublishingMode(1);
    info.setResizeSetting(2);
    info.setRotateAngle(270);
    info.setFlipHorizontal(true);
    info.setEffectType(3);
    info.setFrameSettingChanged(true);
    info.setFrameMode(5);
    info.setFrameSize(40);
    info.setFrameColor(Qt::red);
    info.setOuterStroke(true);
    info.setPScaleRatio(50);
    info.setPatternImagePath(QStringLiteral("/frames/wood.png"));
    info.setIsImageCropped(true);
    info.setPreviewImageRect(QRect(0, 0, 400, 300));
    info.setCropRect(QRect(10, 10, 50, 50));

    CRenderPipeline::resetImageSettings(&info);
    // The sizes were those of the picture turned on its side: without the turn it stands the other way.
    QCOMPARE(QSize(info.getDestWidth(), info.getDestHeight()), QSize(480, 640));
    QCOMPARE(info.getPublishingMode(), 0);
    QCOMPARE(info.getResizeSetting(), 0);
    QCOMPARE(info.getRotateAngle(), 0);
    QVERIFY(!info.getFrameSettingChanged());
    QCOMPARE(info.getFrameMode(), 4);
    QCOMPARE(info.getFrameSize(), 10);
    QCOMPARE(info.getFrameColor(), QColor(Qt::white));
    QVERIFY(!info.getOuterStroke());
    // The crop goes back to the whole preview rectangle, not to an empty one.
    QCOMPARE(info.getCropRect(), QRect(0, 0, 400, 300));
    // Pattern, flips and effect are not reset.
    QCOMPARE(info.getPScaleRatio(), 50);
    QCOMPARE(info.getPatternImagePath(), QStringLiteral("/frames/wood.png"));
    QVERIFY(info.getFlipHorizontal());
    QCOMPARE(info.getEffectType(), 3);
}

// The frame returns to its defaults only when the record says its settings were changed. That flag
// is not set here, so 33 and blue survive, where the test above ends with 10 and white.
void TestRenderPipeline::resetKeepsAnUnchangedFrame()
{
    CImageInfo info;
    info.setFrameSize(33);
    info.setFrameColor(Qt::blue);
    CRenderPipeline::resetImageSettings(&info);
    QCOMPARE(info.getFrameSize(), 33);
    QCOMPARE(info.getFrameColor(), QColor(Qt::blue));
}

// Dots per metre are dots per inch divided by 0.0254, cut to a whole number: 72 gives 2834.6 and
// so 2834, where rounding would give 2835. The choices do not rise with the resolution, as 3 means
// 600 and 4 means 300.
void TestRenderPipeline::dpiChoices_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("dotsPerMetre");
    QTest::newRow("own resolution") << 0 << 1234;
    QTest::newRow("72") << 1 << 2834;
    QTest::newRow("200") << 2 << 7874;
    QTest::newRow("600") << 3 << 23622;
    QTest::newRow("300") << 4 << 11811;
    QTest::newRow("unknown") << 9 << 1234;
}

void TestRenderPipeline::dpiChoices()
{
    QFETCH(int, choice);
    QImage image(4, 4, QImage::Format_RGB32);
    // A starting value that matches none of the fixed resolutions, so one left alone can be told
    // from one that was set.
    image.setDotsPerMeterX(1234);
    image.setDotsPerMeterY(1234);
    CRenderPipeline::setImageDPI(&image, choice);
    QTEST(image.dotsPerMeterX(), "dotsPerMetre");
    QTEST(image.dotsPerMeterY(), "dotsPerMetre");
}

void TestRenderPipeline::pngBytes()
{
    QVERIFY(CRenderPipeline::imageToPNGByteArray(QImage()).isEmpty());
    const QImage image = markerImage(16, 12);
    const QByteArray bytes = CRenderPipeline::imageToPNGByteArray(image);
    // The hex escape ends at the P, which is not a hex digit, so the string is the byte 0x89
    // followed by PNG.
    QVERIFY(bytes.startsWith("\x89PNG"));
    // PNG is lossless, so the pixels have to match exactly. Comparing two QImages also compares
    // their formats, and a decoded PNG may come in a different one, hence the conversion.
    QCOMPARE(QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32), image);
}

void TestRenderPipeline::badFilesRenderToNothingWithAMessage_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("messagePart");

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    markerImage(200, 150).save(&buffer, "JPEG", 90);

    QTest::newRow("missing") << "missing.jpg" << QByteArray() << "does not exist";
    QTest::newRow("not a picture") << "notes.jpg" << QByteArray("just some text, not a photo") << "not a picture";
    // Half of the bytes still begin as a JPEG does, so the message has to say incomplete, not that
    // this is no picture.
    QTest::newRow("truncated jpeg") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << "incomplete";
}

void TestRenderPipeline::badFilesRenderToNothingWithAMessage()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, messagePart);
    const QString path = m_dir.filePath(fileName);
    // Empty content stands for a file that is not there, so nothing is written for that row.
    if (!content.isEmpty()) {
        // The file is closed, and its buffer written out, when this object goes out of scope,
        // before the renders below open the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    CImageInfo info;
    // With a turn to make, the render still has to end in a null picture when there is nothing to
    // turn.
    info.setRotateAngle(90);
    QString error;
    QVERIFY(CRenderPipeline::renderForPrint(&info, path, &error).isNull());
    QVERIFY2(error.contains(messagePart), qPrintable(error));
    QVERIFY(error.contains(fileName));
    // Emptied so that the second check cannot pass on the message left by the first render.
    error.clear();
    QVERIFY(CRenderPipeline::renderFile(&info, path, 0, &error).isNull());
    QVERIFY2(error.contains(messagePart), qPrintable(error));
}

void TestRenderPipeline::reducedDecodeLooksTheSameAsFullDecode_data()
{
    QTest::addColumn<QImage>("photo");

    // Detail everywhere: saw-tooth ramps whose sharp drops are the hardest case for a reduced decode.
    QImage detail(1600, 1200, QImage::Format_RGB32);
    // Red climbs by 7 a pixel and drops from 252 to 3 between x = 36 and 37; green drops from 255
    // to 4 between y = 51 and 52. Blue climbs slowly along the diagonal.
    for (int y = 0; y < detail.height(); ++y)
        for (int x = 0; x < detail.width(); ++x)
            detail.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) / 8) % 256));
    QTest::newRow("fine detail") << detail;

    // What photos are made of: soft light, shapes with crisp edges and sensor grain.
    QImage photo(1600, 1200, QImage::Format_RGB32);
    {
        // The painter lives in this inner block, so it is finished with the picture before the
        // grain loop writes to the scan lines directly.
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, photo.height());
        sky.setColorAt(0, QColor(70, 120, 190));
        sky.setColorAt(1, QColor(60, 80, 50));
        painter.fillRect(photo.rect(), sky);
        painter.setPen(Qt::NoPen);
        // Fixed seeds here and for the grain make the random sequences repeat from run to run.
        QRandomGenerator shapes(7);
        for (int i = 0; i < 60; ++i) {
            painter.setBrush(QColor(shapes.bounded(256), shapes.bounded(256), shapes.bounded(256)));
            painter.drawEllipse(QPoint(shapes.bounded(1600), shapes.bounded(1200)), shapes.bounded(10, 200), shapes.bounded(10, 200));
        }
    }
    QRandomGenerator grain(11);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            // bounded(9) gives 0 to 8, so the grain runs from -4 to 4. One value serves all three
            // channels and changes brightness, not hue.
            const int g = int(grain.bounded(9)) - 4;
            const QRgb p = line[x];
            // qRgb keeps only the low eight bits of each channel: without the clamp, 254 + 4 would
            // wrap round to 2 and leave a dark speck.
            line[x] = qRgb(qBound(0, qRed(p) + g, 255), qBound(0, qGreen(p) + g, 255), qBound(0, qBlue(p) + g, 255));
        }
    }
    QTest::newRow("photo") << photo;
}

void TestRenderPipeline::reducedDecodeLooksTheSameAsFullDecode()
{
    // Rendered to a quarter of its size and turned: decoding the file at a reduced scale must give what a
    // full decode followed by the resize step gives, to the eye: pixel by pixel, not only on average.
    QFETCH(QImage, photo);
    const QString path = m_dir.filePath(QStringLiteral("detail.jpg"));
    writeImage(photo, path, 92);

    CImageInfo info;
    // The destination is given as the turned picture is shown: 1600 x 1200 on its side is 1200 x
    // 1600, and a quarter of that is 300 x 400.
    info.setRotateAngle(90);
    info.setImageWidth(1600);
    info.setImageHeight(1200);
    info.setDestWidth(300);
    info.setDestHeight(400);

    const QImage reduced = CRenderPipeline::renderFile(&info, path, 0);
    // Reads the same JPEG without passing the record, then runs the same stage on it. Compression
    // losses are in both pictures, so the comparison is about the decode scale.
    QImage full = CPhotoReader::read(path);
    CRenderPipeline::renderImage(&info, &full, 0);
    QCOMPARE(reduced.size(), QSize(300, 400));
    QCOMPARE(full.size(), QSize(300, 400));

    // Per pixel: the largest difference over its three channels.
    double total = 0;
    int worst = 0;
    int noticeable = 0;
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x) {
            const QRgb a = reduced.pixel(x, y);
            const QRgb b = full.pixel(x, y);
            const int dr = qAbs(qRed(a) - qRed(b)), dg = qAbs(qGreen(a) - qGreen(b)), db = qAbs(qBlue(a) - qBlue(b));
            total += dr + dg + db;
            const int difference = qMax(dr, qMax(dg, db));
            worst = qMax(worst, difference);
            if (difference > 16)
                ++noticeable;
        }
    const int pixels = reduced.width() * reduced.height();
    const double meanDifference = total / (3.0 * pixels);
    const QString figures = QStringLiteral("mean %1, worst %2, above 16 levels: %3 of %4 pixels")
                                .arg(meanDifference).arg(worst).arg(noticeable).arg(pixels);
    // The three limits catch different faults: the mean an overall shift, the worst value a single
    // bad pixel, and the count a scatter of visible ones. With 300 x 400 = 120000 pixels, at most
    // 1200 may differ by more than 16.
    QVERIFY2(meanDifference < 3.0, qPrintable(figures));
    QVERIFY2(worst <= 32, qPrintable(figures));
    QVERIFY2(noticeable <= pixels / 100, qPrintable(figures));
    // Printed on success too, so a slow drift towards the limits can be seen.
    qInfo("%s", qPrintable(figures));
}

QTEST_GUILESS_MAIN(TestRenderPipeline)
#include "tst_renderpipeline.moc"
