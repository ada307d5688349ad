/*
 * Draws picture and text watermarks onto flat coloured photos through CWatermarkCompositor and
 * reads the pixels back to check placement, opacity, tiling, filters and faulty input. A test
 * fills a CImageInfo with watermarks, and the render() helper draws them on a copy of a canvas. An
 * opaque red block on grey ground turns most results into plain rectangles with known numbers.
 * Watermark pictures are real files in one temporary directory shared by the tests, and the
 * picture cache is emptied before each run. The last test sends the whole render pipeline through
 * thread pools that are deliberately kept full.
 */
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "render/CParallelSteps.h"
#include "render/CPictureCache.h"
#include "render/CRenderPipeline.h"
#include "render/CTextWatermarkRenderer.h"
#include "render/CWatermarkCompositor.h"

#include <QFile>
#include <QElapsedTimer>
#include <QPainter>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

using namespace TestFixtures;

namespace {
// Mid-grey differs from red, green, blue, white and black by at least 127 in some channel, so
// drawn pixels cannot be mistaken for the photo.
const QColor ground(128, 128, 128);
const QColor red(255, 0, 0);

// Each channel may be off by the tolerance, which absorbs rounding in blending: (254, 2, 0) still
// counts as red. Alpha is not compared.
bool near(QRgb pixel, const QColor &colour, int tolerance = 3)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}
} // namespace

class TestWatermarkCompositor : public QObject
{
    Q_OBJECT

private:
    // The directory and its files are removed when the test object is destroyed, so paths stay
    // valid across all tests.
    QTemporaryDir m_dir;

    // A name used a second time overwrites the earlier file, so the same path can hold different
    // content later on.
    QString picture(const QString &name, const QImage &image)
    {
        const QString path = m_dir.filePath(name);
        writeImage(image, path);
        return path;
    }

    // A 100 x 50 opaque red picture watermark, fully opaque, placed by the given alignment.
    QSharedPointer<CImageWatermark> redBlock(int align = 1, int opacity = 10)
    {
        auto watermark = QSharedPointer<CImageWatermark>::create();
        watermark->setImageWatermark(true);
        watermark->setWatermarkSrcFile(picture(QStringLiteral("red.png"), flatImage(100, 50, red)));
        watermark->setAlign(align);
        // This opacity runs from 0 to 10, unlike the 0 to 255 scale of shadows and backgrounds. At
        // 10 nothing of the photo shows through.
        watermark->setOpacity(opacity);
        return watermark;
    }

    // Font, size and colour stay at their constructor values, so tests that need the extent of the
    // text measure it from a render of its own.
    QSharedPointer<CTextWatermark> textMark(const QString &text)
    {
        auto watermark = QSharedPointer<CTextWatermark>::create();
        watermark->setTextWatermark(true);
        watermark->setText(text);
        watermark->setOpacity(10);
        return watermark;
    }

    // The copy shares its pixels with the canvas until the first write, and then gets its own. The
    // canvas therefore stays unchanged and can be used again. The false argument means that the
    // given picture is drawn on, not one loaded from the record's file.
    static QImage render(CImageInfo &info, const QImage &canvas)
    {
        QImage image = canvas;
        CWatermarkCompositor::drawWatermarks(&info, &image, false);
        return image;
    }

private slots:
    // Runs once before all tests. If it fails, Qt Test runs none of them, since they could not
    // write their pictures.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    // Runs before every test and every data row, so pictures loaded by an earlier one are read
    // again from their files.
    void init() { CPictureCache::clear(); }

    // Positions follow from the free space around the 100 x 50 block: (640 - 100) / 2 = 270 and
    // (480 - 50) / 2 = 215 when centred, 540 and 430 at the far edges.
    void placementPutsThePictureInItsCell_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<int>("frameSize");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("expected");
        const QSize photo(640, 480);
        QTest::newRow("1 top left") << 1 << photo << 0 << QPoint() << QPoint(0, 0);
        QTest::newRow("2 top centre") << 2 << photo << 0 << QPoint() << QPoint(270, 0);
        QTest::newRow("3 top right") << 3 << photo << 0 << QPoint() << QPoint(540, 0);
        QTest::newRow("4 middle left") << 4 << photo << 0 << QPoint() << QPoint(0, 215);
        QTest::newRow("5 centre") << 5 << photo << 0 << QPoint() << QPoint(270, 215);
        QTest::newRow("6 middle right") << 6 << photo << 0 << QPoint() << QPoint(540, 215);
        QTest::newRow("7 bottom left") << 7 << photo << 0 << QPoint() << QPoint(0, 430);
        QTest::newRow("8 bottom centre") << 8 << photo << 0 << QPoint() << QPoint(270, 430);
        QTest::newRow("9 bottom right") << 9 << photo << 0 << QPoint() << QPoint(540, 430);
        // A frame of 20 moves each edge-aligned side inwards: 540 - 20 = 520 and 430 - 20 = 410.
        // Centred placement does not move.
        QTest::newRow("9 inside an applied frame") << 9 << photo << 20 << QPoint() << QPoint(520, 410);
        QTest::newRow("1 inside an applied frame") << 1 << photo << 20 << QPoint() << QPoint(20, 20);
        QTest::newRow("5 centred ignores the frame") << 5 << photo << 20 << QPoint() << QPoint(270, 215);
        // Half of 541 free pixels is rounded down to 270, so the spare pixel lies on the right.
        QTest::newRow("5 on an odd width") << 5 << QSize(641, 480) << 0 << QPoint() << QPoint(270, 215);
        // Offsets are added after alignment, with negative values going left and up: 540 - 15 =
        // 525.
        QTest::newRow("3 with offsets") << 3 << photo << 0 << QPoint(-15, 7) << QPoint(525, 7);
        QTest::newRow("unknown alignment stays at the corner") << 12 << photo << 0 << QPoint(4, 4) << QPoint(4, 4);
    }

    void placementPutsThePictureInItsCell()
    {
        QFETCH(int, align);
        QFETCH(QSize, canvas);
        QFETCH(int, frameSize);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, expected);
        auto watermark = redBlock(align);
        watermark->setXOffset(offset.x());
        watermark->setYOffset(offset.y());
        CImageInfo info;
        // Rows without a frame leave the flag off as well as the size at 0.
        info.setFrameSettingChanged(frameSize > 0);
        info.setFrameSize(frameSize);
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(canvas.width(), canvas.height(), ground));
        // Comparing the bounds of all changed pixels checks position and size at once, and also
        // shows that nothing else was touched. The next check makes sure the change is the red
        // block.
        QCOMPARE(inkBounds(result, ground), QRect(expected, QSize(100, 50)));
        QVERIFY(near(result.pixel(expected + QPoint(50, 25)), red));
    }

    void textIsPlacedByItsWholeExtent()
    {
        // With a background box and a shadow the whole watermark stays inside the photo at a corner.
        auto watermark = textMark(QStringLiteral("Harbour"));
        watermark->setAlign(9);
        watermark->setIsBackgroundEnabled(true);
        watermark->setBackgroundColor(Qt::white);
        watermark->setBackgroundMargin(8);
        watermark->setIsShadowEnabled(true);
        watermark->setShadowDistance(6);
        CImageInfo info;
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(320, 240, ground));
        // The size of this picture includes the box margin and the shadow. Placing the mark by its
        // bare text would push those parts over the edge.
        const QImage alone = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.data(), &info);
        QCOMPARE(inkBounds(result, ground), QRect(QPoint(320, 240) - QPoint(alone.width(), alone.height()), alone.size()));
    }

    // Black at opacity n over white leaves 255 * (1 - n / 10): 5 gives 127.5, rounded to 128, and
    // 2 gives 204.
    void opacityIsMeasuredOnAFlatBackground_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("expectedRed");
        QTest::newRow("10 opaque") << 10 << 0;
        QTest::newRow("5 half") << 5 << 128;
        QTest::newRow("2 a fifth") << 2 << 204;
        QTest::newRow("0 invisible") << 0 << 255;
    }

    void opacityIsMeasuredOnAFlatBackground()
    {
        QFETCH(int, opacity);
        QFETCH(int, expectedRed);
        auto watermark = QSharedPointer<CImageWatermark>::create();
        watermark->setImageWatermark(true);
        watermark->setWatermarkSrcFile(picture(QStringLiteral("black.png"), flatImage(40, 40, Qt::black)));
        watermark->setOpacity(opacity);
        CImageInfo info;
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(100, 100, Qt::white));
        QVERIFY2(qAbs(qRed(result.pixel(20, 20)) - expectedRed) <= 2, qPrintable(QString::number(qRed(result.pixel(20, 20)))));
        // The mark covers only the first 40 pixels each way, so this point must keep its exact
        // white.
        QCOMPARE(result.pixel(70, 70), QColor(Qt::white).rgb());
    }

    // The steps are 100 + 10 across and 50 + 10 down. The eighth row ends at 469, and a ninth
    // would start at 480, just outside the photo.
    void tilesRepeatWithATenPixelGap()
    {
        auto watermark = redBlock();
        watermark->setMode(CWatermark::TileMode);
        CImageInfo info;
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(640, 480, ground));
        // Columns at 0, 110, ..., 550 and rows at 0, 60, ..., 420.
        for (int column = 0; column < 6; ++column) {
            for (int row = 0; row < 8; ++row) {
                const QPoint cell(column * 110, row * 60);
                QVERIFY(near(result.pixel(cell), red));
                // The sixth column starts at 550 and would end at 649, so its right edge is
                // sampled at the last pixel of the photo, 639.
                QVERIFY(near(result.pixel(qMin(639, cell.x() + 99), cell.y() + 49), red));
                // The last column has no gap to test: 550 + 105 = 655 lies outside the photo.
                QVERIFY(column == 5 || near(result.pixel(cell + QPoint(105, 25)), ground));
                QVERIFY(near(result.pixel(cell + QPoint(50, 55)), ground));
            }
        }
        // The last column is cut by the edge; nothing starts past it.
        QVERIFY(near(result.pixel(639, 25), red));
        // 48 whole tiles have 240000 pixels. The last column loses 10 of its 100 pixels in width
        // over 8 rows of 50, which is 4000, so 236000 remain.
        QCOMPARE(countPixels(result, [](QRgb p) { return near(p, red); }), 6 * 8 * 100 * 50 - 8 * 10 * 50);
    }

    void textTileRowsAreSpacedByTheRotation()
    {
        // A solid background box makes each tile a plain rectangle; half a turn keeps its footprint.
        auto watermark = textMark(QStringLiteral("   Pier   "));
        watermark->setIsBackgroundEnabled(true);
        watermark->setBackgroundColor(red);
        watermark->setMode(CWatermark::TileMode);
        CImageInfo info;
        info.addWatermark(watermark);
        // The tile size depends on the font, so it is taken from a render with the same record.
        const QSize tile = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.data(), &info).size();

        // The spaces around the word keep the sampled columns clear of glyphs, so a gap between
        // rows would show as ground at x = 2.
        const QImage touching = render(info, flatImage(400, 300, ground));
        // Rows touch; columns leave five pixels.
        for (int y = 0; y < 300; ++y)
            QVERIFY(near(touching.pixel(2, y), red));
        // Two pixels past the first tile is inside the gap, and five pixels past it the next tile
        // begins.
        QVERIFY(near(touching.pixel(tile.width() + 2, 2), ground));
        QVERIFY(near(touching.pixel(tile.width() + 5, 2), red));

        // The angle in degrees is also the gap between rows in pixels. With a tile 30 high, the
        // second row starts at 30 + 180 = 210, so the samples fall at 15 in the first row, 120 in
        // the gap and 225 in the second row.
        watermark->setRotateAngle(180);
        const QImage spaced = render(info, flatImage(400, 300, ground));
        QVERIFY(near(spaced.pixel(2, tile.height() / 2), red));
        QVERIFY(near(spaced.pixel(2, tile.height() + 90), ground));
        QVERIFY(near(spaced.pixel(2, tile.height() + 180 + tile.height() / 2), red));
    }

    void stretchCoversTheWholePhoto()
    {
        auto watermark = redBlock();
        watermark->setMode(CWatermark::StretchMode);
        // Alignment and offset are set on purpose: stretching has to ignore both, or a strip of
        // ground would stay visible.
        watermark->setAlign(9);
        watermark->setXOffset(30);
        CImageInfo info;
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(300, 200, ground));
        QCOMPARE(countPixels(result, [](QRgb p) { return near(p, red); }), 300 * 200);
    }

    void rotationTurnsThePictureAboutItsCentre()
    {
        auto watermark = redBlock(5);
        watermark->setRotateAngle(90);
        CImageInfo info;
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(640, 480, ground));
        const QRect ink = inkBounds(result, ground, 60);
        // A 100 x 50 block turned a quarter measures 50 x 100. Two pixels are allowed for smoothed
        // edges.
        QVERIFY2(qAbs(ink.width() - 50) <= 2 && qAbs(ink.height() - 100) <= 2,
                 qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
        QVERIFY(qAbs(ink.center().x() - 320) <= 1 && qAbs(ink.center().y() - 240) <= 1);
    }

    void brightnessAndContrastKeepTheLogosTransparency()
    {
        // Left half opaque grey, right half fully transparent.
        QImage logo(40, 20, QImage::Format_ARGB32);
        logo.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the logo is written to a file.
        QPainter(&logo).fillRect(0, 0, 20, 20, QColor(100, 100, 100));
        auto watermark = QSharedPointer<CImageWatermark>::create();
        watermark->setImageWatermark(true);
        watermark->setWatermarkSrcFile(picture(QStringLiteral("logo.png"), logo));
        watermark->setOpacity(10);
        watermark->setBrightness(20);
        watermark->setContrast(20);
        CImageInfo info;
        info.addWatermark(watermark);
        const QImage result = render(info, flatImage(60, 30, Qt::blue));
        // 100 + 51 = 151, then (151 - 127) * 2 + 127 = 175.
        QVERIFY(near(result.pixel(5, 5), QColor(175, 175, 175), 1));
        // This point lies in the transparent half. The adjustment may change colour channels there
        // too, but alpha must stay 0, so the photo's blue comes through exactly.
        QCOMPARE(result.pixel(30, 5), QColor(Qt::blue).rgb());
    }

    // All three marks start at the top left. Blue is half as wide as red, so the drawing order
    // shows at x = 25 and the red below it at x = 75. The hidden green one would cover the red
    // completely if it were drawn.
    void disabledWatermarksAreSkippedAndOrderIsKept()
    {
        auto first = redBlock();
        auto hidden = QSharedPointer<CImageWatermark>::create();
        hidden->setImageWatermark(true);
        hidden->setWatermarkSrcFile(picture(QStringLiteral("green.png"), flatImage(100, 50, Qt::green)));
        hidden->setOpacity(10);
        hidden->setEnabled(false);
        auto last = QSharedPointer<CImageWatermark>::create();
        last->setImageWatermark(true);
        last->setWatermarkSrcFile(picture(QStringLiteral("blue.png"), flatImage(50, 50, Qt::blue)));
        last->setOpacity(10);
        CImageInfo info;
        info.addWatermark(first);
        info.addWatermark(hidden);
        info.addWatermark(last);
        const QImage result = render(info, flatImage(200, 100, ground));
        QCOMPARE(result.pixel(25, 25), QColor(Qt::blue).rgb());
        QVERIFY(near(result.pixel(75, 25), red));
        QCOMPARE(countPixels(result, [](QRgb p) { return near(p, Qt::green); }), 0);
    }

    void badWatermarksAreLeftOutAndThePhotoStillRenders()
    {
        QFile corrupt(m_dir.filePath(QStringLiteral("corrupt.png")));
        QVERIFY(corrupt.open(QIODevice::WriteOnly));
        // The data starts with the genuine PNG signature, so the file looks like a picture at
        // first and fails only when it is decoded.
        corrupt.write("\x89PNG\r\n\x1a\n this is not a picture");
        corrupt.close();

        CImageInfo info;
        auto missing = QSharedPointer<CImageWatermark>::create();
        missing->setImageWatermark(true);
        missing->setWatermarkSrcFile(m_dir.filePath(QStringLiteral("gone.png")));
        info.addWatermark(missing);
        auto broken = QSharedPointer<CImageWatermark>::create();
        broken->setImageWatermark(true);
        broken->setWatermarkSrcFile(corrupt.fileName());
        info.addWatermark(broken);
        // A plain record claiming to be a text watermark is not read as one.
        auto mislabelled = QSharedPointer<CWatermark>::create();
        // The object is of the base class, so going by this flag alone would read members of
        // CTextWatermark that it does not have.
        mislabelled->setTextWatermark(true);
        info.addWatermark(mislabelled);
        // A watermark of no kind, and one whose mode is unknown.
        info.addWatermark(QSharedPointer<CImageWatermark>::create());
        auto oddMode = redBlock();
        // The block itself is valid and opaque, so any attempt to draw it in some default mode
        // would change the photo.
        oddMode->setMode(7);
        info.addWatermark(oddMode);
        // A text whose only token has no value here.
        info.addWatermark(textMark(QStringLiteral("#E9")));
        const QImage untouched = flatImage(200, 100, ground);
        // Six unusable watermarks are in the record at once, and the result must equal the photo
        // pixel by pixel.
        QCOMPARE(render(info, untouched), untouched);

        // The good ones still land.
        info.addWatermark(redBlock());
        // The good mark comes last in the list, so this also shows that none of the bad ones ends
        // the drawing early.
        QVERIFY(near(render(info, untouched).pixel(10, 10), red));
    }

    // The watermarks are drawn into the picture's own pixels: a second full-size copy would double the
    // memory of every export worker and cost a copy of the whole photo.
    void drawsInPlaceWithoutCopyingThePicture()
    {
        CImageInfo info;
        info.addWatermark(redBlock(1));
        // Fixes the pixel format before the address is taken, so the check is made on a known
        // 32-bit layout.
        QImage photo = flatImage(400, 300, ground).convertToFormat(QImage::Format_RGB32);
        // constBits() does not detach the image, so taking the address has no effect on the pixels
        // or on who shares them.
        const uchar *pixels = photo.constBits();
        // The compositor is called directly, because render() would make a copy first and the
        // addresses could never match.
        CWatermarkCompositor::drawWatermarks(&info, &photo, false);
        QCOMPARE(photo.constBits(), pixels);
        QVERIFY(near(photo.pixel(50, 25), red));
    }

    void nullPictureStaysNullAndLoadingFromTheFileWorks()
    {
        CImageInfo info;
        info.addWatermark(redBlock());
        QImage none;
        CWatermarkCompositor::drawWatermarks(&info, &none, false);
        QVERIFY(none.isNull());

        info.setFilePath(picture(QStringLiteral("photo.png"), flatImage(300, 200, Qt::white)));
        QImage loaded = flatImage(10, 10, Qt::black);
        // With true the photo comes from the record's file path and replaces the 10 x 10 picture
        // passed in, so the size becomes 300 x 200.
        CWatermarkCompositor::drawWatermarks(&info, &loaded, true);
        QCOMPARE(loaded.size(), QSize(300, 200));
        QVERIFY(near(loaded.pixel(10, 10), red));
        QCOMPARE(loaded.pixel(200, 150), QColor(Qt::white).rgb());

        info.setFilePath(m_dir.filePath(QStringLiteral("no-photo.jpg")));
        QImage kept = flatImage(10, 10, Qt::black);
        // When the file cannot be read, the caller's picture stays as it was. It does not get the
        // watermark either: the red block would have covered all of it.
        CWatermarkCompositor::drawWatermarks(&info, &kept, true);
        QCOMPARE(kept, flatImage(10, 10, Qt::black));
    }

    // Mode 0 draws on portrait photos, 1 on landscape ones and 2 on all. A square photo does not
    // count as landscape.
    void applyFilterFollowsTheRenderedOrientation_data()
    {
        QTest::addColumn<int>("applyMode");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("portrait only on a tall photo") << 0 << QSize(200, 300) << true;
        QTest::newRow("portrait only on a wide photo") << 0 << QSize(300, 200) << false;
        QTest::newRow("landscape only on a wide photo") << 1 << QSize(300, 200) << true;
        QTest::newRow("landscape only on a tall photo") << 1 << QSize(200, 300) << false;
        QTest::newRow("landscape only on a square photo") << 1 << QSize(200, 200) << false;
        QTest::newRow("all on a square photo") << 2 << QSize(200, 200) << true;
    }

    void applyFilterFollowsTheRenderedOrientation()
    {
        QFETCH(int, applyMode);
        QFETCH(QSize, canvas);
        QFETCH(bool, drawn);
        auto image = redBlock();
        image->setWatermarkApplyMode(applyMode);
        CImageInfo info;
        info.addWatermark(image);
        // The block covers (10, 10) on each of these canvases, so a single pixel tells whether it
        // was drawn.
        QCOMPARE(near(render(info, flatImage(canvas.width(), canvas.height(), ground)).pixel(10, 10), red), drawn);

        auto text = textMark(QStringLiteral("IIII"));
        text->setWatermarkApplyMode(applyMode);
        // A record of its own keeps the picture watermark out of the comparison.
        CImageInfo textInfo;
        textInfo.addWatermark(text);
        const QImage plain = flatImage(canvas.width(), canvas.height(), ground);
        // Where the glyphs fall depends on the font, so the whole picture is compared instead of
        // one pixel.
        QCOMPARE(render(textInfo, plain) != plain, drawn);
    }

    void editedWatermarkIsDrawnOnceInThePreview()
    {
        auto applied = QSharedPointer<CImageWatermark>::create();
        applied->setImageWatermark(true);
        applied->setWatermarkSrcFile(picture(QStringLiteral("black.png"), flatImage(40, 40, Qt::black)));
        // Half opacity makes a double drawing visible, which an opaque mark would hide.
        applied->setOpacity(5);
        CImageInfo info;
        info.addWatermark(applied);
        const QImage white = flatImage(100, 100, Qt::white);

        // The editor works on a copy: it replaces the applied one instead of being laid over it.
        const CWatermarkPtr edited = applied->clone();
        // The preview is drawn into directly, so every step starts again from plain white.
        QImage preview = white;
        CWatermarkCompositor::drawWatermarksWithEdited(&info, edited.data(), &preview);
        // One layer of half black over white gives 128. If the applied mark were drawn as well, a
        // second layer would bring it down to about 64.
        QVERIFY(qAbs(qRed(preview.pixel(20, 20)) - 128) <= 2);

        // Moved in the editor: only the new place shows it.
        edited->setAlign(9);
        preview = white;
        CWatermarkCompositor::drawWatermarksWithEdited(&info, edited.data(), &preview);
        QCOMPARE(preview.pixel(20, 20), QColor(Qt::white).rgb());
        // At the bottom right the 40 pixel mark starts at 60, so (80, 80) is well inside it.
        QVERIFY(qAbs(qRed(preview.pixel(80, 80)) - 128) <= 2);

        // A new watermark the photo does not hold yet goes on top of the list.
        auto fresh = redBlock(9);
        preview = white;
        CWatermarkCompositor::drawWatermarksWithEdited(&info, fresh.data(), &preview);
        // The new red block fills the lower half, from y = 50 down. The applied mark at the top
        // must still be there, since the new one replaces nothing.
        QVERIFY(qAbs(qRed(preview.pixel(20, 20)) - 128) <= 2);
        QVERIFY(near(preview.pixel(80, 80), red));
    }

    void replacedPictureFileIsReadAfresh()
    {
        auto watermark = redBlock();
        CImageInfo info;
        info.addWatermark(watermark);
        // This first render also loads the red picture, so the second one has to notice that a
        // file it has already read was changed.
        QVERIFY(near(render(info, flatImage(200, 100, ground)).pixel(10, 10), red));
        // Same path, new content (and a different size, so the change shows even on coarse file clocks).
        writeImage(flatImage(120, 50, Qt::blue), watermark->getWatermarkSrcFile());
        const QImage result = render(info, flatImage(200, 100, ground));
        QCOMPARE(result.pixel(10, 10), QColor(Qt::blue).rgb());
        // The old picture ended at x = 99, so blue at 110 proves that the new size is used as well
        // as the new content.
        QCOMPARE(result.pixel(110, 10), QColor(Qt::blue).rgb());
    }

    // Renders run inside pool tasks (thumbnails, imports, exports). Here every thread of the global pool holds
    // a render at the same moment with as many again queued behind them, and every helper thread of the band
    // work is held busy: a render that waited on a pool it runs in, or on a full band pool, would never end.
    void renderingInsideFullPoolsGivesTheSamePicture()
    {
        // Tokens, tiling, rotation, translucency and a shadow together put the text path to work,
        // and the effect and frame below add further pipeline stages.
        auto text = textMark(QStringLiteral("#F1 #C"));
        text->setMode(CWatermark::TileMode);
        text->setRotateAngle(45);
        text->setOpacity(5);
        text->setIsShadowEnabled(true);
        CImageInfo info;
        info.setFileName(QStringLiteral("harbour.jpg"));
        info.addWatermark(text);
        info.addWatermark(redBlock(9));
        info.setEffectType(1);
        info.setFrameSettingChanged(true);
        const QImage photo = markerImage(480, 320);
        QImage expected = photo;
        QElapsedTimer oneRender;
        oneRender.start();
        // The reference is rendered while both pools are still free, and its duration also sets
        // the deadline for the crowded run.
        CRenderPipeline::renderImage(&info, &expected, CRenderPipeline::FullRender);
        // Kept at 1 or more, because a very fast render could be measured as 0.
        const qint64 oneRenderMs = qMax<qint64>(1, oneRender.elapsed());
        // If the pipeline had changed nothing, comparing the later renders with this one would
        // prove little.
        QVERIFY(expected != photo);

        QThreadPool *outerPool = QThreadPool::globalInstance();
        const int threads = outerPool->maxThreadCount();
        // With 8 threads this makes 16 renders: 8 to occupy the threads and 8 to queue. If one
        // render took 300 ms alone, the deadline would be 20 * 16 * 300 = 96000 ms; at 100 ms the
        // lower limit of 60000 applies.
        const int renders = 2 * threads;
        // However slow the machine, every render is done once each has had twenty times its own time alone.
        const int deadlineMs = int(qMax<qint64>(60000, 20 * renders * oneRenderMs));

        // The pool threads' own semaphores: a thread woken at the end may still be inside one when this
        // function returns, so they live as long as the last thread that holds them.
        const auto bandHelpersHeld = std::make_shared<QSemaphore>();
        const auto releaseBandHelpers = std::make_shared<QSemaphore>();
        QThreadPool *bandPool = CParallelSteps::pool();
        const int bandThreads = bandPool->maxThreadCount();
        // Each task reports that it is running and then blocks. One task per thread therefore
        // occupies the whole band pool.
        for (int i = 0; i < bandThreads; ++i) {
            bandPool->start([bandHelpersHeld, releaseBandHelpers] {
                bandHelpersHeld->release();
                releaseBandHelpers->acquire();
            });
        }
        // Succeeds only when every band thread has reported. On a timeout the tasks are released
        // before QFAIL, which returns from the function and would leave them blocked for good.
        if (!bandHelpersHeld->tryAcquire(bandThreads, deadlineMs)) {
            releaseBandHelpers->release(bandThreads);
            QFAIL("the band pool's threads could not all be held");
        }

        const auto arrived = std::make_shared<QSemaphore>();
        const auto gate = std::make_shared<QSemaphore>();
        QList<QFuture<QImage>> jobs;
        for (int i = 0; i < renders; ++i) {
            // The record and the photo are captured by reference, so this function must not return
            // while a job runs. The semaphores are captured as shared pointers and may outlive it.
            jobs.append(QtConcurrent::run(outerPool, [&info, &photo, arrived, gate, threads, i] {
                if (i < threads) { // the first ones hold every pool thread before any render starts
                    arrived->release();
                    gate->acquire();
                }
                // Each job draws on its own copy. The pixels are shared until the first write,
                // which leaves the common photo untouched.
                QImage image = photo;
                CRenderPipeline::renderImage(&info, &image, CRenderPipeline::FullRender);
                return image;
            }));
        }
        // The result is only stored here. Checking it at once could return from the function while
        // jobs still wait at the gate and refer to its local variables.
        const bool allArrived = arrived->tryAcquire(threads, deadlineMs);
        // Opens the gate even if not every job has arrived, so that none stays blocked and the
        // pool can drain.
        gate->release(threads);
        // Every render ends before this function does: they read its photo and record.
        if (!outerPool->waitForDone(deadlineMs)) // the stuck threads would hang the test's exit too
            qFatal("renders inside a full pool did not end within %d ms: they wait on each other", deadlineMs);
        // The band threads are let go only after all renders have ended, so the renders had to
        // finish without their help.
        releaseBandHelpers->release(bandThreads);
        QVERIFY(allArrived);
        // Every job must match the reference exactly, both the ones that held the threads and the
        // ones that waited in the queue.
        for (QFuture<QImage> &job : jobs)
            QCOMPARE(job.result(), expected);
    }
};

QTEST_MAIN(TestWatermarkCompositor)
#include "tst_watermarkcompositor.moc"
