// New file names from rename templates, without any window: the token language, the options, whole runs of
// photos, and the export's handling of the names that come out.
#include "ExifFixtures.h"
#include "TestFixtures.h"

#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "model/CImageRenameInfo.h"
#include "output/core/CExportNaming.h"
#include "output/core/CRenameNameBuilder.h"

#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TestFixtures;
using Builder = CRenameNameBuilder;

namespace {
// A template written as text: a known token in braces is one entry, every other character one entry each.
RenameTokenMap templateOf(const QString &text)
{
    // Keys count up from 0 in reading order, so the map holds the template's entries as they were
    // typed. "{Model}x" gives 0 for "{Model}" and 1 for "x".
    RenameTokenMap tokens;
    int key = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'{') {
            // Without a closing brace indexOf gives -1, which the test for close > i turns down,
            // and the brace then stays literal. A closed pair must also be a token the builder
            // knows: "{Foo}" is none and becomes five one-character entries.
            const qsizetype close = text.indexOf(u'}', i);
            if (close > i && Builder::isToken(text.mid(i, close - i + 1))) {
                tokens.insert(key++, text.mid(i, close - i + 1));
                // Stops on the closing brace; the loop's own ++i then steps past it.
                i = close;
                continue;
            }
        }
        tokens.insert(key++, QString(text.at(i)));
    }
    return tokens;
}

// Powers of two, so that a row can join several options in its one int column: Upper | Lower is 6.
enum Option { NoOption = 0, Underscores = 1, Upper = 2, Lower = 4, Dashes = 8, SpaceUnderscores = 16 };

// Masks each bit out of the row's flags; a result other than zero becomes true. With flags 6, both
// upperCase and lowerCase are set, and it is left to the builder which one wins.
Builder::Options optionsOf(int flags)
{
    Builder::Options options;
    options.underscoreBetweenVariables = flags & Underscores;
    options.upperCase = flags & Upper;
    options.lowerCase = flags & Lower;
    options.spacesToDash = flags & Dashes;
    options.spacesToUnderscore = flags & SpaceUnderscores;
    return options;
}

// The fixed clock of the tests. The expected dates and times, such as 20240501 and 102030, are
// written out from it, so changing it means changing those rows too.
const QDateTime Now(QDate(2024, 5, 1), QTime(10, 20, 30));
} // namespace

// Qt Test runs each private slot as a test and calls a slot once for each row of the function with
// the same name plus "_data". The tests share one temporary folder and one list of records, which
// grows from row to row.
class TestRenameNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void names_data();
    void names();
    void tokensAndTables();
    void runs_data();
    void runs();
    void exifReadByThePhotoReader();
    void exportNames();
    void renamedNameThatIsNoUsableNameFallsBack_data();
    void renamedNameThatIsNoUsableNameFallsBack();
    void distinctNames();

private:
    // A photo file in the temporary folder ("Wedding/IMG_0001.jpg") and its record, with or without EXIF.
    CImageInfo *photo(const QString &relativePath, bool withExif);

    // Shared by the tests and deleted with its contents when the test object goes. Photos written
    // for one row are still there for the next.
    QTemporaryDir m_dir;
    // Owns the records whose raw pointers photo() hands out. Each one is held through a
    // unique_ptr, so a pointer stays valid when the vector grows and moves its elements.
    std::vector<std::unique_ptr<CImageInfo>> m_records;
};

void TestRenameNames::initTestCase()
{
    // Expected names contain English text such as "May"; with the default locale pinned, text
    // formatted through it does not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A failure here keeps Qt Test from running the other test functions, which need the folder
    // for their photos.
    QVERIFY(m_dir.isValid());
}

CImageInfo *TestRenameNames::photo(const QString &relativePath, bool withExif)
{
    const QString path = m_dir.filePath(relativePath);
    // Saving an image does not create folders, so "Wedding" or "run" must exist first. For a
    // folder that is already there mkpath simply succeeds.
    QDir().mkpath(QFileInfo(path).path());
    // The picture's format comes from the extension; a name without one is written as PNG.
    if (!QFileInfo::exists(path))
        if (!flatImage(4, 4, Qt::red).save(path, CExportNaming::extensionOf(path).isEmpty() ? "PNG" : nullptr))
            QTest::qFail("the photo file could not be written", __FILE__, __LINE__);
    auto record = std::make_unique<CImageInfo>();
    record->setFilePath(path);
    record->setFileName(QFileInfo(path).fileName());
    // The values are picked so that a row can tell them apart: make and camera model differ, which
    // shows which of them {Model} takes. No lens is set, which gives the rows a token that stays
    // empty although EXIF is available.
    if (withExif) {
        record->setIsExifAvailable(true);
        record->setMake(QStringLiteral("Canon"));
        record->setCameraModel(QStringLiteral("EOS R5"));
        record->setIsoSpeed(QStringLiteral("400"));
        record->setFocalLength(QStringLiteral("50.0 mm"));
        record->setExposureMode(QStringLiteral("Auto"));
        // Both fields hold the whole size text, not one side each. The "dimensions" row expects it
        // without its blanks: "4000x3000".
        record->setExifResolutionX(QStringLiteral("4000 x 3000"));
        record->setExifResolutionY(QStringLiteral("4000 x 3000"));
    }
    m_records.push_back(std::move(record));
    // The local pointer is empty after the move, so the address is read from the stored element.
    // The caller does not own it.
    return m_records.back().get();
}

void TestRenameNames::names_data()
{
    // Values in a row are matched to these columns by position and must have the column's type.
    // This is why the rows cast option flags with int(): the enum itself would not match an int
    // column.
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("photoPath");
    QTest::addColumn<bool>("exif");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");

    const QString img = QStringLiteral("Wedding/IMG_0001.jpg");
    const QString beach = QStringLiteral("beach.JPG");
    // The everyday job: date, custom name and running number.
    QTest::newRow("shoot") << "{Date (YYYYMMDD)}_{Custom name}_{Sequence # (0001)}" << img << false << "Wedding"
                           << "1" << 3 << 0 << "20240501_Wedding_0001.jpg";
    // Presets.
    QTest::newRow("custom") << "{Custom name}" << img << false << "Untitled" << "1" << 1 << 0 << "Untitled.jpg";
    // Sequence 3 and total 12 give "3 of 12", joined to the custom name without a blank.
    QTest::newRow("x of y") << "{Custom name (x of y)}" << img << false << "Untitled" << "3" << 12 << 0
                            << "Untitled3 of 12.jpg";
    // The dash and its blank come from the token's value: "Untitled", then "- ", then "3".
    QTest::newRow("custom - sequence") << "{Custom name - Sequence}" << img << false << "Untitled" << "3" << 12 << 0
                                       << "Untitled- 3.jpg";
    QTest::newRow("file name keeps one extension") << "{Filename}" << beach << false << "" << "1" << 1 << 0
                                                   << "beach.JPG";
    // The number follows the name directly; the dash in the token's text does not appear in the
    // value.
    QTest::newRow("file name - sequence") << "{Filename - Sequence}" << "beach.jpg" << false << "" << "7" << 1 << 0
                                          << "beach7.jpg";
    QTest::newRow("date - file name") << "{Date - Filename}" << "beach.jpg" << false << "" << "1" << 1 << 0
                                      << "20240501 - beach.jpg";
    QTest::newRow("folder") << "{Foldername}" << img << false << "" << "1" << 1 << 0 << "Wedding.jpg";
    // Numbers: the zeros are a fixed prefix, not a width.
    QTest::newRow("total prefix") << "{Total # (001)}" << img << false << "" << "1" << 125 << 0 << "00125.jpg";
    // Four zeros go before the five digits of 12345, which makes nine characters. Padding to a
    // width of five would have given 12345.
    QTest::newRow("total many zeros") << "{Total # (00001)}" << img << false << "" << "1" << 12345 << 0
                                      << "000012345.jpg";
    // One zero before "10" gives three digits, although the token's text shows two.
    QTest::newRow("sequence prefix") << "{Sequence # (01)}" << img << false << "" << "10" << 1 << 0 << "010.jpg";
    QTest::newRow("image follows sequence") << "{Image # (001)}" << img << false << "" << "7" << 1 << 0 << "007.jpg";
    // Clock tokens use the run's date, never the photo's.
    QTest::newRow("month day year") << "{Date (Month DD, YYYY)}" << img << true << "" << "1" << 1 << 0
                                    << "May 01 2024.jpg";
    QTest::newRow("time") << "{Hour}{Minute}{Second}" << img << false << "" << "1" << 1 << 0 << "102030.jpg";
    // The values follow one another as 240501, a literal dash, then 2024, 24, 05, 01 and May, with
    // nothing put between neighbouring tokens.
    QTest::newRow("short dates") << "{Date (YYMMDD)}-{Date (YYYY)}{Date (YY)}{Date (MM)}{Date (DD)}{Date (Month)}"
                                 << img << false << "" << "1" << 1 << 0 << "240501-2024240501May.jpg";
    // EXIF tokens, with and without EXIF data.
    QTest::newRow("dimensions") << "{Dimensions}" << img << true << "" << "1" << 1 << 0 << "4000x3000.jpg";
    QTest::newRow("model is the make") << "{Model} {ISO Speed Rating} {Focal Length}" << img << true << "" << "1"
                                       << 1 << 0 << "Canon 400 50.0 mm.jpg";
    // Both tokens are empty without EXIF data, so no name is left and the photo's own is taken. In
    // the next row one literal letter is enough to prevent that.
    QTest::newRow("no exif: own name") << "{Model}{Dimensions}" << img << false << "" << "1" << 1 << 0
                                       << "IMG_0001.jpg";
    QTest::newRow("no exif, literal stays") << "{Model}x" << img << false << "" << "1" << 1 << 0 << "x.jpg";
    // Options.
    QTest::newRow("underscore between tokens") << "{Custom name}{Filename}" << "beach.jpg" << false << "Trip" << "1"
                                               << 1 << int(Underscores) << "Trip_beach.jpg";
    // The option also separates a token from a literal that follows it, not just two tokens.
    QTest::newRow("underscore before literal") << "{Custom name}x" << img << false << "Trip" << "1" << 1
                                               << int(Underscores) << "Trip_x.jpg";
    // The lens has no value here. An underscore added for the token alone would leave "Trip_.jpg".
    QTest::newRow("empty token adds no underscore") << "{Custom name}{Lens}" << img << true << "Trip" << "1" << 1
                                                    << int(Underscores) << "Trip.jpg";
    // Casing covers the extension as well: ".jpg" becomes ".JPG", and the "lower" row turns ".JPG"
    // into ".jpg".
    QTest::newRow("upper") << "{Custom name}" << img << false << "Trip" << "1" << 1 << int(Upper) << "TRIP.JPG";
    QTest::newRow("upper wins") << "{Custom name}" << img << false << "Trip" << "1" << 1 << int(Upper | Lower)
                                << "TRIP.JPG";
    QTest::newRow("lower") << "{Filename}" << beach << false << "" << "1" << 1 << int(Lower) << "beach.jpg";
    // Blanks at both ends are trimmed, the one between the words stays.
    QTest::newRow("blanks kept inside") << "{Custom name}" << img << false << "  my trip  " << "1" << 1 << 0
                                        << "my trip.jpg";
    QTest::newRow("dashes") << "{Custom name}" << img << false << "my trip" << "1" << 1 << int(Dashes)
                            << "my-trip.jpg";
    QTest::newRow("space underscores") << "{Custom name}" << img << false << "my trip" << "1" << 1
                                       << int(SpaceUnderscores) << "my_trip.jpg";
    // The photo's extension is taken out of the middle of the text, "my.jpg.copy" to "my.copy",
    // and then added once at the end.
    QTest::newRow("extension struck inside") << "my.jpg.copy" << "x.jpg" << false << "" << "1" << 1 << 0
                                             << "my.copy.jpg";
    // Nothing to rename by: the photo keeps its own name instead of every photo becoming ".jpg".
    QTest::newRow("empty template") << "" << beach << false << "" << "1" << 1 << 0 << "beach.JPG";
    QTest::newRow("only blanks") << "   " << beach << false << "" << "1" << 1 << 0 << "beach.JPG";
    // Leading dots are dropped. Here nothing remains after that and the photo's own name is used,
    // while "..hidden" in the next row still leaves "hidden".
    QTest::newRow("only dots") << "{Custom name}" << img << false << "..." << "1" << 1 << 0 << "IMG_0001.jpg";
    QTest::newRow("leading dots") << "{Custom name}" << img << false << "..hidden" << "1" << 1 << 0
                                  << "hidden.jpg";
    // Values from users and cameras cannot open folders or hide control characters.
    // Names a file manager would show as nothing but ".jpg": the photo keeps its own name, as the export writes.
    QTest::newRow("zero-width spaces") << "{Custom name}" << img << false << QString("\u200B\u200B") << "1" << 1 << 0
                                       << "IMG_0001.jpg";
    // The last character is a combining accent with no letter to sit on. Accents that do follow a
    // letter must survive, as the "right to left and combining" row checks.
    QTest::newRow("soft hyphens, joiners, lone marks") << "{Custom name}" << img << false
                                                       << QString("\u00AD\u200D\u2060\u0301") << "1" << 1 << 0
                                                       << "IMG_0001.jpg";
    // The letter and its 300 accents form one group of 1 + 300 * 2 = 601 bytes in UTF-8. A cut
    // between whole characters cannot keep any part of it, so nothing is left of the custom name.
    QTest::newRow("first letter group too long for a name") << "{Custom name}" << img << false
                                                              << QString(u'e') + QString(300, QChar(0x0301)) + "x"
                                                              << "1" << 1 << 0 << "IMG_0001.jpg";
    QTest::newRow("slash in custom name") << "{Custom name}" << img << false << "a/b" << "1" << 1 << 0 << "a-b.jpg";
    // The slashes become dashes first, giving "..-..-etc"; dropping the leading dots then leaves
    // "-..-etc". The dots further in are kept.
    QTest::newRow("climbing out") << "{Custom name}" << img << false << "../../etc" << "1" << 1 << 0
                                  << "-..-etc.jpg";
    // Separators typed into the template are replaced like those in values, the backslash as well
    // as the slash.
    QTest::newRow("typed slash") << "a\\b/c" << img << false << "" << "1" << 1 << 0 << "a-b-c.jpg";
    // Newline, tab and bell are removed without a replacement, unlike slashes, which turn into
    // dashes.
    QTest::newRow("control characters") << "{Custom name}" << img << false << QString("a\nb\tc\u0007")
                                        << "1" << 1 << 0 << "abc.jpg";
    // U+202E makes the text after it display from right to left, so "gpj.exe" would look like
    // "exe.jpg". With the mark gone, the letters show in their stored order.
    QTest::newRow("direction override") << "{Custom name}" << img << false << QString("photo\u202Egpj.exe") << "1"
                                        << 1 << 0 << "photogpj.exe.jpg";
    QTest::newRow("right to left and combining") << "{Custom name}" << img << false
                                                 << QString("\u05E9\u05DC\u05D5\u05DD e\u0301") << "1" << 1 << 0
                                                 << QString("\u05E9\u05DC\u05D5\u05DD e\u0301.jpg");
    // Photos without an extension keep every dot and get no lone dot.
    QTest::newRow("no extension") << "{Custom name}" << "v1.2 final" << false << "Untitled" << "1" << 1 << 0
                                  << "Untitled";
    QTest::newRow("no extension, own name") << "" << "v1.2 final" << false << "" << "1" << 1 << 0 << "v1.2 final";
    // The part after the last dot, "2 final", does not count as an extension. It is neither struck
    // from the name nor added again.
    QTest::newRow("no extension, dotted name") << "{Filename}" << "v1.2 final" << false << "" << "1" << 1 << 0
                                               << "v1.2 final";
    // Texts that are no tokens are literal text.
    QTest::newRow("unknown token") << "{Foo}" << img << false << "" << "1" << 1 << 0 << "{Foo}.jpg";
    // Tokens are matched by case and by each character; one changed letter or an extra blank makes
    // the whole text literal, braces included.
    QTest::newRow("wrong case") << "{date}" << img << false << "" << "1" << 1 << 0 << "{date}.jpg";
    QTest::newRow("unbalanced") << "{Custom name" << img << false << "" << "1" << 1 << 0 << "{Custom name.jpg";
    QTest::newRow("trailing blank in braces") << "{Filename }" << img << false << "" << "1" << 1 << 0
                                              << "{Filename }.jpg";
}

void TestRenameNames::names()
{
    QFETCH(QString, templateText);
    QFETCH(QString, photoPath);
    QFETCH(bool, exif);
    QFETCH(QString, custom);
    QFETCH(QString, sequence);
    QFETCH(int, total);
    QFETCH(int, options);
    QFETCH(QString, expected);
    Builder::Context context;
    // The record belongs to m_records and so outlives the context, which holds just the pointer.
    context.record = photo(photoPath, exif);
    context.customName = custom;
    context.sequence = sequence;
    context.total = total;
    context.now = Now;
    QCOMPARE(Builder::buildName(templateOf(templateText), optionsOf(options), context), expected);
}

void TestRenameNames::tokensAndTables()
{
    // The counts tie the tables to this test: whoever adds or removes a token must change them
    // here, and the number of distinct tokens below as well.
    QCOMPARE(int(std::size(RenamePresetTokens)), 6);
    QCOMPARE(int(std::size(RenameImageNameTokens)), 2);
    QCOMPARE(int(std::size(RenameSequenceTokens)), 15);
    QCOMPARE(int(std::size(RenameDateTokens)), 11);
    QCOMPARE(int(std::size(RenameMetadataTokens)), 11);
    QSet<QString> distinct;
    // Generic, because the tables are arrays of different lengths and so of different types. A
    // failing QVERIFY2 leaves only the lambda; the remaining tables are still collected, though
    // the test is marked as failed.
    const auto collect = [&distinct](const auto &table) {
        for (const char *token : table) {
            QVERIFY2(Builder::isToken(QLatin1String(token)), token);
            distinct.insert(QLatin1String(token));
        }
    };
    collect(RenamePresetTokens);
    collect(RenameImageNameTokens);
    collect(RenameSequenceTokens);
    collect(RenameDateTokens);
    collect(RenameMetadataTokens);
    // The tables hold 6 + 2 + 15 + 11 + 11 = 45 entries, so one token text occurs twice among
    // them.
    QCOMPARE(distinct.size(), 44);
    for (const char *literal : {"{date}", "{Filename }", "Filename", "{}", "{", ""})
        QVERIFY2(!Builder::isToken(QLatin1String(literal)), literal);
    // A caption is the token without its braces, and captions keep the order of the table.
    QCOMPARE(Builder::captions(RenameSequenceTokens).at(2), QStringLiteral("Sequence # (001)"));
    QCOMPARE(Builder::presetCaptions().first(), QStringLiteral("Custom name"));

    // A photo whose file went away gives no file-based values; EXIF values need their X part.
    Builder::Context context;
    // This file is never created, and the context has no record. The tokens that read the file's
    // name or folder must then give an empty text, even those that also contain a date or a
    // sequence.
    context.filePath = m_dir.filePath(QStringLiteral("gone/deleted.jpg"));
    context.now = Now;
    for (const char *token : {"{Filename}", "{Filename - Sequence}", "{Date - Filename}", "{Foldername}"})
        QVERIFY2(Builder::tokenValue(QLatin1String(token), context).isEmpty(), token);
    // Only the Y field is filled, with the full size text, to show that {Dimensions} does not fall
    // back on it.
    CImageInfo record;
    record.setExifResolutionY(QStringLiteral("4000 x 3000"));
    context.record = &record;
    QVERIFY(Builder::tokenValue(QStringLiteral("{Dimensions}"), context).isEmpty());
    QVERIFY(Builder::tokenValue(QStringLiteral("{Nope}"), context).isEmpty());
}

void TestRenameNames::runs_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QStringList>("photoPaths");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("expected");

    const QStringList three{"run/a.jpg", "run/b.png", "run/c.jpg"};
    // The start text sets the width: "09" counts on to 10 and 11. The token itself adds no zeros,
    // so those in the result come from the start.
    QTest::newRow("sequence keeps them apart") << "{Custom name}{Sequence # (1)}" << three << "09"
                                               << QStringList{"Trip09.jpg", "Trip10.png", "Trip11.jpg"};
    QTest::newRow("padded start keeps its width") << "{Custom name}{Sequence # (1)}" << three << "007"
                                                  << QStringList{"Trip007.jpg", "Trip008.png", "Trip009.jpg"};
    // Names that differ only by extension would meet when exported to one format.
    QTest::newRow("no sequence: numbered copies") << "{Custom name}" << three << "1"
                                                  << QStringList{"Trip.jpg", "Trip (2).png", "Trip (3).jpg"};
    // Names are compared without regard to case, so "A" meets "a". The second keeps its own
    // spelling and gets the number.
    QTest::newRow("same file name, two folders") << "{Filename}" << QStringList{"one/a.jpg", "two/A.jpg"} << "1"
                                                 << QStringList{"a.jpg", "A (2).jpg"};
    // The first photo gets no number at all; counting then goes on as if from 0, with 1 and 2.
    QTest::newRow("empty start text") << "{Custom name}{Sequence # (1)}" << three << ""
                                      << QStringList{"Trip.jpg", "Trip1.png", "Trip2.jpg"};
}

void TestRenameNames::runs()
{
    QFETCH(QString, templateText);
    QFETCH(QStringList, photoPaths);
    QFETCH(QString, start);
    QFETCH(QStringList, expected);
    QList<const CImageInfo *> records;
    for (const QString &path : std::as_const(photoPaths))
        records << photo(path, false);
    // Describes the first photo of the run. The records are passed to buildNames separately, and
    // the sequence moves on from this start for each further photo.
    Builder::Context first;
    first.customName = QStringLiteral("Trip");
    first.sequence = start;
    first.total = int(records.size());
    QCOMPARE(Builder::buildNames(templateOf(templateText), Builder::Options(), first, records), expected);
}

// The EXIF values as the program's own reader takes them from a photo that exiv2 tagged.
void TestRenameNames::exifReadByThePhotoReader()
{
    // Without the tool there is no tagged photo to read, so the test is skipped rather than
    // failed.
    if (ExifFixtures::exiv2Program().isEmpty())
        QSKIP("exiv2 is not installed");
    const QString path = m_dir.filePath(QStringLiteral("tagged/camera.jpg"));
    QDir().mkpath(QFileInfo(path).path());
    ExifFixtures::writeTaggedJpeg(path);
    CExifReader reader;
    // The spy is connected before read() is called, so that the result cannot arrive unnoticed.
    // The wait below runs the event loop until the signal comes or 20 seconds have passed.
    QSignalSpy read(&reader, &CExifReader::exifRead);
    reader.read(1, path);
    QVERIFY(read.wait(20000));
    CImageInfo record;
    record.setFilePath(path);
    // The signal's second argument carries the values; applyTo copies them into the record, which
    // the builder reads like a record filled by hand.
    read.first().at(1).value<CExifReadResult>().applyTo(record);
    QVERIFY(record.getIsExifAvailable());

    Builder::Context context;
    context.record = &record;
    context.now = Now;
    // The reader's texts "400" and "50.0 mm" have the same form as those photo() sets by hand,
    // which ties the rows of names() to what a real photo yields.
    QCOMPARE(Builder::buildName(templateOf(QStringLiteral("{Model}_{ISO Speed Rating} {Focal Length}")),
                                Builder::Options(), context),
             QStringLiteral("Pelican_400 50.0 mm.jpg"));
}

void TestRenameNames::exportNames()
{
    // The extension is returned without its dot and in the case it was written in. In the next
    // checks the text after the dot is not taken for an extension, and the result is empty.
    QCOMPARE(CExportNaming::extensionOf(QStringLiteral("beach.JPG")), QStringLiteral("JPG"));
    QCOMPARE(CExportNaming::extensionOf(QStringLiteral("v1.2 final")), QString());
    QCOMPARE(CExportNaming::extensionOf(QStringLiteral("v1.2")), QString());
    QCOMPARE(CExportNaming::extensionOf(QStringLiteral(".hidden")), QString());
    // The new extension is passed with its dot. It is appended when the name has none and replaces
    // an existing one, as "beach.JPG" to "beach.png" shows.
    QCOMPARE(CExportNaming::withExtension(QStringLiteral("v1.2 final"), QStringLiteral(".jpg")),
             QStringLiteral("v1.2 final.jpg"));
    QCOMPARE(CExportNaming::withExtension(QStringLiteral("beach.JPG"), QStringLiteral(".png")),
             QStringLiteral("beach.png"));

    // A renamed photo whose name has no extension keeps its dots in the exported file's name.
    CImageInfo record;
    record.getRenameInfo()->setRenameApplied(true);
    record.getRenameInfo()->setRenamedFileName(QStringLiteral("v1.2 final"));
    QCOMPARE(CExportNaming::outputFileName(record, QStringLiteral("/p/raw"), QStringLiteral(".jpg")),
             QStringLiteral("v1.2 final.jpg"));
    // Only the extension gives way to the export format; the copy number in the name is kept.
    record.getRenameInfo()->setRenamedFileName(QStringLiteral("Trip (2).png"));
    QCOMPARE(CExportNaming::outputFileName(record, QStringLiteral("/p/a.png"), QStringLiteral(".jpg")),
             QStringLiteral("Trip (2).jpg"));

    // Far too long templates still give a name a file system takes, cut between whole characters.
    Builder::Context context;
    context.filePath = QStringLiteral("/p/a.jpg");
    context.customName = QString(10000, u'x');
    const QString longName = Builder::buildName(templateOf(QStringLiteral("{Custom name}")), Builder::Options(), context);
    // Sizes are counted in UTF-8 bytes, not characters, as many file systems limit a name to 255
    // bytes. The bound here leaves 8 of them free. The next check shows that the cut falls before
    // the extension.
    QVERIFY(longName.toUtf8().size() <= 255 - 8);
    QVERIFY(longName.endsWith(QLatin1String("xx.jpg")));
    context.customName = QString(5000, QChar(0x00E9)) + QString(5000, u'e');
    QVERIFY(Builder::buildName(templateOf(QStringLiteral("{Custom name}")), Builder::Options(), context).toUtf8().size() <= 255);
    // Casing is done before the cut: upper-case U+0250 takes three bytes where the typed letter took two.
    context.customName = QString(120, QChar(0x0250));
    // As typed, the 120 letters take 240 bytes and would fit; in upper case they take 360.
    // Measuring before casing would let the longer name through.
    const QString upper = Builder::buildName(templateOf(QStringLiteral("{Custom name}")), optionsOf(Upper), context);
    QVERIFY2(upper.toUtf8().size() <= 255 - 8, qPrintable(QString::number(upper.toUtf8().size())));
    QVERIFY(upper.startsWith(QChar(0x2C6F)) && upper.endsWith(QLatin1String(".JPG")));
    // Each pair is two UTF-16 units and three bytes. In 101 bytes 33 pairs fit, using 99. The two
    // bytes left could hold one more bare "e", which would make the size odd and fail the check
    // below.
    const QString accents = QStringLiteral("e\u0301").repeated(200);
    const QString cut = CExportNaming::shortened(accents, 101);
    QCOMPARE(cut.size() % 2, 0); // never a letter without its accent
    QVERIFY(cut.toUtf8().size() <= 101);
}

void TestRenameNames::renamedNameThatIsNoUsableNameFallsBack_data()
{
    QTest::addColumn<QString>("renamed");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("exported");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("/p/beach.png") << QStringLiteral("beach.jpg");
    QTest::newRow("control characters only") << QStringLiteral("\a\t") << QStringLiteral("/p/beach.png") << QStringLiteral("beach.jpg");
    // The text after the last slash is "..", which cannot name a file, so the source's name is
    // used with the export's extension.
    QTest::newRow("a path up and out") << QStringLiteral("../..") << QStringLiteral("/p/beach.png") << QStringLiteral("beach.jpg");
    QTest::newRow("a hidden name in a folder") << QStringLiteral("/x/.secret") << QStringLiteral("/p/beach.png")
                                               << QStringLiteral("beach.jpg");
    // With the mark dropped, ".jpg" is left, a name made of nothing but a dot and an extension.
    QTest::newRow("hidden once its direction mark is dropped") << QStringLiteral("\u202E.jpg") << QStringLiteral("/p/beach.png")
                                                               << QStringLiteral("beach.jpg");
    QTest::newRow("hidden behind a blank") << QStringLiteral(" .profile") << QStringLiteral("/p/beach.png")
                                           << QStringLiteral("beach.jpg");
    // The empty new name sends the export to the source's name, whose leading dot is then removed
    // as well.
    QTest::newRow("a hidden photo is exported visible") << QString() << QStringLiteral("/p/.IMG_1.png")
                                                        << QStringLiteral("IMG_1.jpg");
    // Neither the new name nor the source leaves anything to use, so the fixed name "photo" is the
    // last resort.
    QTest::newRow("a photo named only with dots") << QStringLiteral(".") << QStringLiteral("/p/...") << QStringLiteral("photo.jpg");
}

void TestRenameNames::renamedNameThatIsNoUsableNameFallsBack()
{
    QFETCH(QString, renamed);
    QFETCH(QString, source);
    QFETCH(QString, exported);
    CImageInfo record;
    // The rename counts as applied in each row, so a fallback can only come from the name itself
    // and not from a rename that is switched off.
    record.getRenameInfo()->setRenameApplied(true);
    record.getRenameInfo()->setRenamedFileName(renamed);
    const QString name = CExportNaming::outputFileName(record, source, QStringLiteral(".jpg"));
    QCOMPARE(name, exported);
    QVERIFY(!name.startsWith(u'.'));
}

void TestRenameNames::distinctNames()
{
    // Passed to each call by pointer and filled there; names stay distinct only among calls that
    // share it.
    CExportNaming::TakenNames taken;
    QStringList names;
    for (const char *name : {"x.jpg", "X.jpg", "x.png", "x (2).jpg", "v1.2 final", "v1.2 final"})
        names << CExportNaming::distinctFileName(QLatin1String(name), &taken);
    // The part before the extension decides, whatever its case: "x.png" finds x and x (2) taken
    // and becomes "x (3).png". "x (2).jpg" is taken too and gets a number of its own behind the
    // first. A name without an extension is numbered at its very end.
    QCOMPARE(names, (QStringList{"x.jpg", "X (2).jpg", "x (3).png", "x (2) (2).jpg", "v1.2 final",
                                 "v1.2 final (2)"}));
    // Thousands of equal names count on from where they stopped.
    for (int i = 0; i < 5000; ++i)
        names << CExportNaming::distinctFileName(QStringLiteral("same.jpg"), &taken);
    // The first of the 5000 keeps the plain name and the second gets (2), so the last one carries
    // (5000).
    QCOMPARE(names.constLast(), QStringLiteral("same (5000).jpg"));
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
}

// Provides main() with the Qt application object and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is declared in a source file instead of a header.
QTEST_MAIN(TestRenameNames)
#include "tst_rename_names.moc"
