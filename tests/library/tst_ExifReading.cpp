// Reading a photo's EXIF summary through exiv2 into its record: the summary parser, how a reading lands in the
// record, the real exiv2 on files made here, and the bounded, cancellable queue of runs.

#include "ExifFixtures.h"
#include "TestFixtures.h"
#include "library/core/CExifReader.h"
#include "library/core/CExiv2Tool.h"
#include "library/core/CPhotoFileFields.h"
#include "model/CImageInfo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <tuple>

using Fields = QMap<QString, QString>;

namespace {

// Every record field the reading touches, by name, so expectations can be written as tables.
Fields recordFields(const CImageInfoFields &r)
{
    // Numbers and flags become text so that one map type holds them all: width 64 is "64", a set
    // flag "true". A field that an expectation names must be listed here, or compareFields() fails
    // on it.
    return {
        {"FilePath", r.getFilePath()},
        {"FileName", r.getFileName()},
        {"ImageWidth", QString::number(r.getImageWidth())},
        {"ImageHeight", QString::number(r.getImageHeight())},
        {"IsExifAvailable", r.getIsExifAvailable() ? "true" : "false"},
        {"CameraModel", r.getCameraModel()},
        {"DateTimeOriginal", r.getDateTimeOriginal()},
        {"ImageDescription", r.getImageDescription()},
        {"ExposureMode", r.getExposureMode()},
        {"ExposureProgram", r.getExposureProgram()},
        {"ExposureTime", r.getExposureTime()},
        {"Flash", r.getFlash()},
        {"FNumber", r.getFNumber()},
        {"FocalLength", r.getFocalLength()},
        {"IsoSpeed", r.getIsoSpeed()},
        {"Copyright", r.getCopyright()},
        {"DateTime", r.getDateTime()},
        {"Make", r.getMake()},
        {"MeteringMode", r.getMeteringMode()},
        {"ExifResolutionX", r.getExifResolutionX()},
        {"ExifResolutionY", r.getExifResolutionY()},
        {"SerialNumber", r.getSerialNumber()},
        {"Artist", r.getArtist()},
        {"Lens", r.getLens()},
        {"Rating", r.getRating()},
        {"Label", r.getLabel()},
    };
}

// Where both maps have a key, the value from the second one wins, so a row can start from shared
// expectations and replace or add a few.
Fields merged(Fields base, const Fields &more)
{
    base.insert(more);
    return base;
}

// Only the fields named in the expectation are compared; a row that lists three says nothing about
// the others. A failed check returns from this helper, not from the test function that called it.
void compareFields(const CImageInfoFields &record, const Fields &expected)
{
    const Fields actual = recordFields(record);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Without this check a misspelt field name would read as an empty string and pass wherever
        // an empty value is expected.
        QVERIFY2(actual.contains(it.key()), qPrintable(it.key()));
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(QString("%1: got \"%2\", expected \"%3\"").arg(it.key(), actual.value(it.key()), it.value())));
    }
}

// What exiv2 0.27 prints for a tagged photo, plus lines no summary parser should trip over.
const QString Exiv2Summary = QStringLiteral(
    "File name       : /photos/a.jpg\n"
    "File size       : 708 Bytes\n"
    "MIME type       : image/jpeg\n"
    "Image size      : 64 x 48\n"
    "Thumbnail       : None\n"
    "Camera make     : Pelican\n"
    "Camera model    : Heron 5\r\n"
    "Image timestamp : 2021:03:04 05:06:07\n"
    "File number     : 100-0042\n"
    "Exposure time   : 1/250 s\n"
    "Aperture        : F2.8\n"
    "Exposure bias   : -1/3 EV\n"
    "Flash           : Fired\n"
    "Flash bias      : 0.7 EV\n"
    "Focal length    : 50.0 mm\n"
    "Subject distance: \n"
    "ISO speed       : 400\n"
    "Exposure mode   : Auto\n"
    "Metering mode   : Multi-segment\n"
    "a line without a separator\n"
    ": a value without a label\n"
    "Copyright       : Jo: Doe\n"
    "Exif comment    : Dusk: the harbour\n"
    "Camera make     : a later line of a long comment\n");

// Older exiv2 releases print the pixel dimensions and call the counter "Image number".
const QString OlderSummary = QStringLiteral(
    "Camera make     : Heron\n"
    "Image number    : 7\n"
    "Exif Resolution : 640 x 480\n");

// A stand-in for exiv2: a shell script whose body decides what the run does.
void writeFakeExiv2(const QString &folder, const QString &body)
{
    // Truncating matters because the same path is written again by later cases and must not keep
    // the tail of a longer script.
    QFile script(QDir(folder).filePath("exiv2"));
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    script.close();
    // Without the execute permission the lookup would pass the script over and fall back to
    // another exiv2 on the PATH.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ReadOwner));
}

// "summaries MAKE -- FILE...": prints a summary line for each file the way exiv2 does, prefixed by the file's
// path when it got several.
const QString FakeSummaries = QStringLiteral(
    "summaries() {\n"
    "  make=$1; shift; shift\n"
    "  for f; do\n"
    "    if [ $# -gt 1 ]; then p=\"$f  \"; else p=''; fi\n"
    "    printf '%sCamera make     : %s\\n' \"$p\" \"$make\"\n"
    "  done\n"
    "}\n");

} // namespace

// Tests the EXIF reading from text parsing up to whole queues. Some cases run the installed exiv2,
// others put a shell script of that name first on the PATH to get runs that are slow, silent or
// broken. The photos are made once in initTestCase() and shared by all cases, so a case that
// destroys a photo works on a copy. init() and cleanup() surround each data row and keep
// environment changes from reaching the next one.
class ExifReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void summaryFillsRecord_data();
    void summaryFillsRecord();
    void commentCharsetIsTakenOffOnce_data();
    void commentCharsetIsTakenOffOnce();
    void sharedRunOutputSplitsByPath();
    void readingLandsInRecord_data();
    void readingLandsInRecord();

    void realExiv2FillsRecord_data();
    void realExiv2FillsRecord();
    void realExiv2ReasonIsKept();
    void programFolderComesFirst();
    void missingToolIsReported();
    void troubledRunsEndCleanly_data();
    void troubledRunsEndCleanly();
    void troubledSharedRunRetriesAlone_data();
    void troubledSharedRunRetriesAlone();
    void queueNeverExceedsBound();
    void cancelledRequestsDeliverNothing_data();
    void cancelledRequestsDeliverNothing();
    void photoGoneBeforeItsTurn();

private:
    // Reads the photos through the reader and returns the results by request id (its index in the list).
    QHash<quint64, CExifReadResult> readAll(CExifReader &reader, const QStringList &paths);
    // The script stays in force until cleanup() puts the PATH back.
    void useFakeExiv2(const QString &body);
    // Distinct copies of the photo without EXIF, so that a run gets several files.
    QStringList copies(const QString &name, int count);

    // Holds the photos, the scripts and the folders the cases make, and is deleted with the test
    // object.
    QTemporaryDir m_dir;
    // The PATH before any case changed it: the base for useFakeExiv2() and the value cleanup()
    // restores.
    QByteArray m_originalPath;
    // The photo whose EXIF values the expectations of the real exiv2 cases spell out.
    QString m_tagged;
    QString m_plain;
    QString m_hostile;
    // Plain text under a .jpg name, so that only its content can give it away.
    QString m_notAPicture;
};

// When a check fails here, Qt Test runs none of the cases, so they can rely on these files and on
// an installed exiv2.
void ExifReadingTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!ExifFixtures::exiv2Program().isEmpty(), "exiv2 must be installed (scripts/install-deps.sh)");
    m_originalPath = qgetenv("PATH");

    m_plain = m_dir.filePath("plain.jpg");
    TestFixtures::writeImage(TestFixtures::markerImage(64, 48), m_plain);
    m_tagged = m_dir.filePath("tagged.jpg");
    ExifFixtures::writeTaggedJpeg(m_tagged);
    // Spaces, both quote characters and a leading dash that reads as exiv2's "print all" option.
    m_hostile = m_dir.filePath("-pa \"quoted\" 'single' name.jpg");
    // A byte copy of the tagged photo, so the same EXIF expectations hold and only the name
    // differs.
    QVERIFY(QFile::copy(m_tagged, m_hostile));
    m_notAPicture = m_dir.filePath("notes.jpg");
    QFile notes(m_notAPicture);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture\n");
}

void ExifReadingTest::init()
{
    // exiv2 translates its summary labels; the reader must get the English ones all the same.
    qputenv("LANGUAGE", "de");
    qputenv("LC_ALL", "C.UTF-8");
}

// Runs after failed rows too. Otherwise a script or an emptied PATH left by one row would decide
// the outcome of the next.
void ExifReadingTest::cleanup()
{
    qputenv("PATH", m_originalPath);
    qunsetenv("LANGUAGE");
    qunsetenv("LC_ALL");
}

// For {a, b} the request ids are 0 and 1, and the results are found under those keys. After a
// failure the hash is empty, so value(0) in a caller gives a default result.
QHash<quint64, CExifReadResult> ExifReadingTest::readAll(CExifReader &reader, const QStringList &paths)
{
    // The spy must exist before the first request, or an early signal would be missed.
    QSignalSpy spy(&reader, &CExifReader::exifRead);
    for (int i = 0; i < paths.size(); ++i)
        reader.read(i, paths.at(i));
    // Results are delivered from the event loop, never from inside read().
    [&] { QCOMPARE(spy.count(), 0); }();
    // The checks sit in lambdas because the macros leave with a plain return, which a function
    // returning a hash cannot compile. A failure therefore ends only the lambda, and the test
    // below stops the function. The wait turns the event loop for up to 20 seconds.
    [&] { QTRY_COMPARE_WITH_TIMEOUT(spy.count(), paths.size(), 20000); }();
    if (QTest::currentTestFailed())
        return {};
    QHash<quint64, CExifReadResult> results;
    // The signal carries the request id first and the result second. An id delivered twice would
    // overwrite its entry, which a caller notices by comparing the hash's size with the number of
    // photos.
    for (const QList<QVariant> &arguments : spy)
        results.insert(arguments.at(0).toULongLong(), arguments.at(1).value<CExifReadResult>());
    return results;
}

void ExifReadingTest::useFakeExiv2(const QString &body)
{
    const QString folder = m_dir.filePath("fake-bin");
    QDir().mkpath(folder);
    writeFakeExiv2(folder, body);
    // The old PATH stays behind the script's folder, because the scripts themselves need programs
    // such as sleep, ls and wc. Starting from the saved value keeps repeated calls from piling up
    // folders.
    qputenv("PATH", QFile::encodeName(folder) + ":" + m_originalPath);
}

QStringList ExifReadingTest::copies(const QString &name, int count)
{
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        paths << QDir(folder).filePath(QString("photo %1.jpg").arg(i));
        // QFile::copy() does not overwrite, and each data row of a case asks for the same folder
        // again, so the copy from the row before has to go first.
        QFile::remove(paths.last());
        QFile::copy(m_plain, paths.last());
    }
    return paths;
}

// Each row checks a single field, so a failure names the field in its row name and does not hide
// the others.
void ExifReadingTest::summaryFillsRecord_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("tags");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QList<QPair<QString, QString>> rows = {
        {"Make", "Pelican"}, // the first line of a label wins over a later line of a long comment
        {"CameraModel", "Heron 5"},
        {"DateTimeOriginal", "2021:03:04 05:06:07"}, // split at the first colon only
        {"DateTime", "2021:03:04 05:06:07"},
        {"ExposureTime", "1/250 s"},
        {"FNumber", "F2.8"}, // from the aperture line, not from the flash bias
        {"ExposureProgram", "-1/3 EV"},
        {"Flash", "Fired"},
        {"FocalLength", "50.0 mm"},
        {"IsoSpeed", "400"},
        {"ExposureMode", "Auto"},
        {"MeteringMode", "Multi-segment"},
        {"Copyright", "Jo: Doe"},
        {"ImageDescription", "Dusk: the harbour"},
        {"SerialNumber", "100-0042"},
        {"ExifResolutionX", ""},
        {"ExifResolutionY", ""},
    };
    for (const auto &row : rows)
        QTest::addRow("0.27 %s", qPrintable(row.first)) << Exiv2Summary << QString() << row.first << row.second;
    // The counter goes into the serial number under either label, "File number" or "Image number",
    // when nothing better is known.
    QTest::newRow("older SerialNumber") << OlderSummary << QString() << "SerialNumber" << "7";
    // The value "640 x 480" is cut at the x and the blanks around it stay, so the expected halves
    // are "640 " and " 480".
    QTest::newRow("older ExifResolutionX") << OlderSummary << QString() << "ExifResolutionX" << "640 ";
    QTest::newRow("older ExifResolutionY") << OlderSummary << QString() << "ExifResolutionY" << " 480";
    QTest::newRow("older FNumber") << OlderSummary << QString() << "FNumber" << "";
    // Without any output the field must be empty, not missing or filled with leftovers.
    QTest::newRow("empty output") << QString() << QString() << "Make" << "";

    // What the summary of exiv2 0.27 leaves out comes from the tag listing ("-Pkt"); a value over several
    // lines stays whole, and XMP stands in where the EXIF tag is missing.
    const QString listing = QStringLiteral(
        "Exif.Photo.PixelXDimension                    6000\n"
        "Exif.Photo.PixelYDimension                    4000\n"
        "Exif.Image.Artist                             Ann\n"
        "second line\n"
        "Exif.Photo.LensModel                          Pelican 50mm F1.8\n"
        "Exif.Photo.BodySerialNumber                   SN-4711\n"
        "Exif.Photo.UserComment                        charset=Ascii Dusk: the harbour\n"
        "at night\n"
        "Xmp.xmp.Rating                                3\n"
        "Xmp.xmp.Label                                 Red\n");
    // The pixel sizes take the same form as those cut from the older summary line, blank included.
    // The comment from the listing replaces the summary's shorter one and loses its charset
    // prefix. The make is absent from the listing, so its row shows that adding tags leaves the
    // summary's own values alone.
    const QList<QPair<QString, QString>> tagRows = {
        {"ExifResolutionX", "6000 "},
        {"ExifResolutionY", " 4000"},
        {"Artist", "Ann\nsecond line"},
        {"Lens", "Pelican 50mm F1.8"},
        {"SerialNumber", "SN-4711"}, // the body's serial number over the image counter
        {"ImageDescription", "Dusk: the harbour\nat night"},
        {"Rating", "3"},
        {"Label", "Red"},
        {"Make", "Pelican"},
    };
    for (const auto &row : tagRows)
        QTest::addRow("tags %s", qPrintable(row.first)) << Exiv2Summary << listing << row.first << row.second;
}

// exiv2 can print a user comment with the name of its character set in front. The rows separate
// that prefix, which goes, from words the user wrote, which stay.
void ExifReadingTest::commentCharsetIsTakenOffOnce_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << "charset=Ascii Harbour" << "Harbour";
    QTest::newRow("unicode") << "charset=Unicode Grüße" << "Grüße";
    QTest::newRow("undefined") << "charset=Undefined x" << "x";
    QTest::newRow("quoted") << "charset=\"Unicode\" y" << "y";
    // Only the leading prefix is taken off; the second one belongs to the comment's text.
    QTest::newRow("only once") << "charset=Ascii charset=Unicode z" << "charset=Unicode z";
    // An unknown name after "charset=" marks the words as the user's own, so nothing is removed.
    QTest::newRow("not exiv2's") << "charset=Klingon z" << "charset=Klingon z";
    QTest::newRow("no charset") << "Harbour at dawn" << "Harbour at dawn";
}

void ExifReadingTest::commentCharsetIsTakenOffOnce()
{
    QFETCH(QString, shown);
    QFETCH(QString, text);
    QCOMPARE(CExifSummary::withoutCharset(shown), text);
}

void ExifReadingTest::summaryFillsRecord()
{
    QFETCH(QString, summary);
    QFETCH(QString, tags);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    CImageInfo record;
    CExifSummary read(summary);
    // The tags have to be added before the record is filled. An empty listing is the case of the
    // summary standing alone.
    read.addTags(tags);
    read.fillExifFields(record);
    compareFields(record, {{field, expected}});
}

void ExifReadingTest::sharedRunOutputSplitsByPath()
{
    // One path begins another; one printed only its file lines; one printed nothing at all.
    const QByteArray output = "/p/a                 File name       : /p/a\n"
                              "/p/a                 Camera make     : Short\n"
                              "/p/a b.jpg           File name       : /p/a b.jpg\n"
                              "/p/a b.jpg           Camera make     : Long: name\n"
                              "\n"
                              "/p/-pa \"q\" 's'.jpg   Camera make     : Dashed\n"
                              "/p/plain.jpg         File name       : /p/plain.jpg\n"
                              "/p/plain.jpg         Image size      : 8 x 8\n"
                              "/elsewhere.jpg       Camera make     : Stray\n"
                              "a line of nobody's\n";
    // "/p/a b.jpg" also begins with "/p/a", so matching the shorter path first would hand its
    // lines to the wrong photo. Paths may hold blanks, quotes and dashes, so a line cannot simply
    // be cut at its first blank.
    const QHash<QString, CExifSummary> summaries = CExifSummary::perFile(
        output, {"/p/a", "/p/a b.jpg", "/p/-pa \"q\" 's'.jpg", "/p/plain.jpg", "/p/silent.jpg"});

    // Four of the five paths asked for printed something. The line for /elsewhere.jpg makes no
    // entry, because that path was not asked for.
    QCOMPARE(summaries.size(), 4);
    QCOMPARE(summaries.value("/p/a").value("Camera make"), QString("Short"));
    QCOMPARE(summaries.value("/p/a b.jpg").value("Camera make"), QString("Long: name"));
    QCOMPARE(summaries.value("/p/-pa \"q\" 's'.jpg").value("Camera make"), QString("Dashed"));
    QVERIFY(summaries.value("/p/a").hasExif());
    // A file name and an image size alone do not count as EXIF. The photo still has an entry,
    // which tells a photo without EXIF from one whose run said nothing about it.
    QVERIFY(!summaries.value("/p/plain.jpg").hasExif());
    QVERIFY(!summaries.contains("/p/silent.jpg"));
}

// Sets what a result does to a record that already holds values. Two kinds of result write to it,
// and the three kinds of failure leave it as it was.
void ExifReadingTest::readingLandsInRecord_data()
{
    QTest::addColumn<CExifReadResult>("result");
    QTest::addColumn<Fields>("expected");

    const QString path = "/photos/a.jpg";
    QTest::newRow("read") << CExifReadResult::read(path, CExifSummary(Exiv2Summary))
                          << Fields{{"IsExifAvailable", "true"}, {"Make", "Pelican"}, {"Flash", "Fired"}};
    // Nothing of a previous reading may survive on a photo that now has no EXIF.
    QTest::newRow("no exif") << CExifReadResult::noExif(path)
                             << Fields{{"IsExifAvailable", "false"}, {"Make", ""}, {"Flash", ""}};
    // Knowing nothing new, a failed reading keeps what the record had.
    const Fields unchanged{{"IsExifAvailable", "true"}, {"Make", "Stale"}, {"Flash", "No flash"}};
    QTest::newRow("file missing") << CExifReadResult::fileMissing(path) << unchanged;
    QTest::newRow("tool missing") << CExifReadResult::toolMissing(path) << unchanged;
    QTest::newRow("failed") << CExifReadResult::failed(path, "broken") << unchanged;
}

void ExifReadingTest::readingLandsInRecord()
{
    QFETCH(CExifReadResult, result);
    QFETCH(Fields, expected);

    // The record starts with values from an earlier reading, so a row can tell a field that was
    // cleared or overwritten from one that was left alone.
    CImageInfo record;
    record.setIsExifAvailable(true);
    record.setMake("Stale");
    record.setFlash("No flash");
    record.setDateTime("Stale too");
    result.applyTo(record);
    compareFields(record, expected);
    // A successful reading alone has no message; a photo without EXIF gets one too, although that
    // is no failure.
    QCOMPARE(result.message().isEmpty(), result.status() == CExifReadResult::Read);
}

// The paths are already set when this runs, since Qt Test calls initTestCase() before it asks for
// any rows.
void ExifReadingTest::realExiv2FillsRecord_data()
{
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("photo");
    QTest::addColumn<int>("status");
    QTest::addColumn<Fields>("expected");

    // The values exiv2 is expected to give for the tagged photo. The size comes from the file and
    // not from the reading; the empty description shows that no comment is invented for a photo
    // without one.
    const Fields tagged{{"IsExifAvailable", "true"},
                        {"ImageWidth", "64"},
                        {"ImageHeight", "48"},
                        {"Make", "Pelican"},
                        {"CameraModel", "Heron 5"},
                        {"DateTimeOriginal", "2021:03:04 05:06:07"},
                        {"DateTime", "2021:03:04 05:06:07"},
                        {"FNumber", "F2.8"},
                        {"ExposureTime", "1/250 s"},
                        {"FocalLength", "50.0 mm"},
                        {"IsoSpeed", "400"},
                        {"Flash", "Fired"},
                        {"Copyright", "Jo: Doe"},
                        {"ImageDescription", ""}};
    // Each tuple holds a row name, the path as it is passed to the reader, the status and the
    // expected fields. The failing rows also pin what stays known about such a file: a missing one
    // keeps its name but has width 0.
    const QList<std::tuple<QString, QString, int, Fields>> rows = {
        {"tagged", m_tagged, CExifReadResult::Read,
         merged(tagged, {{"FileName", "tagged.jpg"}, {"FilePath", m_tagged}})},
        {"hostile name", m_hostile, CExifReadResult::Read,
         merged(tagged, {{"FileName", QFileInfo(m_hostile).fileName()}})},
        // Relative to the current folder, the name itself starts with the dash.
        {"hostile relative name", QFileInfo(m_hostile).fileName(), CExifReadResult::Read,
         merged(tagged, {{"FileName", QFileInfo(m_hostile).fileName()}})},
        // No EXIF: still named and sized from the file itself.
        {"no exif", m_plain, CExifReadResult::NoExif,
         {{"IsExifAvailable", "false"}, {"FileName", "plain.jpg"}, {"ImageWidth", "64"}, {"ImageHeight", "48"},
          {"Make", ""}}},
        {"not a picture", m_notAPicture, CExifReadResult::Failed,
         {{"IsExifAvailable", "false"}, {"ImageWidth", "0"}, {"Make", ""}}},
        {"missing", m_dir.filePath("gone.jpg"), CExifReadResult::FileMissing,
         {{"IsExifAvailable", "false"}, {"FileName", "gone.jpg"}, {"ImageWidth", "0"}}},
    };
    // Each photo read in a run of its own, and in one run together with all the others.
    for (const bool shared : {false, true}) {
        // The six rows run twice, under names such as "alone tagged" and "shared tagged".
        for (const auto &[name, photo, status, expected] : rows)
            QTest::addRow("%s %s", shared ? "shared" : "alone", qPrintable(name)) << shared << photo << status << expected;
    }
}

void ExifReadingTest::realExiv2FillsRecord()
{
    QFETCH(bool, shared);
    QFETCH(QString, photo);
    QFETCH(int, status);
    QFETCH(Fields, expected);

    // The row with the relative name is found only from this folder; the other rows use absolute
    // paths.
    QVERIFY(QDir::setCurrent(m_dir.path()));
    CImageInfo record;
    // Name, path and size come from the file here, before any reading. The result is applied on
    // top later, which is why a photo without EXIF or a missing one still has its name.
    CPhotoFileFields::fill(photo, record);
    CExifReader reader(1);
    QStringList photos{photo};
    // The neighbours include a text file and a missing one, so a good photo must come through a
    // run that exiv2 ends with an error. A row's own photo can appear twice in the list; the two
    // requests differ by their id.
    if (shared)
        photos << m_tagged << m_hostile << m_plain << m_notAPicture << m_dir.filePath("gone.jpg");
    // The row's photo was added first, so its request id is 0.
    const CExifReadResult result = readAll(reader, photos).value(0);
    QCOMPARE(int(result.status()), status);
    // The path comes back exactly as it was given, so a relative one stays relative.
    QCOMPARE(result.photoPath(), photo);
    result.applyTo(record);
    compareFields(record, expected);
}

void ExifReadingTest::realExiv2ReasonIsKept()
{
    // exiv2 names the file on one line and gives its reason on the next: the message keeps both.
    QProcess exiv2;
    // The expected reason is taken from the installed exiv2 itself, so the check does not depend
    // on the wording of one release. The "--" ends the options, so what follows is read as a file
    // name.
    exiv2.start(QStringLiteral("exiv2"), {QStringLiteral("-q"), QStringLiteral("-pa"), QStringLiteral("--"), m_notAPicture});
    QVERIFY(exiv2.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(exiv2.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The case rests on the reason having a line of its own; with a single line it would prove
    // nothing about joining them.
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('|'))));
    const QString reason = lines.last().trimmed();

    // The folder carries a photo's suffix, so it has to be recognised by what it is and not by its
    // name.
    const QString folder = m_dir.filePath(QStringLiteral("DCIM.jpg"));
    QVERIFY(QDir().mkpath(folder));
    CExifReader reader(1);
    const QHash<quint64, CExifReadResult> results = readAll(reader, {m_notAPicture, folder});
    QCOMPARE(results.value(0).status(), CExifReadResult::Failed);
    QVERIFY2(results.value(0).message().contains(reason), qPrintable(results.value(0).message()));
    // A folder is said to be one, not a photo that went missing.
    QCOMPARE(results.value(1).status(), CExifReadResult::Failed);
    QVERIFY2(results.value(1).message().contains(QStringLiteral("is a folder")), qPrintable(results.value(1).message()));
}

void ExifReadingTest::programFolderComesFirst()
{
    const QString programFolder = m_dir.filePath("program");
    QDir().mkpath(programFolder);
    // With nothing in the program's folder, the lookup falls back to the exiv2 found on the PATH.
    QCOMPARE(CExiv2Tool::findProgram(programFolder), ExifFixtures::exiv2Program());

    // A copy that cannot be run is passed over.
    QFile notExecutable(QDir(programFolder).filePath("exiv2"));
    // Opening creates an empty file without execute permission.
    QVERIFY(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    QCOMPARE(CExiv2Tool::findProgram(programFolder), ExifFixtures::exiv2Program());

    // Writes the same path again, now with execute permission, so the only thing that changed is
    // whether the file can be run.
    writeFakeExiv2(programFolder, "exit 0");
    QCOMPARE(CExiv2Tool::findProgram(programFolder), QDir(programFolder).filePath("exiv2"));
}

void ExifReadingTest::missingToolIsReported()
{
    const QString emptyFolder = m_dir.filePath("empty-bin");
    QDir().mkpath(emptyFolder);
    // The PATH is replaced and not extended, so the installed exiv2 is out of reach as well. The
    // check below makes sure of that before the reader is tried.
    qputenv("PATH", QFile::encodeName(emptyFolder));
    QVERIFY(CExiv2Tool::program().isEmpty());

    CExifReader reader;
    // Each request still gets its answer; without one, readAll() would fail after its wait.
    const QHash<quint64, CExifReadResult> results = readAll(reader, {m_tagged, m_plain});
    for (const CExifReadResult &result : results) {
        QCOMPARE(result.status(), CExifReadResult::ToolMissing);
        QVERIFY2(result.message().contains("exiv2"), qPrintable(result.message()));
    }
    // A run that could not start must not stay counted, or it would take a place in the queue for
    // good.
    QCOMPARE(reader.runningCount(), 0);
}

void ExifReadingTest::troubledRunsEndCleanly_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("messagePart");

    // The script prints a warning, separators without labels, an empty line and stray words around
    // one useful line. Only "Kite" should come of it, and the reading should still count as a
    // success.
    QTest::newRow("unexpected lines") << "printf 'Warning\\n:\\n\\n:::\\nCamera make : Kite\\nnonsense\\n'; exit 0"
                                      << int(CExifReadResult::Read) << "Kite" << "";
    QTest::newRow("error text") << "echo 'Failed to read image data' >&2; exit 1"
                                << int(CExifReadResult::Failed) << "" << "Failed to read image data";
    // The photo exists, so this exit code must not be taken for a missing file. With no error text
    // to show, the message gives the number.
    QTest::newRow("cannot open existing file") << "exit 255" << int(CExifReadResult::Failed) << "" << "255";
    // In a shell $$ is its own process id, so the run ends by a signal and has no exit code.
    QTest::newRow("crash") << "kill -9 $$" << int(CExifReadResult::Failed) << "" << "unexpectedly";
    // With exec the sleep takes the place of the shell, so stopping the run stops the sleep too.
    // As a child of the shell it could live on and hold the output open.
    QTest::newRow("hang") << "exec sleep 30" << int(CExifReadResult::Failed) << "" << "did not finish";
}

void ExifReadingTest::troubledRunsEndCleanly()
{
    QFETCH(QString, script);
    QFETCH(int, status);
    QFETCH(QString, make);
    QFETCH(QString, messagePart);

    useFakeExiv2(script);
    CExifReader reader;
    // Far shorter than the 30 seconds of the hanging script, so only the timeout can end that run
    // within the wait of readAll().
    reader.setTimeout(500);
    const CExifReadResult result = readAll(reader, {m_plain}).value(0);
    QCOMPARE(int(result.status()), status);
    // The failing rows expect an empty make here, so no summary may come with a failure.
    QCOMPARE(result.summary().value("Camera make"), make);
    // The successful row passes an empty part, which any message contains.
    QVERIFY2(result.message().contains(messagePart), qPrintable(result.message()));
    QCOMPARE(reader.runningCount(), 0);
}

void ExifReadingTest::troubledSharedRunRetriesAlone_data()
{
    QTest::addColumn<QString>("trouble");
    // The crash and hang rows first print complete lines with the make "Partial". If these were
    // kept, the photos would show that name and not "Fake".
    QTest::newRow("crash") << "summaries Partial \"$@\"; kill -9 $$";
    QTest::newRow("hang") << "summaries Partial \"$@\"; exec sleep 30";
    // An exit code of 0 without any output must not be taken for several photos without EXIF.
    QTest::newRow("silence") << "exit 0";
    QTest::newRow("error") << "echo 'Failed to read input data' >&2; exit 1";
}

// The script knows a shared run by its argument count: "--" and one file make two arguments, "--"
// and two files make three. A good result for every photo is therefore possible only if the reader
// asks again for each one alone.
void ExifReadingTest::troubledSharedRunRetriesAlone()
{
    QFETCH(QString, trouble);

    // Trouble whenever a run gets several files; each file read alone is fine. What a run printed before it
    // hung or crashed is not to be trusted.
    useFakeExiv2(FakeSummaries + QString("[ $# -gt 2 ] && { %1; }\nsummaries Fake \"$@\"").arg(trouble));
    CExifReader reader(1);
    reader.setTimeout(500);
    // Three photos under the default batch size, with one run allowed at a time.
    const QStringList photos = copies("shared", 3);
    const QHash<quint64, CExifReadResult> results = readAll(reader, photos);
    // Each photo has one result, so the retries neither lose a request nor answer it twice.
    QCOMPARE(results.size(), photos.size());
    for (const CExifReadResult &result : results)
        QCOMPARE(result.summary().value("Camera make"), QString("Fake"));
}

void ExifReadingTest::queueNeverExceedsBound()
{
    // Each run registers itself in a folder while it lives and notes how many runs were alive at its start.
    const QString state = m_dir.filePath("runs");
    // The script makes a folder named after its process id here and counts all such folders. Ids
    // of living processes differ, so the count is the number of runs alive at that moment. It
    // removes its folder after 0.3 seconds, which is long enough for runs to overlap.
    QDir().mkpath(state);
    useFakeExiv2(FakeSummaries + QString("d='%1'\nmkdir \"$d/run.$$\"\nls -d \"$d\"/run.* | wc -l >> \"$d/counts\"\n"
                         "sleep 0.3\nrmdir \"$d/run.$$\"\nsummaries Fake \"$@\"")
                     .arg(state));

    constexpr int Bound = 3;
    constexpr int Batch = 4;
    CExifReader reader(Bound);
    reader.setMaxBatch(Batch);
    QCOMPARE(reader.maxRunning(), Bound);
    int mostRunning = 0;
    // This samples the reader's own count at each delivery. The numbers the scripts write down are
    // a second view, taken from the processes and independent of the reader's bookkeeping.
    connect(&reader, &CExifReader::exifRead, this, [&] { mostRunning = qMax(mostRunning, reader.runningCount()); });
    const QStringList photos = copies("bound", 40);
    const QHash<quint64, CExifReadResult> results = readAll(reader, photos);

    QCOMPARE(results.size(), photos.size()); // every id exactly once
    for (const CExifReadResult &result : results)
        QCOMPARE(result.summary().value("Camera make"), QString("Fake"));
    QFile counts(QDir(state).filePath("counts"));
    QVERIFY(counts.open(QIODevice::ReadOnly));
    int mostAlive = 0;
    // 40 photos in batches of 4 need at least 10 batches, and two runs for each make 20. The check
    // below accepts 20 to 40 runs, so smaller batches pass but reading each photo by itself, at
    // 80, does not.
    int runs = 0;
    // Splitting leaves an empty piece after the last newline, which is skipped. Some versions of
    // wc put blanks before the number, hence the trimming.
    for (const QByteArray &line : counts.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        ++runs;
        mostAlive = qMax(mostAlive, line.trimmed().toInt());
    }
    // Photos share runs: far fewer programs start than photos are read, two for each run (the summary, then
    // the tags it leaves out).
    QVERIFY2(runs >= 2 * photos.size() / Batch && runs <= photos.size(), qPrintable(QString::number(runs)));
    QVERIFY2(mostAlive <= Bound, qPrintable(QString::number(mostAlive)));
    // Without this lower limit, a queue that ran everything one after another would pass the bound
    // unnoticed.
    QVERIFY2(mostAlive >= 2, "the runs should overlap");
    QVERIFY(mostRunning <= Bound);
}

// The expected ids are listed in ascending order because the test sorts what it got. An id appears
// as often as it should be delivered.
void ExifReadingTest::cancelledRequestsDeliverNothing_data()
{
    QTest::addColumn<QList<quint64>>("cancelled");
    QTest::addColumn<QList<quint64>>("delivered");

    // Ids 1 and 2 share the first run; 3, 2 again and 4 wait in the queue.
    QTest::newRow("one of a running run") << QList<quint64>{2} << QList<quint64>{1, 3, 4};
    // Cancelling id 2 also takes out its second request, which is still waiting, so only 3 and 4
    // are left.
    QTest::newRow("a whole running run") << QList<quint64>{1, 2} << QList<quint64>{3, 4};
    // Id 2 was asked for twice, with two different photos, and both answers are due.
    QTest::newRow("queued") << QList<quint64>{4} << QList<quint64>{1, 2, 2, 3};
    // Cancelling an id that was never requested must leave all five requests alone.
    QTest::newRow("unknown id") << QList<quint64>{9} << QList<quint64>{1, 2, 2, 3, 4};
}

void ExifReadingTest::cancelledRequestsDeliverNothing()
{
    QFETCH(QList<quint64>, cancelled);
    QFETCH(QList<quint64>, delivered);

    useFakeExiv2(FakeSummaries + "sleep 0.3\nsummaries Fake \"$@\"");
    const QStringList photos = copies("cancel", 5);
    CExifReader reader(1);
    // One run at a time with two photos each fixes which requests are running and which are queued
    // when the cancelling starts.
    reader.setMaxBatch(2);
    QSignalSpy spy(&reader, &CExifReader::exifRead);
    const QList<quint64> ids{1, 2, 3, 2, 4};
    for (int i = 0; i < ids.size(); ++i)
        reader.read(ids.at(i), photos.at(i));
    // Cancelling waits until the first run is under way; its sleep of 0.3 seconds leaves time to
    // cancel while it still runs.
    QTRY_COMPARE(reader.runningCount(), 1);
    for (const quint64 id : cancelled)
        reader.cancel(id);

    // Every result handed out, the cancelled ones included were they wrongly kept.
    QTRY_COMPARE_WITH_TIMEOUT(reader.runningCount() + reader.queuedCount() + reader.undeliveredCount(), 0, 60000);
    QList<quint64> got;
    for (const QList<QVariant> &arguments : spy) {
        got << arguments.at(0).toULongLong();
        // A photo that shared its run with a cancelled one must still come out with a proper
        // reading.
        QCOMPARE(arguments.at(1).value<CExifReadResult>().summary().value("Camera make"), QString("Fake"));
    }
    // Sorted because this case checks which ids arrive and how often, not their order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, delivered);
}

void ExifReadingTest::photoGoneBeforeItsTurn()
{
    // The sleep keeps the first photo's run busy while the second photo is deleted. The summary
    // line needs no path in front, since each run gets one file.
    useFakeExiv2("sleep 0.3; echo 'Camera make : Fake'");
    const QString doomed = m_dir.filePath("doomed.jpg");
    // A copy is deleted later, so the shared plain photo stays for the other cases.
    QVERIFY(QFile::copy(m_plain, doomed));

    CExifReader reader(1);
    // With batches of one the second photo cannot join the first run and has to wait for its turn.
    reader.setMaxBatch(1);
    QSignalSpy spy(&reader, &CExifReader::exifRead);
    reader.read(1, m_plain);
    reader.read(2, doomed);
    // The file is removed only once the first run has started, so it existed when it was requested
    // and is gone before it is read.
    QTRY_COMPARE(reader.runningCount(), 1);
    QVERIFY(QFile::remove(doomed));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 10000);
    // With one run at a time the second signal belongs to the second request, which the id check
    // confirms.
    const CExifReadResult gone = spy.at(1).at(1).value<CExifReadResult>();
    QCOMPARE(spy.at(1).at(0).toULongLong(), 2u);
    // The missing file has to be noticed, although the script would have printed a summary for any
    // path.
    QCOMPARE(gone.status(), CExifReadResult::FileMissing);
    QVERIFY(gone.message().contains("doomed.jpg"));
}

// The cases show no window, so a core application is enough to provide the event loop that
// delivers the results.
QTEST_GUILESS_MAIN(ExifReadingTest)
#include "tst_ExifReading.moc"
