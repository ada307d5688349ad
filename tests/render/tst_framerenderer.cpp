/*
 * Checks how a frame is drawn over a flat black photo, by sampling pixels whose colour follows
 * from the frame's settings. Small helpers build a frame record, draw it through the entry point
 * that honours the applied flag and read back a grey level, so a test mostly changes a setting and
 * names the pixels that prove it. The tests go from the plain band through shapes, opacity,
 * strokes and picture patterns to the render pipeline. The picture cache is emptied before each
 * test, and the pattern written by a test goes to a temporary folder shared by the test object.
 */
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "render/CFrameRenderer.h"
#include "render/CPictureCache.h"
#include "render/CRenderPipeline.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {
const QColor photoColour(0, 0, 0);
const QColor frameColour(255, 255, 255);

// The applied flag is set because drawFrameIfApplied() leaves the photo alone without it. Shape 0
// is the rectangle, 1 the ellipse and 2 the diamond.
std::unique_ptr<CImageInfo> framed(int size, int shape = 0)
{
    auto info = std::make_unique<CImageInfo>();
    info->setFrameSettingChanged(true);
    info->setFrameMode(CFrameRenderer::ColorFrame);
    info->setFrameColor(frameColour);
    info->setFrameSize(size);
    info->setShapeType(shape);
    return info;
}

QImage drawn(const CImageInfo &info, int width = 400, int height = 300)
{
    QImage image = flatImage(width, height, photoColour);
    CFrameRenderer::drawFrameIfApplied(&info, &image);
    return image;
}

// For a neutral colour qGray() gives the channel value itself, so white at half opacity over black
// reads as about 128.
int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}
} // namespace

class TestFrameRenderer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // Registers the compiled-in pictures, so that the ":/images/..." paths used below resolve.
        Q_INIT_RESOURCE(pelicanstone);
        QVERIFY(m_dir.isValid());
    }
    // QTest calls this before each test function and data row, so a picture cached by one cannot
    // serve the next.
    void init() { CPictureCache::clear(); }

    void rectangleBandLeavesTheOpeningUntouched()
    {
        const QImage image = drawn(*framed(10));
        // A null rectangle means that no pixel differs from the photo. The opening is 400 - 2 * 10
        // by 300 - 2 * 10, and the count below is therefore 120000 - 106400 = 13600.
        QCOMPARE(inkBounds(image.copy(10, 10, 380, 280), photoColour, 0), QRect());
        // Every pixel outside the opening is the frame colour.
        QCOMPARE(countPixels(image, [](QRgb p) { return p == frameColour.rgb(); }), 400 * 300 - 380 * 280);
    }

    void frameIsDrawnOnlyWhenAppliedUnlessPreviewed()
    {
        auto info = framed(10);
        info->setFrameSettingChanged(false);
        const QImage untouched = flatImage(400, 300, photoColour);
        QCOMPARE(drawn(*info), untouched);
        QImage preview = untouched;
        // drawFrame() ignores the applied flag, which is what a preview of unconfirmed settings
        // needs.
        CFrameRenderer::drawFrame(info.get(), &preview);
        QCOMPARE(preview.pixel(2, 2), frameColour.rgb());
    }

    void shapesCutTheirOpening_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QPoint>("painted");
        QTest::addColumn<QPoint>("untouched");
        // The ellipse has its centre at (200, 150) and radii 190 and 140. For (15, 15) the squared
        // distances give 0.95 + 0.93, above 1 and so in the frame; (12, 150) gives 0.98 and stays
        // open.
        QTest::newRow("ellipse paints the corner of the inner rectangle") << 1 << QPoint(15, 15) << QPoint(200, 150);
        QTest::newRow("ellipse keeps the middle of each side open") << 1 << QPoint(12, 16) << QPoint(12, 150);
        QTest::newRow("diamond paints outside its edge") << 2 << QPoint(100, 60) << QPoint(100, 100);
        // A point is in the frame when |x - 200| / 190 + |y - 150| / 140 exceeds 1: (190, 14)
        // gives 0.05 + 0.97 = 1.02, while (200, 14) gives 0.97.
        QTest::newRow("diamond corner at the top") << 2 << QPoint(190, 14) << QPoint(200, 14);
        QTest::newRow("diamond corner at the left") << 2 << QPoint(14, 140) << QPoint(14, 150);
    }

    void shapesCutTheirOpening()
    {
        QFETCH(int, shape);
        QFETCH(QPoint, painted);
        QFETCH(QPoint, untouched);
        // Corners of the diamond on 400 x 300 with a band of 10: (200, 10), (10, 150), (200, 290), (390, 150).
        const QImage image = drawn(*framed(10, shape));
        QCOMPARE(grey(image, painted.x(), painted.y()), 255);
        // Looser than the check for full white, so some blending near the opening's edge is
        // tolerated.
        QVERIFY(grey(image, untouched.x(), untouched.y()) < 128);
        QCOMPARE(image.pixel(2, 2), frameColour.rgb());
    }

    void unknownShapeDrawsNothing()
    {
        QCOMPARE(drawn(*framed(10, 5)), flatImage(400, 300, photoColour));
    }

    void opacityBlendsBandAndStrokes_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("expectedUnderStroke");
        QTest::newRow("10 opaque") << 10 << 255 << 255;
        // Opacity counts in tenths. Half white over black gives 128, and the stroke's second half
        // layer adds half of the remaining 127, giving 191.
        QTest::newRow("5 half") << 5 << 128 << 191;
        QTest::newRow("0 invisible") << 0 << 0 << 0;
    }

    void opacityBlendsBandAndStrokes()
    {
        QFETCH(int, opacity);
        QFETCH(int, expected);
        QFETCH(int, expectedUnderStroke);
        auto info = framed(20);
        info->setFrameOpacity(opacity);
        info->setOuterStroke(true);
        info->setOuterStrokeColor(frameColour);
        // Centred on the picture's edge, a width of 6 shows 3 pixels: x = 1 lies under the stroke,
        // x = 10 in the bare band.
        info->setOuterStrokeWidth(6);
        const QImage image = drawn(*info);
        QVERIFY(qAbs(grey(image, 10, 10) - expected) <= 2);
        // The stroke is laid at the same opacity over the band.
        QVERIFY(qAbs(grey(image, 1, 150) - expectedUnderStroke) <= 2);
        QCOMPARE(grey(image, 200, 150), 0);
    }

    void strokesFollowTheEdgeAndTheOpening()
    {
        auto info = framed(20);
        info->setFrameColor(QColor(0, 0, 255));
        info->setOuterStroke(true);
        info->setOuterStrokeWidth(10);
        info->setOuterStrokeColor(QColor(255, 0, 0));
        info->setInnerStroke(true);
        info->setInnerStrokeWidth(4);
        info->setInnerStrokeColor(QColor(0, 255, 0));
        const QImage image = drawn(*info);
        // Half of the outer line falls outside the picture: 5 pixels show.
        QCOMPARE(image.pixel(4, 150), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(5, 150), qRgb(0, 0, 255));
        // The inner line is centred on the opening's edge at 20.
        QCOMPARE(image.pixel(17, 150), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(18, 150), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(21, 150), qRgb(0, 255, 0));
        QCOMPARE(image.pixel(22, 150), photoColour.rgb());
    }

    void bandWiderThanThePictureCoversItAll()
    {
        // Two bands of 500 exceed both sides of the picture, so no opening is left.
        const QImage image = drawn(*framed(500), 100, 60);
        QCOMPARE(countPixels(image, [](QRgb p) { return p == frameColour.rgb(); }), 100 * 60);
    }

    void patternTilesAtItsScale()
    {
        // A 64 x 64 pattern, left half red, right half blue, scaled to 50 %: 16-pixel stripes.
        QImage pattern(64, 64, QImage::Format_RGB32);
        pattern.fill(Qt::blue);
        // The temporary painter ends with this statement, before the pattern is saved.
        QPainter(&pattern).fillRect(0, 0, 32, 64, Qt::red);
        const QString path = m_dir.filePath(QStringLiteral("pattern.png"));
        writeImage(pattern, path);
        auto info = framed(10);
        info->setFrameMode(CFrameRenderer::PatternFrame);
        info->setPatternImagePath(path);
        info->setPScaleRatio(50);
        const QImage image = drawn(*info);
        // Tiles are 32 pixels wide, so red covers 0 to 15 and 32 to 47. The samples keep off the
        // seams, where scaling may mix the colours.
        for (const auto &[x, colour] : {std::pair{1, Qt::red}, {14, Qt::red}, {17, Qt::blue}, {30, Qt::blue},
                                        {33, Qt::red}, {50, Qt::blue}})
            QCOMPARE(image.pixel(x, 3), QColor(colour).rgb());
        QCOMPARE(image.pixel(200, 150), photoColour.rgb());
    }

    void unreadablePatternLeavesThePhotoWithoutFrame()
    {
        auto info = framed(10);
        info->setFrameMode(CFrameRenderer::TemplateFrame);
        info->setPatternImagePath(m_dir.filePath(QStringLiteral("missing.png")));
        info->setOuterStroke(true);
        QCOMPARE(drawn(*info), flatImage(400, 300, photoColour));
        // A readable picture scaled to 0 % has no tile to lay. As with the unreadable file, the
        // outer stroke is left out too.
        info->setPScaleRatio(0);
        info->setPatternImagePath(QStringLiteral(":/images/pelicanstone_images/Frame/01.bmp"));
        QCOMPARE(drawn(*info), flatImage(400, 300, photoColour));
    }

    void builtInPicturesShipAndDrawAsFrames()
    {
        QStringList names;
        for (int i = 1; i <= 50; ++i)
            names << QStringLiteral(":/images/pelicanstone_images/Frame/%1.bmp").arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= 15; ++i)
            names << QStringLiteral(":/images/pelicanstone_images/Template/frame%1.png").arg(i);
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral(":/images/pelicanstone_images/Stamps/stamp%1.png").arg(i);
        names << QStringLiteral(":/images/pelicanstone_images/ImageWatermark/watermark.png");
        for (const QString &name : names)
            QVERIFY2(!QImageReader(name).read().isNull(), qPrintable(name));

        auto info = framed(30);
        info->setFrameMode(CFrameRenderer::TemplateFrame);
        info->setPatternImagePath(QStringLiteral(":/images/pelicanstone_images/Template/frame3.png"));
        const QImage image = drawn(*info, 640, 480);
        // The strip is as high as the band. It need only differ from the photo, since the
        // template's own colours are not fixed here.
        QVERIFY(image.copy(0, 0, 640, 30) != flatImage(640, 30, photoColour));
        QCOMPARE(image.pixel(320, 240), photoColour.rgb());
    }

    void framePreviewIsNotLaidOverTheAppliedFrame()
    {
        // While the frame panel previews, the record holds the panel's frame; it is drawn once.
        auto info = framed(20);
        // Half opacity exposes a second drawing: one layer gives 128, two would give 191.
        info->setFrameOpacity(5);
        QImage image = flatImage(200, 100, photoColour);
        CRenderPipeline::renderImage(info.get(), &image, CRenderPipeline::FramePreview);
        QVERIFY(qAbs(grey(image, 5, 50) - 128) <= 2);
        QImage effectStage = flatImage(200, 100, photoColour);
        CRenderPipeline::renderEffectFrameAndWatermarks(info.get(), &effectStage, CRenderPipeline::FramePreview);
        QCOMPARE(effectStage, image);
    }
};

// The class is declared in a .cpp file, so moc's output for it has to be included below.
QTEST_MAIN(TestFrameRenderer)
#include "tst_framerenderer.moc"
