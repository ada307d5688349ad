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

QMap<QString, QString> readTags(const QString &path)
{
    QProcess exiv2;
    exiv2.start(exiv2Program(), {QStringLiteral("-PEkv"), QStringLiteral("--"), path});
    exiv2.waitForFinished(30000);
    QMap<QString, QString> tags;
    const QStringList lines = QString::fromUtf8(exiv2.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const int gap = line.indexOf(u' ');
        if (gap > 0)
            tags.insert(line.left(gap), line.mid(gap).trimmed());
    }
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
