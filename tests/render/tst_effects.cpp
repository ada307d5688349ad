/*
 * Tests the picture filters by their visible result. A table pairs each filter number with a
 * fixture picture that brings out its work and a check that returns an empty string on success; a
 * data-driven test walks the table, applies the filter through CImageInfo and hands input and
 * output to the check. Further tests compare pixel filters with Magick++ calls, and cover unknown
 * numbers, transparency, the byte-array entry points and the brightness and contrast arithmetic.
 * Random fixtures use fixed seeds, so the thresholds meet the same pictures on each run.
 */
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "render/CEffects.h"
#include "render/CImageAdjustments.h"
#include "render/CMagickBridge.h"
#include "render/CRenderPipeline.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <Magick++.h>

#include <cmath>
#include <functional>

using namespace TestFixtures;

// Qt Test keeps row values in its meta-type system, so the library calls used as a data column
// need this declaration, outside any namespace.
Q_DECLARE_METATYPE(std::function<void(Magick::Image &)>)

namespace {
// --- fixtures: small pictures that make each filter's job visible ---

QImage gradientWithSquare()
{
    QImage image(96, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 96, 0);
    gradient.setColorAt(0, QColor(30, 60, 90));
    gradient.setColorAt(1, QColor(220, 180, 40));
    painter.fillRect(image.rect(), gradient);
    // Covers x 40 to 59 and y 20 to 39. The checks rely on (50, 30) lying in the red and (10, 5)
    // in the gradient.
    painter.fillRect(40, 20, 20, 20, Qt::red);
    return image;
}

// With 4096 randomly drawn pixels nearly every colour is unique, so merging into patches shows as
// a sharp drop in the colour count.
QImage noise()
{
    QRandomGenerator random(4711);
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    return image;
}

// Red runs from 100 to 140 over x and green over y while blue stays at 120, so the grey level goes
// from 103 at the top left to 136 at the bottom right. That range of 33 leaves the stretching
// filters plenty to gain.
QImage lowContrast()
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(100 + x * 40 / 63, 100 + y * 40 / 63, 120));
    return image;
}

// Soft gradients, a few shapes and some grain: what a photo gives a filter.
QImage photoLike()
{
    QImage image = gradientWithSquare();
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 90, 40));
    painter.drawEllipse(8, 30, 40, 28);
    // The painter has to be finished before the loop writes to the scan lines directly.
    painter.end();
    QRandomGenerator grain(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(17) yields 0 to 16, so n lies in -8 to 8. One value serves all three
            // channels, so the grain varies brightness and hardly colour. The clamping below is
            // needed because qRgb keeps only the low eight bits: 260 would wrap to 4.
            const int n = int(grain.bounded(17)) - 8;
            line[x] = qRgb(qBound(0, qRed(line[x]) + n, 255), qBound(0, qGreen(line[x]) + n, 255), qBound(0, qBlue(line[x]) + n, 255));
        }
    }
    return image;
}

// The white square fills 30 to 49 both ways, so x = 30 is its first column and x = 29 the last
// grey one; the edge checks read those exact columns.
QImage squareOnGrey()
{
    QImage image = flatImage(80, 80, QColor(128, 128, 128));
    QPainter(&image).fillRect(30, 30, 20, 20, Qt::white);
    return image;
}

// The line takes up rows 39 and 40, so rowsHoldingTheLine gives 2 for the untouched picture.
QImage horizontalLine()
{
    QImage image = flatImage(120, 80, Qt::white);
    QPainter(&image).fillRect(0, 39, 120, 2, Qt::black);
    return image;
}

// Single pixels of 160 sit at 4, 12, 20 and so on up to 60 in both directions, with seven
// background pixels between neighbours in a row.
QImage speckles()
{
    QImage image = flatImage(64, 64, QColor(100, 100, 100));
    for (int y = 4; y < 64; y += 8)
        for (int x = 4; x < 64; x += 8)
            image.setPixel(x, y, qRgb(160, 160, 160));
    return image;
}

// --- measures ---

QList<int> greyLevels(const QImage &image)
{
    QList<int> levels;
    // RGB32 drops the alpha, so a translucent pixel counts by its colour alone.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            levels.append(qGray(pixels.pixel(x, y)));
    return levels;
}

// Standard deviation of the grey levels: half the pixels at 100 and half at 140 give a mean of 120
// and a spread of 20. The image must have pixels, as both averages divide by their number.
double spread(const QImage &image)
{
    const QList<int> levels = greyLevels(image);
    double mean = 0;
    for (int v : levels)
        mean += v;
    mean /= levels.size();
    double sum = 0;
    for (int v : levels)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / levels.size());
}

// Needs an image with pixels, since the extremes of an empty list cannot be dereferenced.
int range(const QImage &image)
{
    const QList<int> levels = greyLevels(image);
    return *std::max_element(levels.begin(), levels.end()) - *std::min_element(levels.begin(), levels.end());
}

// How sharp the picture is: the summed squared difference between horizontal neighbours (a blurred step
// keeps its total rise but spreads it, which squares punish).
qint64 edgeEnergy(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 1; x < pixels.width(); ++x) {
            // A jump from 128 to 255 in one step adds 127 squared, 16129; split into steps of 63
            // and 64 it adds only 8065. Neighbours are taken within a row, so horizontal edges add
            // nothing.
            const int step = qGray(pixels.pixel(x, y)) - qGray(pixels.pixel(x - 1, y));
            sum += step * step;
        }
    return sum;
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            colours.insert(pixels.pixel(x, y));
    return int(colours.size());
}

// Neighbouring channels are compared, so red and blue may differ by twice the tolerance: (100,
// 102, 104) still passes at 2.
bool isGrey(QRgb p, int tolerance = 2)
{
    return qAbs(qRed(p) - qGreen(p)) <= tolerance && qAbs(qGreen(p) - qBlue(p)) <= tolerance;
}

// Compares grey levels with a leeway of 8. The corner positions come from the input, so both
// images must have the same size; everyEffectDoesItsJob makes sure of that before it runs the
// check.
bool cornersKept(const QImage &in, const QImage &out)
{
    const int w = in.width() - 1, h = in.height() - 1;
    for (const QPoint &corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
        if (qAbs(qGray(in.pixel(corner)) - qGray(out.pixel(corner))) > 8)
            return false;
    return true;
}

// Rows in which the dark line has pixels.
int rowsHoldingTheLine(const QImage &image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 100;
        rows += dark ? 1 : 0;
    }
    return rows;
}

// The fixture is held as a function and not as a picture, so an image is painted only when its row
// runs.
struct EffectCase
{
    int effect;
    const char *name;
    QImage (*fixture)();
    // The property the filter must give its result; explains itself on failure.
    std::function<QString(const QImage &in, const QImage &out)> check;
};

// An empty string means passed, so the message must not be empty or a failure would go unnoticed.
// It is an argument and therefore built even when ok is true.
QString expect(bool ok, const QString &what)
{
    return ok ? QString() : what;
}

// Built on the first call and kept for the rest of the run, so the index stored by the data slot
// and the reference taken by the test refer to the same list.
const QList<EffectCase> &effectCases()
{
    static const QList<EffectCase> cases = {
        {0, "oil paint flattens noise into patches", noise,
         [](const QImage &in, const QImage &out) {
             return expect(distinctColours(out) * 2 < distinctColours(in),
                           QStringLiteral("%1 colours of %2").arg(distinctColours(out)).arg(distinctColours(in)));
         }},
        {1, "grayscale leaves only greys", gradientWithSquare,
         [](const QImage &, const QImage &out) {
             // Tolerance 0 demands equal channels. The range condition rejects an evenly grey
             // result, which would pass the first half.
             return expect(countPixels(out, [](QRgb p) { return !isGrey(p, 0); }) == 0 && range(out) > 60,
                           QStringLiteral("colour left or flat"));
         }},
        {2, "invert mirrors every channel", gradientWithSquare,
         [](const QImage &in, const QImage &out) {
             for (int y = 0; y < in.height(); ++y)
                 for (int x = 0; x < in.width(); ++x) {
                     // Exact equality is asked for, without leeway: red 30 has to come out as 225.
                     const QRgb a = in.pixel(x, y), b = out.pixel(x, y);
                     if (qRed(b) != 255 - qRed(a) || qGreen(b) != 255 - qGreen(a) || qBlue(b) != 255 - qBlue(a))
                         return QStringLiteral("pixel %1,%2").arg(x).arg(y);
                 }
             return QString();
         }},
        {3, "spiff spreads the tones", gradientWithSquare,
         [](const QImage &in, const QImage &out) { return expect(spread(out) > spread(in) * 1.1, QStringLiteral("no wider")); }},
        {4, "dull draws the tones together", gradientWithSquare,
         [](const QImage &in, const QImage &out) { return expect(spread(out) < spread(in) * 0.9, QStringLiteral("no narrower")); }},
        {5, "desaturate halves the colour", gradientWithSquare,
         [](const QImage &, const QImage &out) {
             const QRgb p = out.pixel(50, 30); // the red square
             // In the square, red minus green starts at 255 and would be 0 for pure grey, so the
             // window from 80 to 180 brackets the half-way value near 127.
             return expect(qRed(p) - qGreen(p) > 80 && qRed(p) - qGreen(p) < 180, QColor(p).name());
         }},
        {6, "monochrome leaves opaque black and white", gradientWithSquare,
         [](const QImage &, const QImage &out) {
             // Comparing the whole QRgb includes the alpha, so a transparent black counts as
             // neither and makes the sum fall short of the pixel count.
             const int black = countPixels(out, [](QRgb p) { return p == qRgba(0, 0, 0, 255); });
             const int white = countPixels(out, [](QRgb p) { return p == qRgba(255, 255, 255, 255); });
             return expect(black > 0 && white > 0 && black + white == out.width() * out.height(), QStringLiteral("other values"));
         }},
        {7, "fade moves half way to blue", gradientWithSquare,
         [](const QImage &in, const QImage &out) {
             // An input of (30, 60, 90) should become about (15, 30, 172), half way to pure blue;
             // the leeway of 1 absorbs rounding.
             const QRgb a = in.pixel(10, 5), b = out.pixel(10, 5);
             return expect(qAbs(qRed(b) - qRed(a) / 2) <= 1 && qAbs(qGreen(b) - qGreen(a) / 2) <= 1
                               && qAbs(qBlue(b) - (qBlue(a) + 255) / 2) <= 1,
                           QColor(a).name() + QStringLiteral(" -> ") + QColor(b).name());
         }},
        {8, "flatten maps dark to yellow and light to blue", lowContrast,
         [](const QImage &, const QImage &out) {
             // The darkest and lightest pixels must hit the two end colours exactly. Everything
             // between must lie on the line joining them, where red equals green and red plus blue
             // is 255, with 1 and 2 levels allowed for rounding.
             return expect(out.pixel(0, 0) == qRgb(255, 255, 0) && out.pixel(63, 63) == qRgb(0, 0, 255)
                               && countPixels(out, [](QRgb p) { return qAbs(qRed(p) - qGreen(p)) > 1 || qAbs(qRed(p) + qBlue(p) - 255) > 2; }) == 0,
                           QColor(out.pixel(0, 0)).name() + QColor(out.pixel(63, 63)).name());
         }},
        {9, "sharpen steepens edges", squareOnGrey,
         [](const QImage &in, const QImage &out) { return expect(edgeEnergy(out) > edgeEnergy(in), QStringLiteral("no steeper")); }},
        {10, "blur softens edges", squareOnGrey,
         [](const QImage &in, const QImage &out) { return expect(edgeEnergy(out) < edgeEnergy(in) * 0.8, QStringLiteral("not softer")); }},
        {11, "gaussian sharpen steepens edges", squareOnGrey,
         [](const QImage &in, const QImage &out) { return expect(edgeEnergy(out) > edgeEnergy(in), QStringLiteral("no steeper")); }},
        {12, "gaussian blur softens edges", squareOnGrey,
         [](const QImage &in, const QImage &out) { return expect(edgeEnergy(out) < edgeEnergy(in) * 0.9, QStringLiteral("not softer")); }},
        {13, "sobel edge lights edges and darkens flat areas", squareOnGrey,
         [](const QImage &, const QImage &out) {
             // (5, 5) is flat grey, (40, 40) flat white and (30, 40) the first column of the
             // square. Testing both flat areas shows that the result follows change and not
             // brightness.
             return expect(qGray(out.pixel(5, 5)) == 0 && qGray(out.pixel(40, 40)) == 0 && qGray(out.pixel(30, 40)) > 200,
                           QStringLiteral("flat %1, edge %2").arg(qGray(out.pixel(5, 5))).arg(qGray(out.pixel(30, 40))));
         }},
        {14, "convolve edge lights edges and darkens flat areas", squareOnGrey,
         [](const QImage &, const QImage &out) {
             return expect(qGray(out.pixel(5, 5)) < 30 && qGray(out.pixel(40, 40)) < 30 && qGray(out.pixel(30, 40)) > 150,
                           QStringLiteral("flat %1, edge %2").arg(qGray(out.pixel(5, 5))).arg(qGray(out.pixel(30, 40))));
         }},
        {15, "equalize uses the whole range", lowContrast,
         [](const QImage &in, const QImage &out) { return expect(range(in) < 50 && range(out) > 180, QString::number(range(out))); }},
        {16, "normalize stretches to the whole range", lowContrast,
         [](const QImage &in, const QImage &out) { return expect(range(in) < 50 && range(out) > 180, QString::number(range(out))); }},
        {17, "charcoal draws grey strokes on light paper", squareOnGrey,
         [](const QImage &, const QImage &out) {
             // The paper has to cover more than half of the 6400 pixels, and the dark count shows
             // that strokes were drawn at all.
             const int light = countPixels(out, [](QRgb p) { return qGray(p) > 200; });
             const int dark = countPixels(out, [](QRgb p) { return qGray(p) < 100; });
             return expect(countPixels(out, [](QRgb p) { return !isGrey(p, 3); }) == 0 && light > out.width() * out.height() / 2
                               && dark > 0,
                           QStringLiteral("light %1 dark %2").arg(light).arg(dark));
         }},
        {18, "swirl bends the middle and keeps the corners", horizontalLine,
         [](const QImage &in, const QImage &out) {
             // Two dark rows have to become more than six, which a merely shifted line cannot do.
             return expect(cornersKept(in, out) && rowsHoldingTheLine(out) > 6, QString::number(rowsHoldingTheLine(out)));
         }},
        {19, "implode pulls the middle in and keeps the corners", squareOnGrey,
         [](const QImage &in, const QImage &out) {
             // The input has 20 by 20 = 400 white pixels, so fewer than 360 may be left.
             const int before = countPixels(in, [](QRgb p) { return qGray(p) > 200; });
             const int after = countPixels(out, [](QRgb p) { return qGray(p) > 200; });
             return expect(cornersKept(in, out) && after < before * 9 / 10, QStringLiteral("%1 of %2").arg(after).arg(before));
         }},
        {20, "wave ripples a line and fills nothing in", horizontalLine,
         [](const QImage &, const QImage &out) {
             // The pixel count catches coloured or transparent areas that the displacement could
             // uncover at the border.
             return expect(rowsHoldingTheLine(out) > 30 && countPixels(out, [](QRgb p) { return !isGrey(p) || qAlpha(p) != 255; }) == 0,
                           QString::number(rowsHoldingTheLine(out)));
         }},
        {21, "emboss turns outlines into grey relief", squareOnGrey,
         [](const QImage &, const QImage &out) {
             // x = 29 is the grey column beside the square's left edge. The two flat samples lie
             // near opposite corners and must agree exactly, so the relief has one base tone.
             const int edge = qGray(out.pixel(29, 40)), flat = qGray(out.pixel(5, 5)), far = qGray(out.pixel(75, 75));
             return expect(qAbs(edge - flat) > 100 && flat == far && countPixels(out, [](QRgb p) { return !isGrey(p); }) == 0,
                           QStringLiteral("edge %1, flat %2/%3").arg(edge).arg(flat).arg(far));
         }},
        {22, "despeckle takes contrast from lone specks", speckles,
         [](const QImage &in, const QImage &out) {
             // (12, 12) is a speck and (13, 12) its background: 160 - 100 = 60 before, so the
             // difference must fall below 48.
             const int before = qGray(in.pixel(12, 12)) - qGray(in.pixel(13, 12));
             const int after = qGray(out.pixel(12, 12)) - qGray(out.pixel(13, 12));
             return expect(after < before * 4 / 5, QStringLiteral("%1 of %2").arg(after).arg(before));
         }},
    };
    return cases;
}
} // namespace

class TestEffects : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot first and then runs everyEffectDoesItsJob once per row.
    void everyEffectDoesItsJob_data()
    {
        QTest::addColumn<int>("index");
        // Only the index travels through the row, so EffectCase needs no meta-type declaration.
        for (int i = 0; i < effectCases().size(); ++i)
            QTest::newRow(effectCases()[i].name) << i;
    }

    void everyEffectDoesItsJob()
    {
        QFETCH(int, index);
        const EffectCase &effect = effectCases()[index];
        const QImage in = effect.fixture();
        // A deep copy. The out image below shares its pixel data with in until something detaches
        // it, so a filter writing through the shared data would alter in, and a separate copy is
        // needed to reveal that.
        const QImage before = in.copy();

        CImageInfo info;
        info.setEffectType(effect.effect);
        QImage out = in;
        CEffects::applyEffectToImage(&info, &out);

        QCOMPARE(in, before);
        QCOMPARE(out.size(), in.size());
        QVERIFY(out != in);
        // ARGB32 gives the checks one common format with the alpha kept, whatever format the
        // filter returns.
        const QString problem = effect.check(in, out.convertToFormat(QImage::Format_ARGB32));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The filters that run on the picture's own pixels give what the imaging library gives for the same
    // call on a photo-like picture: the kernels, the geometry and the brightness to the level, emboss
    // (equalised in 8 bits) within a level or two on average, and charcoal, a chain of five steps, within
    // a few.
    void pixelFiltersMatchTheLibrary_data()
    {
        using Call = std::function<void(Magick::Image &)>;
        QTest::addColumn<int>("effect");
        QTest::addColumn<Call>("library");
        // The allowed average difference per colour channel, in levels of 0 to 255.
        QTest::addColumn<double>("meanLimit");
        QTest::newRow("oil paint") << 0 << Call([](Magick::Image &p) { p.oilPaint(0.0); }) << 0.5;
        // Magick++ takes the radius first and sigma second. A radius of 0, as in later rows, lets
        // the library choose the kernel size itself.
        QTest::newRow("sharpen") << 9 << Call([](Magick::Image &p) { p.sharpen(3.0, 1.5); }) << 0.5;
        QTest::newRow("blur") << 10 << Call([](Magick::Image &p) { p.blur(3.0, 1.5); }) << 0.5;
        // The same library call as the sharpen row, told apart only by its arguments.
        QTest::newRow("gaussian sharpen") << 11 << Call([](Magick::Image &p) { p.sharpen(0.0, 1.0); }) << 0.5;
        QTest::newRow("gaussian blur") << 12 << Call([](Magick::Image &p) { p.gaussianBlur(0.0, 1.0); }) << 0.5;
        QTest::newRow("convolve edge") << 14 << Call([](Magick::Image &p) { p.edge(0.0); }) << 0.5;
        QTest::newRow("charcoal") << 17 << Call([](Magick::Image &p) { p.charcoal(0.0, 1.0); }) << 10.0;
        QTest::newRow("swirl") << 18 << Call([](Magick::Image &p) { p.swirl(60.0); }) << 0.5;
        QTest::newRow("implode") << 19 << Call([](Magick::Image &p) { p.implode(0.3); }) << 0.5;
        QTest::newRow("emboss") << 21 << Call([](Magick::Image &p) { p.emboss(0.0, 1.0); }) << 2.0;
        QTest::newRow("despeckle") << 22 << Call([](Magick::Image &p) { p.despeckle(); }) << 0.5;
    }

    void pixelFiltersMatchTheLibrary()
    {
        using Call = std::function<void(Magick::Image &)>;
        QFETCH(int, effect);
        QFETCH(Call, library);
        QFETCH(double, meanLimit);
        const QImage in = photoLike();
        const QImage ours = CEffects::effectImage(effect, in).convertToFormat(QImage::Format_RGB32);
        const QImage theirs = CMagickBridge::filter(in, library).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(ours.size(), theirs.size());
        double total = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                total += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        }
        // Three channels of 96 by 64 pixels make 18432 values, so a limit of 0.5 lets the absolute
        // differences add up to 9216. As an average it tolerates a few strongly differing pixels.
        const double mean = total / (3.0 * ours.width() * ours.height());
        QVERIFY2(mean <= meanLimit, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    }

    void everyNumberIsCovered()
    {
        QSet<int> covered;
        for (const EffectCase &effect : effectCases())
            covered.insert(effect.effect);
        // The bound is written out, so it has to move if the range of filter numbers grows; 23
        // already stands for no effect.
        for (int number = 0; number <= 22; ++number)
            QVERIFY2(covered.contains(number), qPrintable(QString::number(number)));
    }

    void noEffectAndUnknownNumbersLeaveThePictureAlone_data()
    {
        QTest::addColumn<int>("effect");
        QTest::newRow("no effect") << 23;
        QTest::newRow("below range") << -1;
        QTest::newRow("above range") << 24;
    }

    void noEffectAndUnknownNumbersLeaveThePictureAlone()
    {
        QFETCH(int, effect);
        // A 24-bit picture shows up a needless conversion: the same pixels handed back as RGB32
        // would fail the format check.
        const QImage in = gradientWithSquare().convertToFormat(QImage::Format_RGB888);
        CImageInfo info;
        info.setEffectType(effect);
        QImage out = in;
        CEffects::applyEffectToImage(&info, &out);
        QCOMPARE(out.format(), QImage::Format_RGB888);
        QCOMPARE(out, in);
    }

    void effectsKeepTransparency_data()
    {
        QTest::addColumn<int>("effect");
        QTest::newRow("grayscale") << 1;
        QTest::newRow("invert") << 2;
        QTest::newRow("fade") << 7;
        QTest::newRow("blur") << 10;
        QTest::newRow("swirl") << 18;
    }

    void effectsKeepTransparency()
    {
        QFETCH(int, effect);
        // An opaque disc on a transparent field.
        QImage in(60, 60, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so the field has to be cleared before painting.
        in.fill(Qt::transparent);
        QPainter painter(&in);
        painter.setBrush(QColor(200, 120, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(15, 15, 30, 30);
        painter.end();
        const QImage out = CEffects::effectImage(effect, in).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(out.hasAlphaChannel());
        // Both samples lie well away from the rim of the disc, where a blur mixes opaque and
        // transparent pixels.
        QCOMPARE(qAlpha(out.pixel(2, 2)), 0);
        QCOMPARE(qAlpha(out.pixel(30, 30)), 255);
    }

    void bytesEntryPointsGiveTheSameAsTheImageOnes()
    {
        const QImage in = squareOnGrey();
        // PNG is lossless, so the byte versions start from the same pixels as the image versions
        // and exact equality can be asked.
        const QByteArray png = CRenderPipeline::imageToPNGByteArray(in);
        QCOMPARE(CEffects::applyInvertEffect(png), CEffects::effectImage(CEffects::Invert, in));
        QCOMPARE(CEffects::applySharpenEffect(png), CEffects::effectImage(CEffects::Sharpen, in));
        QCOMPARE(CEffects::applyWaveEffect(png), CEffects::effectImage(CEffects::Wave, in));
        QVERIFY(CEffects::applyBlurEffect(QByteArray("not a picture")).isNull());
        // The pointer version changes the picture it is given, hence the copy.
        QImage oil = in;
        CEffects::applyOilPaintEffect(&oil);
        QCOMPARE(oil, CEffects::effectImage(CEffects::OilPaint, in));
    }

    void brightnessAndContrastMapEveryChannel_data()
    {
        QTest::addColumn<bool>("brightness");
        QTest::addColumn<int>("value");
        QTest::addColumn<QColor>("in");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("brightness 0 unchanged") << true << 0 << QColor(10, 100, 250, 77) << QColor(10, 100, 250, 77);
        // The expected shift is value * 255 / 100 with the fraction dropped: 1 gives 2, 20 gives
        // 51 and 50 gives 127. Results stop at 0 and 255, so 250 + 127 becomes 255.
        QTest::newRow("brightness 1 adds 2") << true << 1 << QColor(10, 100, 250) << QColor(12, 102, 252);
        QTest::newRow("brightness 50 adds 127") << true << 50 << QColor(10, 100, 250) << QColor(137, 227, 255);
        QTest::newRow("brightness -50 takes 127") << true << -50 << QColor(10, 200, 250) << QColor(0, 73, 123);
        QTest::newRow("brightness keeps alpha") << true << 20 << QColor(10, 100, 200, 60) << QColor(61, 151, 251, 60);
        QTest::newRow("contrast 100 unchanged") << false << 100 << QColor(10, 100, 250, 77) << QColor(10, 100, 250, 77);
        QTest::newRow("contrast 0 flat grey") << false << 0 << QColor(10, 100, 250) << QColor(127, 127, 127);
        // Contrast scales the distance from 127 by value / 100: 100 lies 27 below, so 200 moves it
        // to 127 - 54 = 73. A negative value flips the side, which turns 27 into 227 at -100.
        QTest::newRow("contrast 200 doubles") << false << 200 << QColor(100, 127, 150) << QColor(73, 127, 173);
        QTest::newRow("contrast 50 halves") << false << 50 << QColor(27, 127, 227) << QColor(77, 127, 177);
        QTest::newRow("contrast -100 mirrors") << false << -100 << QColor(27, 127, 227) << QColor(227, 127, 27);
        QTest::newRow("contrast keeps alpha") << false << 200 << QColor(100, 127, 150, 0) << QColor(73, 127, 173, 0);
    }

    void brightnessAndContrastMapEveryChannel()
    {
        QFETCH(bool, brightness);
        QFETCH(int, value);
        QFETCH(QColor, in);
        QFETCH(QColor, expected);
        // ARGB32 is not premultiplied, so the colour survives at alpha 0; the last contrast row
        // depends on that.
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(in);
        const QImage out = (brightness ? CImageAdjustments::changeBrightness(picture, value)
                                       : CImageAdjustments::changeContrast(picture, value))
                               .convertToFormat(QImage::Format_ARGB32);
        // (2, 1) is the last pixel of the 3 by 2 picture, so a loop that stops early is noticed.
        // fromRgba keeps the alpha, which the QColor constructor for a QRgb ignores.
        QCOMPARE(QColor::fromRgba(out.pixel(2, 1)), expected);
    }

    void adjustedColourTableKeepsItsFormat()
    {
        QImage indexed(4, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgba(100, 127, 150, 255), qRgba(20, 30, 40, 0)});
        // On an indexed image fill and setPixel take table indexes, not colours, and the index
        // must exist in the table.
        indexed.fill(0);
        indexed.setPixel(0, 0, 1);
        const QImage out = CImageAdjustments::adjustContrast(indexed, 200);
        QCOMPARE(out.format(), QImage::Format_Indexed8);
        // The same mapping as for direct pixels, found in the table entry: 100 becomes 73 and 150
        // becomes 173.
        QCOMPARE(out.colorTable().at(0), qRgba(73, 127, 173, 255));
        QCOMPARE(qAlpha(out.colorTable().at(1)), 0);
    }

    void storedWatermarkContrastMeansTenTimesIt()
    {
        // Stored 0 is the exception to the factor of ten: it gives 100, which leaves a picture
        // unchanged, whereas a contrast of 0 would turn it flat grey.
        QCOMPARE(CImageAdjustments::watermarkContrastValue(0), 100);
        QCOMPARE(CImageAdjustments::watermarkContrastValue(10), 100);
        QCOMPARE(CImageAdjustments::watermarkContrastValue(20), 200);
        QCOMPARE(CImageAdjustments::watermarkContrastValue(-10), -100);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(TestEffects)
#include "tst_effects.moc"
