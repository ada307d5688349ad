#include "ExifFixtures.h"

#include "TestFixtures.h"
#include "library/core/CExifReader.h"
#include "workspace/CLinkLable.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace ExifFixtures {

QString exiv2Program()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiv2"));
}

void tagWithExiv2(const QString &path, const QStringList &modifications)
{
    QVERIFY2(!exiv2Program().isEmpty(), "exiv2 must be installed (scripts/install-deps.sh)");
    QStringList arguments;
    for (const QString &modification : modifications)
        arguments << QStringLiteral("-M") + modification;
    arguments << QStringLiteral("--") << path;
    QCOMPARE(QProcess::execute(exiv2Program(), arguments), 0);
}

QMap<QString, QString> readTags(const QString &path, const QString &printOption)
{
    QMap<QString, QString> tags;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(exiv2Program(), {printOption, QStringLiteral("--"), path});
    if (!process.waitForFinished(30000))
        return tags;
    // The key is padded to a column of its own; a line that does not begin with a key continues a value.
    constexpr int ValueColumn = 46;
    QString lastKey;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString key = line.section(QLatin1Char(' '), 0, 0);
        if (key.count(QLatin1Char('.')) == 2 && key.startsWith(QLatin1String("Exif."))) {
            lastKey = key;
            tags.insert(key, line.mid(qMax(ValueColumn, int(key.size()) + 1)));
        } else if (!lastKey.isEmpty()) {
            tags[lastKey] += QLatin1Char('\n') + line;
        }
    }
    // The output's own final line break is no part of the last value.
    if (!lastKey.isEmpty() && tags[lastKey].endsWith(QLatin1Char('\n')))
        tags[lastKey].chop(1);
    return tags;
}

void writeTaggedJpeg(const QString &path)
{
    TestFixtures::writeImage(TestFixtures::markerImage(64, 48), path);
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

bool sharedReaderIdle(int timeoutMs)
{
    CExifReader *reader = CExifReader::shared();
    return QTest::qWaitFor([reader] { return reader->runningCount() == 0 && reader->queuedCount() == 0; },
                           timeoutMs);
}

CLinkLable *entryLink(const QWidget &entry, const QString &text)
{
    for (CLinkLable *link : entry.findChildren<CLinkLable *>()) {
        if (link->getLinkText() == text)
            return link;
    }
    return nullptr;
}

} // namespace ExifFixtures
