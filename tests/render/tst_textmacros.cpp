/*
 * Checks how CTextMacros replaces tokens such as #F1 or #I2 in watermark text with values from a
 * photo's CImageInfo and from the clock. Apart from the test of absent values, the tests start
 * from the record that knownPhoto() builds and change the fields they are about. The time is
 * passed in, so the expected dates hold on whatever day the tests run. Only the last test goes
 * through expandTextMacros(), which takes its text from a CTextWatermark and is given no time.
 */
#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"
#include "render/CTextMacros.h"

#include <QTest>

namespace {
// Month, day, hour and minute have one digit each, so the expected texts show the zero padding:
// 24.03.09 and 07:05.
const QDateTime now(QDate(2024, 3, 9), QTime(7, 5, 42));

// A photo whose record holds every value a token reads.
std::unique_ptr<CImageInfo> knownPhoto()
{
    // Built anew for each call and owned by the caller, so a test can change its record without
    // touching another's. The sizes and the exposure texts all differ, so a token that reads the
    // wrong field is caught.
    auto info = std::make_unique<CImageInfo>();
    info->setFileName(QStringLiteral("harbour.jpg"));
    info->setImageWidth(800);
    info->setImageHeight(600);
    info->setDestWidth(400);
    info->setDestHeight(300);
    info->setDateTimeOriginal(QStringLiteral("2012:05:06 10:20:30"));
    info->setExposureMode(QStringLiteral("Auto"));
    info->setExposureProgram(QStringLiteral("Aperture priority"));
    info->setExposureTime(QStringLiteral("1/250 s"));
    info->setFlash(QStringLiteral("No flash"));
    info->setFNumber(QStringLiteral("F5.6"));
    info->setFocalLength(QStringLiteral("35.0 mm"));
    info->setImageDescription(QStringLiteral("Boats at dawn"));
    info->setIsoSpeed(QStringLiteral("200"));
    info->setCameraModel(QStringLiteral("Model X"));
    return info;
}
} // namespace

class TestTextMacros : public QObject
{
    Q_OBJECT

private slots:
    void everyTokenGivesItsValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("#F1") << "#F1" << "harbour.jpg";
        QTest::newRow("#F2") << "#F2" << "harbour.jpg";
        QTest::newRow("#F3") << "#F3" << "harbour.jpg";
        QTest::newRow("#F4") << "#F4" << "harbour.jpg";
        QTest::newRow("#I1") << "#I1" << "800 x 600";
        QTest::newRow("#I2") << "#I2" << "800";
        QTest::newRow("#I3") << "#I3" << "600";
        QTest::newRow("#I4") << "#I4" << "400 x 300";
        QTest::newRow("#I5") << "#I5" << "400";
        QTest::newRow("#I6") << "#I6" << "300";
        // #D1 to #D3 come from the time passed in, #D4 to #D6 from the photo's record. The two
        // dates differ, so a mix-up would show.
        QTest::newRow("#D1") << "#D1" << "24.03.09";
        QTest::newRow("#D2") << "#D2" << "09.03.24";
        QTest::newRow("#D3") << "#D3" << "07:05";
        QTest::newRow("#D4") << "#D4" << "12.05.06";
        QTest::newRow("#D5") << "#D5" << "06.05.12";
        QTest::newRow("#D6") << "#D6" << "10:20:30";
        QTest::newRow("#E1") << "#E1" << "Auto";
        QTest::newRow("#E2") << "#E2" << "Aperture priority";
        QTest::newRow("#E3") << "#E3" << "1/250 s";
        QTest::newRow("#E4") << "#E4" << "No flash";
        QTest::newRow("#E5") << "#E5" << "F5.6";
        QTest::newRow("#E6") << "#E6" << "35.0 mm";
        QTest::newRow("#E7") << "#E7" << "Boats at dawn";
        QTest::newRow("#E8") << "#E8" << "200";
        QTest::newRow("#E9") << "#E9" << "Model X";
        // The signs are built from their code points, which keeps the expected text independent of
        // the source file's encoding.
        QTest::newRow("#C") << "#C" << QString(QChar(0x00A9));
        QTest::newRow("#R") << "#R" << QString(QChar(0x00AE));
        QTest::newRow("#TM") << "#TM" << QString(QChar(0x2122));
        QTest::newRow("mixed with text") << "#F1 - #I1" << "harbour.jpg - 800 x 600";
        QTest::newRow("every occurrence") << "#I2/#I2" << "800/800";
        // A token needs no word end after it: #C is replaced and rop stays.
        QTest::newRow("inside a word") << "#Crop" << QString(QChar(0x00A9)) + "rop";
        QTest::newRow("trade mark then registered") << "#TM#R" << QString(QChar(0x2122)) + QChar(0x00AE);
        QTest::newRow("lower case stays") << "#f1 #tm #c" << "#f1 #tm #c";
        QTest::newRow("unknown token stays") << "#F5 #X" << "#F5 #X";
    }

    void everyTokenGivesItsValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto info = knownPhoto();
        QCOMPARE(CTextMacros::expandText(text, info.get(), now), expected);
    }

    void valuesHoldingTokensAreExpandedByLaterTokens()
    {
        // Replacements run one after another over the whole text: a file name holding a later token gets
        // that token's value, while an earlier token in a later value stays as it is.
        auto info = knownPhoto();
        // The name goes in first and leaves "#D1 #I2.jpg" in the text; later replacements turn
        // that into 24.03.09 and 800.
        info->setFileName(QStringLiteral("#D1 #I2.jpg"));
        QCOMPARE(CTextMacros::expandText(QStringLiteral("#F1"), info.get(), now), QStringLiteral("24.03.09 800.jpg"));
        // When the model goes in, the replacement of #F1 is already over, so that token stays,
        // while #C is still to come.
        info->setCameraModel(QStringLiteral("#F1 #C"));
        QCOMPARE(CTextMacros::expandText(QStringLiteral("#E9"), info.get(), now), QStringLiteral("#F1 ") + QChar(0x00A9));
    }

    // Year, month and day sit at characters 0, 5 and 8 and the time starts at 11, so the
    // separators between them do not matter. A date that does not exist empties both date tokens,
    // yet the time is still given.
    void exifDateTimeIsReadFromItsFixedPositions_data()
    {
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date and time") << "2012:05:06 10:20:30" << "12.05.06|06.05.12|10:20:30";
        QTest::newRow("date alone") << "2012:05:06" << "12.05.06|06.05.12|";
        QTest::newRow("other separators") << "2012-05-06 10:20" << "12.05.06|06.05.12|10:20";
        QTest::newRow("empty") << "" << "||";
        QTest::newRow("zero date from a camera without clock") << "0000:00:00 00:00:00" << "||00:00:00";
        QTest::newRow("impossible date") << "2012:02:30 08:00:00" << "||08:00:00";
        QTest::newRow("not a date") << "yesterday" << "||";
    }

    void exifDateTimeIsReadFromItsFixedPositions()
    {
        QFETCH(QString, dateTime);
        QFETCH(QString, expected);
        auto info = knownPhoto();
        info->setDateTimeOriginal(dateTime);
        // The bars keep the three results apart, so an empty one can be told from its neighbours.
        QCOMPARE(CTextMacros::expandText(QStringLiteral("#D4|#D5|#D6"), info.get(), now), expected);
    }

    void absentValuesMakeTheirTokensVanish()
    {
        // A record with nothing set. The brackets show that the vanished tokens leave no text or
        // spaces behind.
        CImageInfo info;
        QCOMPARE(CTextMacros::expandText(QStringLiteral("[#E1#E2#E3#E4#E5#E6#E7#E8#E9#F1#D4#D6]"), &info, now),
                 QStringLiteral("[]"));
        // Numbers are always numbers; an unresized photo of unknown size reports 0.
        QCOMPARE(CTextMacros::expandText(QStringLiteral("#I1 #I4"), &info, now), QStringLiteral("0 x 0 0 x 0"));
        // Without a record at all the text still expands.
        QCOMPARE(CTextMacros::expandText(QStringLiteral("#F1#C"), nullptr, now), QString(QChar(0x00A9)));
    }

    void processedSizeFallsBackToThePhotosOwnSizePerSide()
    {
        auto info = knownPhoto();
        // A width of 0 is not set and gives way to the photo's 800. The height stays at 200: the
        // missing side is not worked out from the proportions.
        info->setDestWidth(0);
        info->setDestHeight(200);
        QCOMPARE(CTextMacros::expandText(QStringLiteral("#I4"), info.get(), now), QStringLiteral("800 x 200"));
    }

    void watermarkTextIsExpandedForEachPhoto()
    {
        CTextWatermark watermark;
        watermark.setText(QStringLiteral("#F2 (#I2)"));
        auto first = knownPhoto();
        auto second = knownPhoto();
        second->setFileName(QStringLiteral("pier.png"));
        second->setImageWidth(1024);
        // Both calls share one watermark. If the first wrote its expanded text back, the second
        // would find no tokens left and give harbour.jpg again. The text avoids clock tokens, as
        // no time can be passed here.
        QCOMPARE(CTextMacros::expandTextMacros(first.get(), &watermark), QStringLiteral("harbour.jpg (800)"));
        QCOMPARE(CTextMacros::expandTextMacros(second.get(), &watermark), QStringLiteral("pier.png (1024)"));
    }
};

QTEST_GUILESS_MAIN(TestTextMacros)
#include "tst_textmacros.moc"
