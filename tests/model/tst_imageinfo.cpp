/*
 * Checks the value behaviour of CImageInfo and of the rename record it carries: starting values,
 * the two halves of a resolution text, the output size, cloning and the watermark list. Each test
 * builds its own records, so none depends on another or on the order they run in. Two tests are
 * driven by tables: the slot with the same name plus _data fills in the rows, and the test body
 * runs once per row.
 */
#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"

#include <QTest>

class TestImageInfo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newRecordHasDefaults();
    void newRenameRecordHasDefaults();
    // QTest pairs this slot with the test by its name, so the two must be renamed together or the
    // rows are never supplied.
    void exifResolutionSplit_data();
    void exifResolutionSplit();
    void effectiveSizeFallsBackPerDimension_data();
    void effectiveSizeFallsBackPerDimension();
    void cloneCopiesValuesAndRenameRecord();
    void watermarkListKeepsOrderAndIgnoresBadIndexes();
};

void TestImageInfo::newRecordHasDefaults()
{
    CImageInfo info;
    QCOMPARE(info.getEffectType(), 23);
    QCOMPARE(info.getFrameMode(), 4);
    QCOMPARE(info.getFrameColor(), QColor(Qt::white));
    QCOMPARE(info.getOuterStrokeColor(), QColor(Qt::black));
    QCOMPARE(info.getInnerStrokeColor(), QColor(Qt::black));
    QCOMPARE(info.getPScaleRatio(), 100);
    QCOMPARE(info.getFrameSize(), 10);
    QCOMPARE(info.getFrameOpacity(), 10);
    QCOMPARE(info.getOuterStrokeWidth(), 10);
    QCOMPARE(info.getInnerStrokeWidth(), 10);
    QVERIFY(info.getFilePath().isEmpty());
    QVERIFY(info.getDateTimeOriginal().isEmpty());
    QVERIFY(info.getArtist().isEmpty());
    QVERIFY(info.getCropRect().isNull());
    QVERIFY(info.getPreviewImageRect().isNull());
    QVERIFY(info.getCropWidgetRect().isNull());
    QVERIFY(info.getWatermarks().isEmpty());
    QCOMPARE(info.getRotateAngle(), 0);
    QVERIFY(!info.getIsImageCropped());
    // The rename record exists from construction on, which is why the clone test can call through
    // getRenameInfo() without a null check.
    QVERIFY(info.getRenameInfo() != nullptr);
}

void TestImageInfo::newRenameRecordHasDefaults()
{
    CImageRenameInfo rename;
    QVERIFY(rename.getLowerCase());
    QVERIFY(rename.getSeperatedByUnderScore());
    QVERIFY(rename.getSourceName());
    // A failure in this loop reports the same line for each flag and ends the test at the first
    // one that is set.
    for (bool flag : {rename.getRenameByNumber(), rename.getUpperCase(), rename.getSeperatedByHyphen(),
                      rename.getSourceSize(), rename.getProcessedImageSize(), rename.getCurrentDate(),
                      rename.getCompleteEXIFDate(), rename.getEXIFYear(), rename.getEXIFMonth(), rename.getEXIFDay(),
                      rename.getCompleteEXIFTime(), rename.getEXIFHour(), rename.getEXIFMinute(),
                      rename.getEXIFSecond(), rename.getRenameApplied()})
        QVERIFY(!flag);
    QCOMPARE(rename.getNumberToStart(), 0);
    QVERIFY(rename.getRenamedFileName().isEmpty());
}

void TestImageInfo::exifResolutionSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    // The text is cut at the x and nothing is trimmed, so the blank stays at the end of one half
    // and at the start of the other.
    QTest::newRow("blanks kept") << "6000 x 4000" << "6000 " << " 4000";
    // Without a separator both getters return the whole text; Y does not become empty.
    QTest::newRow("no x") << "72 dpi" << "72 dpi" << "72 dpi";
    QTest::newRow("upper-case X is not a separator") << "6000X4000" << "6000X4000" << "6000X4000";
    // Y is the second part, not the rest of the text: "2", not "2x3".
    QTest::newRow("two x") << "1x2x3" << "1" << "2";
    // An empty part still counts. If it were skipped, "400" would move up to X.
    QTest::newRow("empty first part") << "x400" << "" << "400";
}

void TestImageInfo::exifResolutionSplit()
{
    QFETCH(QString, text);
    CImageInfo info;
    // Both setters get the full text; the getters below must each yield their own half.
    info.setExifResolutionX(text);
    info.setExifResolutionY(text);
    QTEST(info.getExifResolutionX(), "x");
    QTEST(info.getExifResolutionY(), "y");
}

void TestImageInfo::effectiveSizeFallsBackPerDimension_data()
{
    QTest::addColumn<int>("destWidth");
    QTest::addColumn<int>("destHeight");
    QTest::addColumn<QSize>("expected");
    // A target of 0 means that the dimension is not resized, so the image's own 640 or 480 is
    // used.
    QTest::newRow("not resized") << 0 << 0 << QSize(640, 480);
    // The other side is not scaled to keep the proportions: the width stays 640, where a
    // proportional resize to height 200 would give about 267.
    QTest::newRow("height only") << 0 << 200 << QSize(640, 200);
    QTest::newRow("width only") << 300 << 0 << QSize(300, 480);
    QTest::newRow("both") << 300 << 200 << QSize(300, 200);
}

void TestImageInfo::effectiveSizeFallsBackPerDimension()
{
    QFETCH(int, destWidth);
    QFETCH(int, destHeight);
    CImageInfo info;
    info.setImageWidth(640);
    info.setImageHeight(480);
    info.setDestWidth(destWidth);
    info.setDestHeight(destHeight);
    QTEST(info.effectiveOutputSize(), "expected");
}

void TestImageInfo::cloneCopiesValuesAndRenameRecord()
{
    CImageInfo info;
    info.setFilePath(QStringLiteral("/photos/a.jpg"));
    info.setRotateAngle(90);
    info.setCropRect(QRect(1, 2, 3, 4));
    info.getRenameInfo()->setRenamedFileName(QStringLiteral("holiday_1"));
    const auto copy = info.clone();
    QCOMPARE(copy->getFilePath(), info.getFilePath());
    QCOMPARE(copy->getRotateAngle(), 90);
    QCOMPARE(copy->getCropRect(), QRect(1, 2, 3, 4));
    QCOMPARE(copy->getRenameInfo()->getRenamedFileName(), QStringLiteral("holiday_1"));
    // Both records hold the same name but are separate objects; a shared one would let a rename of
    // the copy change the original.
    QVERIFY(copy->getRenameInfo() != info.getRenameInfo());
    // The copy is independent: editing the original afterwards does not reach it.
    info.setRotateAngle(180);
    QCOMPARE(copy->getRotateAngle(), 90);
}

void TestImageInfo::watermarkListKeepsOrderAndIgnoresBadIndexes()
{
    const CWatermarkPtr first(new CTextWatermark);
    const CWatermarkPtr second(new CTextWatermark);
    CImageInfo info;
    info.addWatermark(first);
    info.addWatermark(second);
    info.addWatermark(first); // no duplicate test here: callers check before adding
    // Entries are compared by pointer, so this checks which objects are in the list and in what
    // order, not that they look alike.
    QCOMPARE(info.getWatermarks(), (QList<CWatermarkPtr>{first, second, first}));

    // With three entries the valid indexes are 0 to 2; these two lie just outside on either side
    // and must change nothing.
    info.removeWatermarkAt(-1);
    info.removeWatermarkAt(3);
    QCOMPARE(info.getWatermarks().size(), 3);

    // By pointer, every entry of it goes at once.
    QCOMPARE(info.removeWatermark(first), 2);
    QCOMPARE(info.getWatermarks(), QList<CWatermarkPtr>{second});
    // The result is the number of entries removed, so a watermark that is no longer in the list
    // gives 0 and is not an error.
    QCOMPARE(info.removeWatermark(first), 0);
    info.removeWatermarkAt(0);
    QVERIFY(info.getWatermarks().isEmpty());
}

QTEST_GUILESS_MAIN(TestImageInfo)
#include "tst_imageinfo.moc"
