/*
 * Makes photos with known metadata by running the exiv2 program, and reads metadata back through
 * that same program, so tests can compare results with a tool outside the code they check. The
 * writers create a picture with TestFixtures first and then let exiv2 change the file in place,
 * mostly through tagWithExiv2(). The tag readers go through readTagList(), which parses exiv2's
 * printed listing; readTags() and tagValues() reshape its result. The tables of expected values,
 * such as cameraTags() and repeatedIptc(), also feed the writers, so a changed table changes both
 * the file and what a test expects of it.
 */
#include "ExifFixtures.h"

#include "TestFixtures.h"
#include "library/core/CExifReader.h"
#include "widgets/CLinkLable.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTransform>
#include <QStandardPaths>
#include <QTest>

namespace ExifFixtures {

// PATH is searched at each call and nothing is cached, so a test that changes PATH, as
// Exiv2StandIn does, changes which program the functions here run.
QString exiv2Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiv2"));
}

// All modifications go into one run, and each travels as an argument of its own with no shell
// between, so blanks and quotes reach exiv2 as written. exiv2 applies them in order, which lets a
// "del" followed by "add" replace old values.
void tagWithExiv2(const QString &path, const QStringList &modifications)
{
    // Without this check a missing program would show up below as a bare -2, the status
    // QProcess::execute() gives when it cannot start anything.
    QVERIFY2(!exiv2Program().isEmpty(), "exiv2 must be installed (scripts/install-deps.sh)");
    QStringList arguments;
    for (const QString &modification : modifications)
        arguments << QStringLiteral("-M") + modification;
    // "--" ends the options, so a path that begins with a dash is still taken as a file.
    arguments << QStringLiteral("--") << path;
    // On failure the macro leaves this function alone; the caller goes on with its next statement.
    QCOMPARE(QProcess::execute(exiv2Program(), arguments), 0);
}

// The picture goes through a temporary file in the photo's own folder, so that folder must be
// writable and a file already there under the thumbnail's name is lost.
void insertThumbnailWithExiv2(const QString &path, const QImage &thumbnail)
{
    QVERIFY2(!exiv2Program().isEmpty(), "exiv2 must be installed (scripts/install-deps.sh)");
    // exiv2 takes the thumbnail from "<name>-thumb.jpg" beside the photo.
    const QFileInfo photo(path);
    // completeBaseName() drops the last suffix and keeps inner dots: "a.b.jpg" gives
    // "a.b-thumb.jpg".
    const QString thumbnailPath = photo.dir().filePath(photo.completeBaseName() + QStringLiteral("-thumb.jpg"));
    TestFixtures::writeImage(thumbnail, thumbnailPath);
    // The status is kept until the thumbnail file is gone: a failed QCOMPARE returns at once and
    // would leave that file beside the photo.
    const int status = QProcess::execute(exiv2Program(), {QStringLiteral("-it"), QStringLiteral("--"), path});
    QFile::remove(thumbnailPath);
    QCOMPARE(status, 0);
}

// Builds a whole JPEG with its thumbnail first and then writes back its front part, cut at a point
// found from the JPEG markers and not at a fixed size.
void writeCutJpegWithThumbnail(const QString &path)
{
    TestFixtures::writeImage(TestFixtures::quadrantImage(320, 240), path);
    insertThumbnailWithExiv2(path, TestFixtures::quadrantImage(160, 120));
    const QByteArray whole = TestFixtures::fileBytes(path);
    // FF DA starts a scan of picture data. The search runs from the end because the thumbnail, a
    // JPEG with a scan of its own, lies in the EXIF segment ahead of the main picture's scan.
    const qsizetype pictureScan = whole.lastIndexOf(QByteArray("\xFF\xDA", 2));
    // FF D9 ends a JPEG. The first one found must lie before the main scan, which shows that it
    // belongs to the thumbnail; with no thumbnail inserted, the first would be the picture's own
    // at the end of the file and the check would fail.
    QVERIFY(pictureScan > whole.indexOf(QByteArray("\xFF\xD9", 2)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Half way through the main scan: one that starts at 8000 in a file of 12000 bytes is cut at
    // 10000, so the headers and some of the picture data stay and the picture's end marker goes.
    const QByteArray cut = whole.left((pictureScan + whole.size()) / 2);
    QCOMPARE(file.write(cut), qint64(cut.size()));
}

namespace {
// Every tag exiv2 prints with the option, key and value, in the file's order.
QList<QPair<QString, QString>> readTagList(const QString &path, const QString &printOption)
{
    // An empty list stands for a file without tags, but also for a run that did not start or took
    // longer than 30 seconds.
    QList<QPair<QString, QString>> tags;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // exiv2 words its interpreted values ("-Pkt") in the user's language; the C locale keeps them
    // the same on every machine.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(exiv2Program(), {printOption, QStringLiteral("--"), path});
    if (!process.waitForFinished(30000))
        return tags;
    // The key is padded to a column of its own; a line that does not begin with a key continues a value.
    constexpr int ValueColumn = 46;
    // The line break at the end of the output makes one last empty piece here. It is added to the
    // last value as a line break and taken off again after the loop.
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        // A key has three parts: "Iptc.Application2.City" matches and "Exif.note" does not. The
        // third part may hold more dots or brackets, as nested XMP keys do.
        static const QRegularExpression keyPattern(QStringLiteral("^(Exif|Iptc|Xmp)\\.[^.\\s]+\\.\\S+$"));
        // A key of 25 characters has its value at column 46. A key of 50 overruns the padding, so
        // its value starts at 51, behind one blank.
        if (keyPattern.match(key).hasMatch())
            tags.append({key, line.mid(qMax(ValueColumn, int(key.size()) + 1))});
        else if (!tags.isEmpty())
            tags.last().second += QLatin1Char('\n') + line;
    }
    // The output's own final line break is no part of the last value.
    if (!tags.isEmpty() && tags.last().second.endsWith(QLatin1Char('\n')))
        tags.last().second.chop(1);
    return tags;
}
} // namespace

// For a repeated key the last value wins, since insert() replaces: keywords "a" and "b" give "b".
// Use tagValues() where the repeats count.
QMap<QString, QString> readTags(const QString &path, const QString &printOption)
{
    QMap<QString, QString> tags;
    for (const auto &[key, value] : readTagList(path, printOption))
        tags.insert(key, value);
    return tags;
}

// The key must match exactly, including case. The list is empty when the file lacks the key, while
// an empty value still takes its place as an empty string.
QStringList tagValues(const QString &path, const QString &key)
{
    QStringList values;
    for (const auto &[tagKey, value] : readTagList(path, QStringLiteral("-Pkv"))) {
        if (tagKey == key)
            values.append(value);
    }
    return values;
}

// The comment is a single argument, so blanks and line breaks in it need no quoting.
void commentWithExiv2(const QString &path, const QString &comment)
{
    QVERIFY2(!exiv2Program().isEmpty(), "exiv2 must be installed (scripts/install-deps.sh)");
    QCOMPARE(QProcess::execute(exiv2Program(), {QStringLiteral("-c"), comment, QStringLiteral("--"), path}), 0);
}

// Trimming removes the line break exiv2 prints, and with it any blanks at the comment's own ends.
// A run that fails to start or takes too long also gives an empty text.
QString commentOf(const QString &path)
{
    QProcess process;
    process.start(exiv2Program(), {QStringLiteral("-pc"), QStringLiteral("--"), path});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The order inside each list matters: tagRepeatedIptc() adds the values in it, and tagValues()
// returns them in the file's order, so the two lists can be compared directly.
QList<QPair<QString, QStringList>> repeatedIptc()
{
    return {
        {QStringLiteral("Iptc.Application2.Keywords"),
         {QStringLiteral("harbour"), QStringLiteral("  fishing boats  "), QStringLiteral("say \"hi\""),
          QStringLiteral("C:\\ships\\new"), QStringLiteral("two\nlines")}},
        {QStringLiteral("Iptc.Application2.Byline"), {QStringLiteral("Ann Artist"), QStringLiteral("Bo Second")}},
    };
}

// Each key is first deleted and then filled with "add", which puts another value beside the
// earlier ones where "set" would replace. The text C:\ships\new goes out as add
// Iptc.Application2.Keywords String "C:\\ships\\new".
void tagRepeatedIptc(const QString &path)
{
    QStringList modifications;
    for (const auto &[key, values] : repeatedIptc()) {
        modifications << QStringLiteral("del ") + key;
        // Quoted so the blanks at the ends stay; exiv2 reads a doubled backslash as one.
        for (const QString &value : values)
            modifications << QStringLiteral("add %1 String \"%2\"").arg(key, QString(value).replace(u'\\', QStringLiteral("\\\\")));
    }
    tagWithExiv2(path, modifications);
}

// The empty keyword sits in the middle on purpose for comparisons: code that drops empty values
// returns two keywords instead of three, and code that moves them changes the order.
QList<QPair<QString, QStringList>> emptyIptc()
{
    return {
        {QStringLiteral("Iptc.Application2.Caption"), {QString()}},
        {QStringLiteral("Iptc.Application2.City"), {QStringLiteral("Lyon")}},
        {QStringLiteral("Iptc.Application2.Keywords"), {QStringLiteral("harbour"), QString(), QStringLiteral("boats")}},
    };
}

// A command file holds one command per line, so a value with a line break would split its command.
// The values of emptyIptc() have no line breaks, quotes or backslashes and go in as they are, an
// empty one as String "".
void tagEmptyIptc(const QString &path)
{
    QByteArray commands;
    for (const auto &[key, values] : emptyIptc()) {
        commands += "del " + key.toLatin1() + '\n';
        for (const QString &value : values)
            commands += "add " + key.toLatin1() + " String \"" + value.toUtf8() + "\"\n";
    }
    // The whole photo name is kept, so "a.jpg" gets "a.jpg.cmd"; the file is removed after a
    // successful run.
    const QString commandFile = path + QStringLiteral(".cmd");
    QFile file(commandFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(commands);
    // Closed before exiv2 starts, since the commands may still sit in QFile's buffer until then.
    file.close();
    QCOMPARE(QProcess::execute(exiv2Program(), {QStringLiteral("-m"), commandFile, QStringLiteral("--"), path}), 0);
    QVERIFY(QFile::remove(commandFile));
}

// The picture is written first, as saving it afterwards would replace the file and its tags.
void writeTaggedJpeg(const QString &path)
{
    TestFixtures::writeImage(TestFixtures::markerImage(64, 48), path);
    // Each command names its EXIF type. The aperture is stored unreduced: 28/10 is f/2.8, the same
    // value that cameraTags() gives as 14/5.
    tagWithExiv2(path, {QStringLiteral("set Exif.Image.Make Ascii Pelican"),
                        QStringLiteral("set Exif.Image.Model Ascii Heron 5"),
                        QStringLiteral("set Exif.Photo.DateTimeOriginal Ascii 2021:03:04 05:06:07"),
                        QStringLiteral("set Exif.Photo.FNumber Rational 28/10"),
                        QStringLiteral("set Exif.Photo.ExposureTime Rational 1/250"),
                        QStringLiteral("set Exif.Photo.FocalLength Rational 50/1"),
                        QStringLiteral("set Exif.Photo.ISOSpeedRatings Short 400"),
                        QStringLiteral("set Exif.Photo.Flash Short 1"),
                        QStringLiteral("set Exif.Image.Copyright Ascii Jo: Doe")});
}

// writeCameraPhoto() stores every entry of this map, so a new entry is both written and expected.
// Its value must be spelled the way exiv2 prints it back, and an XMP key that is not plain text
// needs its type added there.
QMap<QString, QString> cameraTags()
{
    return {
        {QStringLiteral("Exif.Image.Make"), QStringLiteral("Pelican")},
        {QStringLiteral("Exif.Image.Model"), QStringLiteral("Heron 5")},
        {QStringLiteral("Exif.Image.Artist"), QStringLiteral("Ann Artist")},
        {QStringLiteral("Exif.Image.Copyright"), QStringLiteral("Jo: Doe")},
        {QStringLiteral("Exif.Image.Rating"), QStringLiteral("4")},
        {QStringLiteral("Exif.Photo.LensModel"), QStringLiteral("Pelican 50mm F1.8")},
        {QStringLiteral("Exif.Photo.BodySerialNumber"), QStringLiteral("SN-4711")},
        {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2021:03:04 05:06:07")},
        // When the file was last changed, after the photo was taken.
        {QStringLiteral("Exif.Image.DateTime"), QStringLiteral("2022:11:12 13:14:15")},
        {QStringLiteral("Exif.Photo.FNumber"), QStringLiteral("14/5")},
        {QStringLiteral("Exif.Photo.ExposureTime"), QStringLiteral("1/250")},
        {QStringLiteral("Exif.Photo.FocalLength"), QStringLiteral("50/1")},
        {QStringLiteral("Exif.Photo.ISOSpeedRatings"), QStringLiteral("400")},
        {QStringLiteral("Exif.Photo.Flash"), QStringLiteral("1")},
        {QStringLiteral("Exif.GPSInfo.GPSLatitudeRef"), QStringLiteral("N")},
        {QStringLiteral("Exif.GPSInfo.GPSLatitude"), QStringLiteral("48/1 51/1 30/1")},
        {QStringLiteral("Xmp.dc.subject"), QStringLiteral("harbour")},
        {QStringLiteral("Xmp.xmp.Label"), QStringLiteral("Red")},
        {QStringLiteral("Iptc.Application2.Keywords"), QStringLiteral("harbour")},
    };
}

// writeCameraPhoto() puts "charset=Ascii" in front when it stores this text as the EXIF user
// comment. It is not among cameraTags(), so a test has to check it separately.
QString cameraComment()
{
    return QStringLiteral("Harbour at dawn");
}

// The order counts: turn the picture, write the file, then tag it, because QImageWriter creates
// the file anew and would drop tags set earlier.
void writeCameraPhoto(const QString &path, int orientation, const QColorSpace &profile)
{
    // The stored picture is the shown one turned back: orientation 6 is shown turned clockwise, so it is
    // stored turned counter-clockwise.
    static const QMap<int, int> storedTurn{{1, 0}, {3, 180}, {6, -90}, {8, 90}};
    // The mirrored orientations (2, 4, 5 and 7) have no entry and fail here; otherwise value()
    // would give 0 and store the picture unturned under a tag that says otherwise.
    QVERIFY(storedTurn.contains(orientation));
    // For orientation 6 the shown 96 x 64 picture is stored as 64 x 96; for 3 it keeps its size
    // and stands on its head.
    QImage stored = TestFixtures::markerImage(96, 64).transformed(QTransform().rotate(storedTurn.value(orientation)));
    if (profile.isValid())
        stored.setColorSpace(profile);
    QImageWriter writer(path);
    writer.setQuality(95);
    QVERIFY2(writer.write(stored), qPrintable(writer.errorString()));

    QStringList modifications;
    const QMap<QString, QString> tags = cameraTags();
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        // XMP keys get a type name: the subject is a bag of keywords and the rest are text. EXIF
        // and IPTC keys go without, and exiv2 picks the key's usual type. The blank belongs to the
        // type, so an empty type leaves no double blank.
        const QString type = it.key() == QLatin1String("Xmp.dc.subject") ? QStringLiteral("XmpBag ")
                             : it.key().startsWith(QLatin1String("Xmp.")) ? QStringLiteral("XmpText ")
                             : QString();
        modifications << QStringLiteral("set %1 %2%3").arg(it.key(), type, it.value());
    }
    // These values depend on this photo or are not in cameraTags(). The dimensions are those of
    // the stored picture, 64 wide and 96 high for orientation 6, and the orientation is written to
    // both EXIF and XMP.
    modifications << QStringLiteral("set Exif.Photo.UserComment charset=Ascii %1").arg(cameraComment())
                  << QStringLiteral("set Exif.Image.Orientation Short %1").arg(orientation)
                  << QStringLiteral("set Exif.Photo.PixelXDimension Long %1").arg(stored.width())
                  << QStringLiteral("set Exif.Photo.PixelYDimension Long %1").arg(stored.height())
                  << QStringLiteral("set Xmp.xmp.Rating 4")
                  << QStringLiteral("set Xmp.tiff.Orientation %1").arg(orientation)
                  // A thumbnail in the EXIF block, as cameras write one.
                  << QStringLiteral("set Exif.Thumbnail.Compression Short 6")
                  << QStringLiteral("set Exif.Thumbnail.XResolution Rational 72/1");
    tagWithExiv2(path, modifications);
}

// qWaitFor() keeps the event loop turning, which the delivery of results depends on; a sleeping
// wait would hold them back. All three counts must be zero in the same look.
bool sharedReaderIdle(int timeoutMs)
{
    CExifReader *reader = CExifReader::shared();
    // Idle once every result has reached its receiver too: a run that ended hands its results out from the
    // event loop afterwards.
    return QTest::qWaitFor([reader] {
        return reader->runningCount() == 0 && reader->queuedCount() == 0 && reader->undeliveredCount() == 0;
    }, timeoutMs);
}

// Searches children at any depth and returns the first whose whole text is equal: "EXIF" does not
// find "EXIF data". The link stays owned by the entry.
CLinkLable *entryLink(const QWidget &entry, const QString &text)
{
    for (CLinkLable *link : entry.findChildren<CLinkLable *>()) {
        if (link->getLinkText() == text)
            return link;
    }
    return nullptr;
}

} // namespace ExifFixtures
