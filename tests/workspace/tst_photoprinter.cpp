/*
 * Prints small one-colour pictures through CPhotoPrinter into PDF files in a temporary folder,
 * then renders those files back to images and checks the colour at chosen points. Each printing
 * test builds its photo list, lets the writer go out of scope so the PDF is finished, and only
 * then reads pages or looks for the file. The fitting arithmetic is tested apart from printing, by
 * a data table of sizes and expected rectangles. The folder is shared by the whole run, so file
 * names must differ between tests, above all those that are expected not to exist.
 */
#include "PdfPages.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "workspace/core/CPhotoPrinter.h"

#include <QFile>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using PdfPages::isNear;

namespace {
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 170, 60);
const QColor kBlue(40, 60, 200);
const QColor kYellow(240, 220, 20);
const QColor kPaper(255, 255, 255);

QImage filled(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill is what makes the colour checks
    // repeatable.
    image.fill(colour);
    return image;
}

// An A5 page with equal 10 mm margins, so the printable area is centred on the sheet.
void setUpPage(QPdfWriter *writer)
{
    writer->setResolution(100);
    writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                      QPageLayout::Millimeter));
}
} // namespace

class TestPhotoPrinter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void eachPhotoGetsItsOwnFittedPage();
    void missingPhotosAreLeftOutAndNamed();
    void noPrintablePhotoMakesNoDocument();
    void cancelStopsBeforeTheNextPage();
    void picturesFitAndCentre_data();
    void picturesFitAndCentre();

private:
    // Writes the image into the shared folder and pairs its path with a fresh record, so the
    // rotation reaches the printer through the record while the file itself stays unturned.
    CPhotoPrinter::Photo photo(const QString &name, const QImage &image, int rotation = 0);
    QTemporaryDir m_dir;
};

CPhotoPrinter::Photo TestPhotoPrinter::photo(const QString &name, const QImage &image, int rotation)
{
    const QString path = m_dir.filePath(name);
    TestFixtures::writeImage(image, path);
    auto record = std::make_shared<CImageInfo>();
    record->setRotateAngle(rotation);
    return {path, record};
}

void TestPhotoPrinter::initTestCase()
{
    // When this check fails, Qt Test runs none of the other tests, so they can rely on the folder.
    QVERIFY(m_dir.isValid());
}

void TestPhotoPrinter::eachPhotoGetsItsOwnFittedPage()
{
    // A landscape photo, a narrow portrait one, and one whose record turns it a quarter clockwise (its
    // left half, blue, must come out on top).
    QImage halves = filled(300, 150, kBlue);
    for (int y = 0; y < 150; ++y)
        for (int x = 150; x < 300; ++x)
            halves.setPixel(x, y, kYellow.rgb());
    const QList<CPhotoPrinter::Photo> photos{photo(QStringLiteral("landscape.png"), filled(300, 200, kRed)),
                                             photo(QStringLiteral("portrait.png"), filled(150, 300, kGreen)),
                                             photo(QStringLiteral("turned.png"), halves, 90)};
    const QString pdf = m_dir.filePath(QStringLiteral("three.pdf"));
    QList<int> progress;
    {
        // The inner block ends the writer's life before the PDF is rendered below; reading it
        // earlier could meet an unfinished file.
        QPdfWriter writer(pdf);
        setUpPage(&writer);
        const CPhotoPrinter::Result result = CPhotoPrinter::print(&writer, photos, [&](int handled) {
            progress << handled;
            return true;
        });
        QCOMPARE(result.pagesPrinted, 3);
        QVERIFY(result.problems.isEmpty());
        QVERIFY(!result.cancelled);
    }
    // The callback hears the number of photos already handled: 0 before the first, then once after
    // each, so three photos give four calls.
    QCOMPARE(progress, QList<int>({0, 1, 2, 3}));

    const QList<QImage> pages = PdfPages::render(pdf);
    QCOMPARE(pages.size(), 3);
    const QImage &landscape = pages.at(0);
    // Width and height are taken once and reused for the later pages, which holds because one
    // writer with one layout makes them all.
    const int w = landscape.width();
    const int h = landscape.height();
    // The landscape photo spans the printable width and sits in the vertical middle.
    QVERIFY(isNear(landscape.pixel(w / 2, h / 2), kRed));
    // A5 is 148 x 210 mm, so a tenth of the width is 14.8 mm, just inside the 10 mm margin: red
    // here shows that the photo reaches almost to the margin.
    QVERIFY(isNear(landscape.pixel(w / 10, h / 2), kRed));
    // 300 x 200 fitted to the 128 mm printable width is about 85 mm high and covers roughly 62 to
    // 148 mm of the sheet. The points at 42 and 168 mm therefore fall on bare paper.
    QVERIFY(isNear(landscape.pixel(w / 2, h / 5), kPaper));
    QVERIFY(isNear(landscape.pixel(w / 2, h * 4 / 5), kPaper));
    // The next page is not narrowed by the first: the portrait photo spans the printable height.
    const QImage &portrait = pages.at(1);
    QVERIFY(isNear(portrait.pixel(w / 2, h / 2), kGreen));
    QVERIFY(isNear(portrait.pixel(w / 2, h / 10), kGreen));
    QVERIFY(isNear(portrait.pixel(w / 2, h * 9 / 10), kGreen));
    // 150 x 300 fitted to the 190 mm printable height is 95 mm wide, from about 26 to 121 mm,
    // which leaves the point at 14.8 mm white.
    QVERIFY(isNear(portrait.pixel(w / 10, h / 2), kPaper));
    // Edits are printed.
    const QImage &turned = pages.at(2);
    QVERIFY(isNear(turned.pixel(w / 2, h / 4), kBlue));
    QVERIFY(isNear(turned.pixel(w / 2, h * 3 / 4), kYellow));
}

void TestPhotoPrinter::missingPhotosAreLeftOutAndNamed()
{
    QList<CPhotoPrinter::Photo> photos{photo(QStringLiteral("first.png"), filled(200, 100, kRed)),
                                       photo(QStringLiteral("gone.png"), filled(200, 100, kGreen)),
                                       photo(QStringLiteral("last.png"), filled(200, 100, kBlue))};
    // The photo is written first and then removed, so its path is well formed and only the file is
    // absent.
    QVERIFY(QFile::remove(photos.at(1).path));
    const QString pdf = m_dir.filePath(QStringLiteral("two.pdf"));
    CPhotoPrinter::Result result;
    {
        QPdfWriter writer(pdf);
        setUpPage(&writer);
        result = CPhotoPrinter::print(&writer, photos);
    }
    QCOMPARE(result.pagesPrinted, 2);
    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems.first().contains(QStringLiteral("gone.png")), qPrintable(result.problems.first()));

    const QList<QImage> pages = PdfPages::render(pdf);
    QCOMPARE(pages.size(), 2);
    // Red then blue shows that the gap leaves no blank page and that the remaining photos keep
    // their order.
    QVERIFY(isNear(pages.at(0).pixel(pages.at(0).width() / 2, pages.at(0).height() / 2), kRed));
    QVERIFY(isNear(pages.at(1).pixel(pages.at(1).width() / 2, pages.at(1).height() / 2), kBlue));
}

void TestPhotoPrinter::noPrintablePhotoMakesNoDocument()
{
    const QString notAPicture = m_dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(notAPicture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text, not a photo");
    file.close();
    // Two ways to be unprintable: a path where no file was ever written, and a file that exists
    // but does not decode as a picture.
    const QList<CPhotoPrinter::Photo> photos{{m_dir.filePath(QStringLiteral("never.png")), std::make_shared<CImageInfo>()},
                                             {notAPicture, std::make_shared<CImageInfo>()}};
    const QString pdf = m_dir.filePath(QStringLiteral("none.pdf"));
    CPhotoPrinter::Result result;
    {
        QPdfWriter writer(pdf);
        result = CPhotoPrinter::print(&writer, photos);
    }
    QCOMPARE(result.pagesPrinted, 0);
    QCOMPARE(result.problems.size(), 2);
    // QPdfWriter creates its file when painting begins, so this fails if the printer starts
    // painting before it has a picture to put on a page.
    QVERIFY(!QFileInfo::exists(pdf));
}

void TestPhotoPrinter::cancelStopsBeforeTheNextPage()
{
    const QList<CPhotoPrinter::Photo> photos{photo(QStringLiteral("c1.png"), filled(100, 100, kRed)),
                                             photo(QStringLiteral("c2.png"), filled(100, 100, kGreen)),
                                             photo(QStringLiteral("c3.png"), filled(100, 100, kBlue))};
    const QString pdf = m_dir.filePath(QStringLiteral("cancelled.pdf"));
    CPhotoPrinter::Result result;
    {
        QPdfWriter writer(pdf);
        setUpPage(&writer);
        // The callback agrees at 0 and refuses at 1, so the first page is finished and the second
        // never starts.
        result = CPhotoPrinter::print(&writer, photos, [](int handled) { return handled < 1; });
    }
    QVERIFY(result.cancelled);
    QCOMPARE(result.pagesPrinted, 1);
    QCOMPARE(PdfPages::render(pdf).size(), 1);
}

void TestPhotoPrinter::picturesFitAndCentre_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("landscape on portrait fills the width") << QSize(400, 200) << QSize(100, 300) << QRect(0, 125, 100, 50);
    QTest::newRow("portrait on landscape fills the height") << QSize(100, 200) << QSize(300, 100) << QRect(125, 0, 50, 100);
    // The square grows to 101 x 101 and leaves 99 rows; half of that, 49.5, becomes a top of 49.
    QTest::newRow("small picture grows to the page") << QSize(10, 10) << QSize(101, 200) << QRect(0, 49, 101, 101);
    // Scaling 20 x 10 to width 21 gives a height of 10.5, cut to 10, and the top is (100 - 10) / 2
    // = 45. Rounding up to 11 would move the top to 44.
    QTest::newRow("odd leftover truncates") << QSize(20, 10) << QSize(21, 100) << QRect(0, 45, 21, 10);
    // A picture without area has no scale to compute; the expected answer is a null rectangle.
    QTest::newRow("empty picture") << QSize(0, 10) << QSize(100, 100) << QRect();
}

void TestPhotoPrinter::picturesFitAndCentre()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, page);
    QFETCH(QRect, expected);
    QCOMPARE(CPhotoPrinter::pictureRect(picture, page), expected);
}

QTEST_MAIN(TestPhotoPrinter)
#include "tst_photoprinter.moc"
