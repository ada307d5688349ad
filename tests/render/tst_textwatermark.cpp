/*
 * Checks how text watermarks look by rendering them to images and measuring the pixels: size of
 * the block, bounds of the ink, exact colours and alpha values. Tests build their own watermark,
 * switch on the setting under test and render, so no state passes from one test to the next. Where
 * sizes depend on the font, the expected value comes from font metrics or from a plain render of
 * the same text, not from a fixed number. The last two tests paint straight onto a canvas and
 * check the result against the size or pixels of the rendered picture.
 */
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"
#include "render/CTextWatermarkLayout.h"
#include "render/CTextWatermarkRenderer.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>

using namespace TestFixtures;

namespace {
// Settings not named here, such as shadow, background and rotation, keep their constructor values,
// so a test sees just the effects it switches on itself. The caller owns the mark and hands the
// renderer a raw pointer.
std::unique_ptr<CTextWatermark> textMark(const QString &text, int size = 40)
{
    auto watermark = std::make_unique<CTextWatermark>();
    watermark->setTextWatermark(true);
    watermark->setText(text);
    watermark->setFontSize(size);
    watermark->setFontColor(Qt::black);
    return watermark;
}

// The alpha test tells black ink from empty pixels, whose colour channels are 0 as well. It also
// drops soft glyph edges: a black pixel covered by half has alpha near 128 and is not counted.
bool isInk(QRgb p) { return qAlpha(p) > 200 && qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }

// The bounds of the pixels that pass the test.
QRect boundsOf(const QImage &image, const std::function<bool(QRgb)> &test)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // Starts as a null rectangle, and uniting that with another gives the other one, so the first
    // hit sets the bounds. Hits at (2, 3) and (5, 4) give a rectangle 4 wide and 2 high. With no
    // hit at all the result stays null, which callers can test.
    QRect bounds;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (test(pixels.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills a table,
// and the slot of the same name then runs once for each row.
class TestTextWatermark : public QObject
{
    Q_OBJECT

private slots:
    // Every line break opens a line, even at the very end: "A\nBB" is two lines high, "A\nBB\n"
    // three. Empty text still counts as one line, of width 0.
    void blockIsWidestLineByLineCountTimesFontHeight()
    {
        const auto watermark = textMark(QString());
        const QFont font = CTextWatermarkLayout::watermarkFont(watermark.get());
        const QFontMetrics metrics(font);
        // No block can measure -1, so the first comparisons pass only if both outputs have been
        // written.
        int width = -1, height = -1;
        CTextWatermarkRenderer::getTextBlockSize(font, QStringLiteral("A\nBB"), &width, &height);
        QCOMPARE(width, metrics.horizontalAdvance(QStringLiteral("BB")));
        QCOMPARE(height, 2 * metrics.height());
        CTextWatermarkRenderer::getTextBlockSize(font, QStringLiteral("A\nBB\n"), &width, &height);
        QCOMPARE(height, 3 * metrics.height());
        CTextWatermarkRenderer::getTextBlockSize(font, QString(), &width, &height);
        QCOMPARE(width, 0);
        QCOMPARE(height, metrics.height());
    }

    // QFontInfo reports the family that was really matched, while QFont would just repeat the
    // requested name, so this test needs that family installed where it runs. The pixel size
    // follows from 18 * 96 / 72 = 24.
    void defaultFontResolvesToAnInstalledMetricCompatibleFamily()
    {
        const CTextWatermark watermark;
        const QFont font = CTextWatermarkLayout::watermarkFont(&watermark);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
        // 18 points at 96 dots per inch, whatever resolution the photo file states.
        QCOMPARE(font.pixelSize(), 24);
    }

    void missingFontStillDrawsTheText()
    {
        auto watermark = textMark(QStringLiteral("Harbour"));
        watermark->setFont(QFont(QStringLiteral("No Such Family 4711")));
        const QImage picture = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        QVERIFY(!picture.isNull());
        // A picture can be valid and still blank, so the ink is counted to prove that glyphs were
        // drawn with a substitute font.
        QVERIFY(countPixels(picture, isInk) > 50);
    }

    void emptyTextGivesNoPicture()
    {
        // The temporary mark lives until the end of the full expression, so the raw pointer stays
        // valid during the render. Text made of nothing but line breaks counts as empty too,
        // although its block would have a height.
        QVERIFY(CTextWatermarkRenderer::renderTextWatermarkImage(textMark(QString()).get(), nullptr).isNull());
        QVERIFY(CTextWatermarkRenderer::renderTextWatermarkImage(textMark(QStringLiteral("\n")).get(), nullptr).isNull());
        // A token whose value is absent leaves nothing to draw either.
        CImageInfo noExif;
        QVERIFY(CTextWatermarkRenderer::renderTextWatermarkImage(textMark(QStringLiteral("#E9")).get(), &noExif).isNull());
    }

    // Here "#I2" stands for the image width, 1234. Image equality covers size as well as pixels,
    // so the block must also be measured on the expanded text: one measured on "#I2" would have
    // another width.
    void tokensAreExpandedBeforeDrawing()
    {
        CImageInfo info;
        info.setImageWidth(1234);
        const QImage expanded = CTextWatermarkRenderer::renderTextWatermarkImage(textMark(QStringLiteral("#I2")).get(), &info);
        const QImage typed = CTextWatermarkRenderer::renderTextWatermarkImage(textMark(QStringLiteral("1234")).get(), &info);
        QCOMPARE(expanded, typed);
    }

    void linesAreAlignedInsideTheBlock_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("side");
        QTest::newRow("left") << 0 << "left";
        QTest::newRow("centre") << 1 << "centre";
        QTest::newRow("right") << 2 << "right";
        QTest::newRow("unknown value is left") << 7 << "left";
    }

    // The long second line sets the width of the block and leaves the single "I" room to move. Its
    // ink must lie in the left quarter, in the right quarter, or within 3 pixels of the middle.
    void linesAreAlignedInsideTheBlock()
    {
        QFETCH(int, alignment);
        QFETCH(QString, side);
        auto watermark = textMark(QStringLiteral("I\nIIIIIIIIII"));
        watermark->setTextAlignment(alignment);
        const QImage picture = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        // Both lines have the same height and nothing surrounds the block, so half the picture is
        // exactly the first line. It is cut out because the second line fills the width and would
        // hide where the short one sits.
        const int lineHeight = picture.height() / 2;
        const QRect shortLine = inkBounds(picture.copy(0, 0, picture.width(), lineHeight), Qt::transparent);
        const int middle = shortLine.center().x();
        if (side == QLatin1String("left"))
            QVERIFY(middle < picture.width() / 4);
        else if (side == QLatin1String("right"))
            QVERIFY(middle > picture.width() * 3 / 4);
        else
            QVERIFY(qAbs(middle - picture.width() / 2) <= 3);
    }

    void colourAndTranslucency()
    {
        auto watermark = textMark(QStringLiteral("HH"), 60);
        watermark->setFontColor(QColor(200, 30, 40));
        const QImage solid = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr)
                                 .convertToFormat(QImage::Format_ARGB32);
        // An exact match is found only where a glyph covers the pixel fully; blended edges have
        // lower alpha.
        QVERIFY(countPixels(solid, [](QRgb p) { return p == qRgba(200, 30, 40, 255); }) > 200);

        watermark->setIsTranslucentEnabled(true);
        // This opacity runs on the alpha scale of 0 to 255, so 100 should give alpha 100 in the
        // solid parts of the letters.
        watermark->setTranslucentOpacity(100);
        const QImage translucent = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr)
                                       .convertToFormat(QImage::Format_ARGB32);
        int strongest = 0;
        // The predicate is used to visit every pixel and keep the highest alpha. It returns false
        // because the count itself is not wanted.
        countPixels(translucent, [&](QRgb p) { strongest = qMax(strongest, qAlpha(p)); return false; });
        QVERIFY2(qAbs(strongest - 100) <= 1, qPrintable(QString::number(strongest)));
    }

    void backgroundBoxSurroundsTheTextByItsMargin()
    {
        auto watermark = textMark(QStringLiteral("Pier"));
        const QImage plain = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        watermark->setIsBackgroundEnabled(true);
        watermark->setBackgroundColor(QColor(0, 0, 255));
        watermark->setBackgroundMargin(6);
        const QImage boxed = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr)
                                 .convertToFormat(QImage::Format_ARGB32);
        // A margin of 6 on both sides adds 12 to the width and 12 to the height.
        QCOMPARE(boxed.size(), plain.size() + QSize(12, 12));
        // Square corners with radius 0, and the margin shows the box colour on every side.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(boxed.width() - 1, 0), QPoint(0, boxed.height() - 1),
                                     QPoint(boxed.width() - 1, boxed.height() - 1), QPoint(3, boxed.height() / 2)})
            QCOMPARE(boxed.pixel(corner), qRgba(0, 0, 255, 255));

        // A radius as large as the margin clears the corner pixels completely. The sample at x = 3
        // lies inside the 6 pixel margin, away from the text, so its alpha is that of the box
        // alone.
        watermark->setBackgroundRadius(6);
        watermark->setBackgroundOpacity(128);
        const QImage rounded = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr)
                                   .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(rounded.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(rounded.pixel(rounded.width() - 1, rounded.height() - 1)), 0);
        QVERIFY(qAbs(qAlpha(rounded.pixel(3, rounded.height() / 2)) - 128) <= 1);
    }

    // Image y grows downwards, so angles turn clockwise from the right and 90 degrees points down.
    void shadowFallsInItsDirectionInItsOwnColour_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QPoint>("direction");
        QTest::newRow("0 degrees: right") << 0 << QPoint(1, 0);
        QTest::newRow("90 degrees: down") << 90 << QPoint(0, 1);
        QTest::newRow("180 degrees: left") << 180 << QPoint(-1, 0);
        QTest::newRow("45 degrees: down right") << 45 << QPoint(1, 1);
    }

    void shadowFallsInItsDirectionInItsOwnColour()
    {
        QFETCH(int, angle);
        QFETCH(QPoint, direction);
        auto watermark = textMark(QStringLiteral("I"), 60);
        watermark->setIsShadowEnabled(true);
        watermark->setShadowColor(QColor(255, 0, 0));
        watermark->setShadowOpacity(255);
        watermark->setShadowDistance(10);
        watermark->setShadowAngle(angle);
        const QImage picture = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        const QRect text = boundsOf(picture, isInk);
        const QRect shadow = boundsOf(picture, [](QRgb p) { return qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60; });
        // A missing shadow would give a null rectangle whose centre means nothing, so both must
        // exist before the shift is taken.
        QVERIFY(!text.isNull() && !shadow.isNull());
        // The shadow lies under the text: the visible red is the part the text does not cover.
        const QPoint shift = shadow.center() - text.center();
        // Shifts of up to 2 pixels count as none, which absorbs uneven glyph edges. At 45 degrees
        // a distance of 10 is about 7 pixels on each axis, well above that.
        auto sign = [](int v) { return v > 2 ? 1 : (v < -2 ? -1 : 0); };
        QCOMPARE(QPoint(sign(shift.x()), sign(shift.y())), direction);
        // The picture grows by the shadow, so nothing is cut off.
        const QRect whole = boundsOf(picture, [](QRgb p) { return qAlpha(p) > 0; });
        QVERIFY(picture.rect().contains(whole));
    }

    void outlineDrawsHollowLetters()
    {
        auto watermark = textMark(QStringLiteral("HOT"), 90);
        // Large bold strokes have far more inside than edge, which makes the loss of the filling
        // easy to measure.
        watermark->setFontBold(true);
        const int filled = countPixels(CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr), isInk);
        watermark->setIsOutlineEnabled(true);
        const QImage outlined = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        // Counts even the faintest edge pixel, while the filled count takes just dark, nearly
        // opaque ones. The outline must therefore stay under two thirds although it is counted
        // more generously.
        const int hollow = countPixels(outlined, [](QRgb p) { return qAlpha(p) > 0; });
        QVERIFY(hollow > 0);
        QVERIFY2(hollow < filled * 2 / 3, qPrintable(QStringLiteral("%1 of %2").arg(hollow).arg(filled)));
    }

    void reliefAddsHalfAlphaCopiesOnItsSide()
    {
        auto watermark = textMark(QStringLiteral("I"), 60);
        const QImage plain = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        // Any alpha counts here, since the relief copies are half transparent and isInk would miss
        // them.
        const QRect plainInk = boundsOf(plain, [](QRgb p) { return qAlpha(p) > 0; });

        watermark->setIsEngraveEnabled(true);
        const QImage engraved = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        QCOMPARE(engraved.size(), plain.size() + QSize(2, 2));
        // The text stays in place and the copies reach 2 pixels further right and down, so only
        // those two edges move.
        QCOMPARE(boundsOf(engraved, [](QRgb p) { return qAlpha(p) > 0; }), plainInk.adjusted(0, 0, 2, 2));

        // Engraving goes off first, so that the growth measured next comes from embossing alone.
        watermark->setIsEngraveEnabled(false);
        watermark->setIsEmbossedEnabled(true);
        const QImage embossed = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr)
                                    .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(embossed.size(), plain.size() + QSize(3, 3));
        // The block sits 3 pixels in; the copies reach up and left of it at half alpha.
        const QRect ink = boundsOf(embossed, [](QRgb p) { return qAlpha(p) > 0; });
        // Ink from (4, 10) to (9, 50) moves to (7, 13) to (12, 53), and the farthest copy stays at
        // the old place. Together they span (4, 10) to (12, 53), which is the plain bounds with 3
        // added right and below.
        QCOMPARE(ink, plainInk.adjusted(0, 0, 3, 3));
        // Below the glyph's soft top edge, the first full row belongs to the farthest copy alone.
        int strongest = 0;
        for (int x = ink.left(); x <= ink.right(); ++x)
            strongest = qMax(strongest, qAlpha(embossed.pixel(x, ink.top() + 1)));
        QVERIFY2(qAbs(strongest - 128) <= 8, qPrintable(QString::number(strongest)));
    }

    void directDrawingMatchesTheRenderedPicture()
    {
        auto watermark = textMark(QStringLiteral("Dawn\nat the pier"));
        watermark->setIsBackgroundEnabled(true);
        watermark->setBackgroundColor(Qt::yellow);
        watermark->setBackgroundMargin(4);
        watermark->setIsShadowEnabled(true);
        watermark->setShadowDistance(3);
        // Images of different formats do not compare equal, so the picture takes the format of the
        // canvas.
        const QImage rendered = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr)
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // With the offset (20, 30) the canvas keeps 20 free pixels on the right and 10 below, so
        // paint that strays past any edge shows up in the bounds check.
        QImage canvas(rendered.size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        CTextWatermarkRenderer::drawTextWatermark(20, 30, &painter, watermark.get(), nullptr);
        // Ends the painting before the pixels are read.
        painter.end();
        QCOMPARE(canvas.copy(QRect(QPoint(20, 30), rendered.size())), rendered);
        QCOMPARE(inkBounds(canvas, Qt::transparent, 0), QRect(QPoint(20, 30), rendered.size()));
    }

    void directDrawingTurnsAboutTheCentre()
    {
        // Twelve letters make the line much wider than high, so a quarter turn clearly swaps the
        // proportions.
        auto watermark = textMark(QStringLiteral("IIIIIIIIIIII"));
        watermark->setRotateAngle(90);
        const QImage rendered = CTextWatermarkRenderer::renderTextWatermarkImage(watermark.get(), nullptr);
        QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        // Subtracting half the picture's size puts its centre on (200, 200), the point the turn
        // has to keep.
        const QPoint topLeft(200 - rendered.width() / 2, 200 - rendered.height() / 2);
        CTextWatermarkRenderer::drawTextWatermark(topLeft.x(), topLeft.y(), &painter, watermark.get(), nullptr);
        painter.end();
        const QRect ink = inkBounds(canvas, Qt::transparent, 40);
        // A wide line turned a quarter becomes a tall one around the same centre.
        QVERIFY2(ink.height() > 3 * ink.width(), qPrintable(QStringLiteral("%1x%2").arg(ink.width()).arg(ink.height())));
        // The tolerance is needed because capital letters do not sit in the exact middle of a line
        // that also has room for descenders.
        QVERIFY(qAbs(ink.center().x() - 200) <= 6 && qAbs(ink.center().y() - 200) <= 6);
    }
};

// Creates the application object that font handling needs before it runs the tests. The moc
// include below is required because a class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestTextWatermark)
#include "tst_textwatermark.moc"
