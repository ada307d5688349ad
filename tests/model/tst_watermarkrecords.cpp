/*
 * Pins down the watermark records, from their starting values through ids and cloning to their
 * shared ownership by photos, and the filter that decides which photos take them. Text and image
 * watermarks are handled through the common CWatermark base, and photos hold them by shared
 * pointer, so one object can belong to several photos. The filter test joins both sides: the
 * watermark supplies the apply mode, the photo its effective output size. The tests share no
 * state.
 */
#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "model/CTextWatermark.h"
#include "model/CWatermarkApplyFilter.h"

#include <QTest>
#include <QUuid>

class TestWatermarkRecords : public QObject
{
    Q_OBJECT

private slots:
    void newTextWatermarkHasTheDocumentedLook()
    {
        const CTextWatermark text;
        QCOMPARE(text.getText(), QStringLiteral("Type your desired text here!"));
        // family() returns the name that was asked for, so this holds on machines where Arial is
        // not installed.
        QCOMPARE(text.getFont().family(), QStringLiteral("Arial"));
        QCOMPARE(text.getFontSize(), 18);
        QCOMPARE(text.getFont().weight(), QFont::Normal);
        QVERIFY(!text.getFont().italic());
        QCOMPARE(text.getFontColor(), QColor(Qt::black));
        QCOMPARE(text.getBackgroundColor(), QColor(Qt::white));
        QCOMPARE(text.getShadowColor(), QColor(Qt::gray));
        QCOMPARE(text.getShadowOpacity(), 128);
        QCOMPARE(text.getShadowDistance(), 1);
        QCOMPARE(text.getShadowAngle(), 45);
        QCOMPARE(text.getBackgroundOpacity(), 255);
        QCOMPARE(text.getTranslucentOpacity(), 128);
        QCOMPARE(text.getAlign(), 1);
        QCOMPARE(text.getMode(), 0);
        QCOMPARE(text.getOpacity(), 5);
        QVERIFY(text.isEnabled());
        // Mode 2 is the one that the filter table below accepts for tall, wide and square photos
        // alike, so a new watermark is not limited to one orientation.
        QCOMPARE(text.getWatermarkApplyMode(), 2);
        // The kind is the creator's to set.
        QVERIFY(!text.isTextWatermark());
        // The class alone does not settle the kind: a CTextWatermark answers false to both
        // questions until setTextWatermark(true) is called, as the clone test does.
        QVERIFY(!text.isImageWatermark());
        QVERIFY(!text.getIsShadowEnabled() && !text.getIsBackgroundEnabled() && !text.getIsOutlineEnabled());
    }

    void tokenFlagsStartClearAndKeepWhatIsSet()
    {
        CTextWatermark text;
        using Getter = bool (CTextWatermarkFields::*)() const;
        using Setter = void (CTextWatermarkFields::*)(const bool &);
        // The accessors are inherited, so their addresses have the type of the base
        // CTextWatermarkFields, and the aliases must name that class. Each row pairs a getter with
        // its own setter; a new flag needs a row here and a higher count below.
        const QList<std::pair<Getter, Setter>> flags = {
            {&CTextWatermark::getOriNameExt, &CTextWatermark::setOriNameExt},
            {&CTextWatermark::getOriName, &CTextWatermark::setOriName},
            {&CTextWatermark::getProNameExt, &CTextWatermark::setProNameExt},
            {&CTextWatermark::getProName, &CTextWatermark::setProName},
            {&CTextWatermark::getCircle, &CTextWatermark::setCircle},
            {&CTextWatermark::getCircledR, &CTextWatermark::setCircledR},
            {&CTextWatermark::getTMSymbol, &CTextWatermark::setTMSymbol},
            {&CTextWatermark::getOriWidthHeight, &CTextWatermark::setOriWidthHeight},
            {&CTextWatermark::getOriWidth, &CTextWatermark::setOriWidth},
            {&CTextWatermark::getOriHeight, &CTextWatermark::setOriHeight},
            {&CTextWatermark::getProWidthHeight, &CTextWatermark::setProWidthHeight},
            {&CTextWatermark::getProWidth, &CTextWatermark::setProWidth},
            {&CTextWatermark::getProHeight, &CTextWatermark::setProHeight},
            {&CTextWatermark::getExposureMode, &CTextWatermark::setExposureMode},
            {&CTextWatermark::getExposureProgram, &CTextWatermark::setExposureProgram},
            {&CTextWatermark::getExposureTime, &CTextWatermark::setExposureTime},
            {&CTextWatermark::getFlash, &CTextWatermark::setFlash},
            {&CTextWatermark::getFNumber, &CTextWatermark::setFNumber},
            {&CTextWatermark::getFocalLength, &CTextWatermark::setFocalLength},
            {&CTextWatermark::getImageDescription, &CTextWatermark::setImageDescription},
            {&CTextWatermark::getISOSpeedRating, &CTextWatermark::setISOSpeedRating},
            {&CTextWatermark::getCameraModel, &CTextWatermark::setCameraModel},
            {&CTextWatermark::getCurYYMMDD, &CTextWatermark::setCurYYMMDD},
            {&CTextWatermark::getCurDDMMYY, &CTextWatermark::setCurDDMMYY},
            {&CTextWatermark::getCurSysTime, &CTextWatermark::setCurSysTime},
            {&CTextWatermark::getEXIFYYMMDD, &CTextWatermark::setEXIFYYMMDD},
            {&CTextWatermark::getEXIFDDMMYY, &CTextWatermark::setEXIFDDMMYY},
            {&CTextWatermark::getEXIFTime, &CTextWatermark::setEXIFTime},
        };
        // Guards the table itself: a row dropped by accident would otherwise just leave that flag
        // untested.
        QCOMPARE(flags.size(), 28);
        for (int i = 0; i < flags.size(); ++i) {
            // The flag must still be clear before its own setter runs. After pass i the flags 0 to
            // i are set and the rest clear: at i = 2, rows 0, 1 and 2 read true and rows 3 to 27
            // false. A setter that wrote to another row's flag would break that pattern. The
            // message carries the index because the expression is the same for each row.
            QVERIFY2(!(text.*flags[i].first)(), qPrintable(QString::number(i)));
            (text.*flags[i].second)(true);
            // Setting one flag leaves every other flag alone.
            for (int j = 0; j < flags.size(); ++j)
                QCOMPARE((text.*flags[j].first)(), j <= i);
        }
    }

    void newImageWatermarkHasTheDocumentedValues()
    {
        const CImageWatermark image;
        QCOMPARE(image.getSrcRatio(), 100);
        QCOMPARE(image.getEffectXScale(), 0);
        QCOMPARE(image.getEffectYScale(), 0);
        QCOMPARE(image.getBrightness(), 0);
        QCOMPARE(image.getContrast(), 0);
        QCOMPARE(image.getWatermarkApplyMode(), 2);
        // A null QString is also empty, so both checks are needed to show that the path is an
        // empty string and not a null one.
        QVERIFY(!image.getWatermarkSrcFile().isNull());
        QVERIFY(image.getWatermarkSrcFile().isEmpty());
    }

    void everyWatermarkGetsItsOwnBracedId()
    {
        const CImageWatermark first;
        const CTextWatermark second;
        // One watermark of each class is used, so ids must differ across the two kinds as well.
        QVERIFY(first.getWatermarkID() != second.getWatermarkID());
        // QUuid also parses text without braces, so the opening brace needs a check of its own;
        // the next line then shows that the rest is a valid id, as fromString gives a null QUuid
        // for anything else.
        QVERIFY(first.getWatermarkID().startsWith(QLatin1Char('{')));
        QVERIFY(!QUuid::fromString(first.getWatermarkID()).isNull());
    }

    void flagsStoredAsNumbersReadBackAsBooleans()
    {
        CWatermark watermark;
        // Switched off first, because a watermark that starts out enabled would pass the check for
        // true without the setter doing anything.
        watermark.setEnabled(false);
        QVERIFY(!watermark.isEnabled());
        watermark.setEnabled(true);
        QVERIFY(watermark.isEnabled());
        watermark.setEffectEnable(true);
        QVERIFY(watermark.isEffectEnable());
    }

    void cloneKeepsKindValuesAndIdentity()
    {
        CTextWatermark text;
        // The values set here differ from the defaults (alignment 9 instead of 1, red instead of
        // gray), so a clone that was merely newly created would fail.
        text.setTextWatermark(true);
        text.setText(QStringLiteral("#F1"));
        text.setShadowColor(Qt::red);
        text.setAlign(9);
        text.setEXIFTime(true);
        const CWatermarkPtr copy = text.clone();
        // clone() hands back a base pointer; the cast succeeds only if the copy is a real
        // CTextWatermark and was not cut down to its base. The QVERIFY after it ends the test
        // before a null pointer could be used.
        const auto *copiedText = dynamic_cast<const CTextWatermark *>(copy.data());
        QVERIFY(copiedText);
        QVERIFY(copiedText->isTextWatermark());
        QCOMPARE(copiedText->getText(), QStringLiteral("#F1"));
        QCOMPARE(copiedText->getShadowColor(), QColor(Qt::red));
        QCOMPARE(copiedText->getAlign(), 9);
        QVERIFY(copiedText->getEXIFTime());
        // A clone keeps the id, unlike a newly created watermark. Two objects can therefore carry
        // the same id, and an id does not tell a copy from its original.
        QCOMPARE(copiedText->getWatermarkID(), text.getWatermarkID());

        CImageWatermark image;
        image.setWatermarkSrcFile(QStringLiteral("/logo.png"));
        image.setContrast(-4);
        const CWatermarkPtr imageCopy = image.clone();
        const auto *copiedImage = dynamic_cast<const CImageWatermark *>(imageCopy.data());
        QVERIFY(copiedImage);
        QCOMPARE(copiedImage->getWatermarkSrcFile(), QStringLiteral("/logo.png"));
        QCOMPARE(copiedImage->getContrast(), -4);
    }

    void sharedWatermarkOutlivesOnePhotoAndIsFreedWithTheLast()
    {
        // A weak pointer watches the object without keeping it alive, so it turns null as soon as
        // the last owner lets go.
        QWeakPointer<CWatermark> watch;
        auto second = std::make_unique<CImageInfo>();
        {
            auto first = std::make_unique<CImageInfo>();
            // Declared inside the block so that this reference ends with the first photo. Inside
            // the block there are three owners (this pointer and both photos), after it one, and
            // after the removal below none.
            const CWatermarkPtr shared(new CTextWatermark);
            watch = shared;
            first->addWatermark(shared);
            second->addWatermark(shared);
        }
        // The first photo is gone; the second still draws the same object.
        QVERIFY(!watch.isNull());
        // The strong reference made here is a temporary that ends with the statement; kept in a
        // variable, it would hold the object past the removal and the last check would fail.
        QCOMPARE(second->getWatermarkAt(0).data(), watch.toStrongRef().data());
        second->removeWatermarkAt(0);
        QVERIFY(watch.isNull());
    }

    void applyFilterFollowsTheEffectiveSize_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("passes");
        QTest::newRow("portrait only, tall") << 0 << QSize(200, 300) << true;
        QTest::newRow("portrait only, wide") << 0 << QSize(300, 200) << false;
        // A square is neither portrait nor landscape: equal sides fail modes 0 and 1 and pass mode
        // 2 alone.
        QTest::newRow("portrait only, square") << 0 << QSize(200, 200) << false;
        QTest::newRow("landscape only, wide") << 1 << QSize(300, 200) << true;
        QTest::newRow("landscape only, tall") << 1 << QSize(200, 300) << false;
        QTest::newRow("landscape only, square") << 1 << QSize(200, 200) << false;
        QTest::newRow("all, tall") << 2 << QSize(200, 300) << true;
        QTest::newRow("all, wide") << 2 << QSize(300, 200) << true;
        QTest::newRow("all, square") << 2 << QSize(200, 200) << true;
    }

    void applyFilterFollowsTheEffectiveSize()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        QFETCH(bool, passes);
        CImageWatermark image;
        image.setWatermarkApplyMode(mode);
        CTextWatermark text;
        text.setWatermarkApplyMode(mode);
        // The photo is 300 x 300 on disk; the resize target decides.
        CImageInfo info;
        // Being square, the size on disk would be refused by modes 0 and 1. The rows that expect
        // true for them, such as 200 x 300 in mode 0, can pass only if the target size is used.
        info.setImageWidth(300);
        info.setImageHeight(300);
        info.setDestWidth(size.width());
        info.setDestHeight(size.height());
        // Both kinds must give the same answer, so the decision rests on mode and size and not on
        // the class.
        QCOMPARE(CWatermarkApplyFilter::acceptsPhoto(&image, &info), passes);
        QCOMPARE(CWatermarkApplyFilter::acceptsPhoto(&text, &info), passes);
    }
};

QTEST_GUILESS_MAIN(TestWatermarkRecords)
#include "tst_watermarkrecords.moc"
