// The sidecar reading that spares the export an exiv2 run per photo, against exiv2's own listing of the same
// sidecars, and on damaged sidecars.

#include "ExifFixtures.h"
#include "TestFixtures.h"
#include "library/core/CExvSidecarTags.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QStringList AskedKeys{
    QStringLiteral("Exif.Image.Make"),          QStringLiteral("Exif.Image.Model"),
    QStringLiteral("Exif.Photo.ExposureTime"),  QStringLiteral("Exif.Photo.FNumber"),
    QStringLiteral("Exif.Photo.ISOSpeedRatings"), QStringLiteral("Exif.Photo.UserComment"),
    QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("Exif.Photo.MeteringMode"),
};

// The keys among AskedKeys that exiv2 lists for the sidecar.
QSet<QString> listedByExiv2(const QString &sidecar)
{
    QStringList arguments{QStringLiteral("-PEk")};
    for (const QString &key : AskedKeys)
        arguments << QStringLiteral("-g") << key;
    QProcess exiv2;
    exiv2.start(ExifFixtures::exiv2Program(), arguments + QStringList{QStringLiteral("--"), sidecar});
    if (!exiv2.waitForFinished(60000))
        return {};
    QSet<QString> keys;
    for (const QString &line : QString::fromLatin1(exiv2.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (AskedKeys.contains(line.trimmed()))
            keys.insert(line.trimmed());
    }
    return keys;
}

// A photo tagged with the modifications, and the sidecar exiv2 extracts from it.
QByteArray sidecarOf(const QTemporaryDir &folder, const QStringList &modifications, QString *path)
{
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    TestFixtures::flatImage(64, 48, Qt::darkGreen).save(photo, "JPEG");
    if (!modifications.isEmpty())
        ExifFixtures::tagWithExiv2(photo, modifications);
    QProcess::execute(ExifFixtures::exiv2Program(),
                      {QStringLiteral("-f"), QStringLiteral("-ea"), QStringLiteral("-l"), folder.path(), QStringLiteral("--"), photo});
    *path = folder.filePath(QStringLiteral("photo.exv"));
    QFile file(*path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestExvSidecar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(!ExifFixtures::exiv2Program().isEmpty(), "exiv2 is not installed"); }

    void answersAsExiv2Lists_data()
    {
        QTest::addColumn<QStringList>("modifications");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("heldCount"); // of the asked keys, as exiv2 lists them
        QTest::newRow("make and model") << QStringList{QStringLiteral("set Exif.Image.Make Ascii Pelican"),
                                                       QStringLiteral("set Exif.Image.Model Ascii Heron 5")}
                                        << true << 2;
        QTest::newRow("exif directory") << QStringList{QStringLiteral("set Exif.Photo.FNumber Rational 28/10"),
                                                       QStringLiteral("set Exif.Photo.UserComment charset=Ascii a comment"),
                                                       QStringLiteral("set Exif.Photo.ExposureTime Rational 1/250")}
                                        << true << 3;
        QTest::newRow("xmp only") << QStringList{QStringLiteral("set Xmp.dc.title lang=x-default Pier")}
                                                << true << 0;
        QTest::newRow("iptc is left to the listing")
            << QStringList{QStringLiteral("set Exif.Image.Make Ascii Pelican"),
                           QStringLiteral("set Iptc.Application2.Keywords String sea")}
            << false << 1;
    }

    // Where it answers, it answers what exiv2's listing says; a sidecar with IPTC data it leaves to the listing.
    void answersAsExiv2Lists()
    {
        QFETCH(QStringList, modifications);
        QFETCH(bool, answered);
        QFETCH(int, heldCount);
        QTemporaryDir folder;
        QString sidecar;
        const QByteArray bytes = sidecarOf(folder, modifications, &sidecar);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(listedByExiv2(sidecar).size(), heldCount);
        QSet<QString> held;
        QCOMPARE(CExvSidecarTags::readWithoutIptc(bytes, AskedKeys, &held), answered);
        if (answered)
            QCOMPARE(held, listedByExiv2(sidecar));
        // A key it has no number for is left to the listing too.
        QVERIFY(!CExvSidecarTags::readWithoutIptc(bytes, {QStringLiteral("Exif.Photo.LensModel")}, &held));
    }

    // A sidecar cut short anywhere, or with any one byte of its structure changed, is answered only when it
    // still reads whole, and never read past its end.
    void damagedSidecarsAreLeftToTheListing()
    {
        QTemporaryDir folder;
        QString sidecar;
        const QByteArray bytes = sidecarOf(folder, {QStringLiteral("set Exif.Image.Make Ascii Pelican"),
                                                    QStringLiteral("set Exif.Photo.FNumber Rational 28/10")},
                                           &sidecar);
        QSet<QString> held;
        QVERIFY(CExvSidecarTags::readWithoutIptc(bytes, AskedKeys, &held));
        for (qsizetype size = 0; size < bytes.size(); ++size)
            QVERIFY2(!CExvSidecarTags::readWithoutIptc(bytes.left(size), AskedKeys, &held), qPrintable(QString::number(size)));
        for (qsizetype at = 0; at < bytes.size(); ++at) {
            for (const char value : {'\x00', '\xff', '\x7f'}) {
                QByteArray damaged = bytes;
                damaged[at] = value;
                // Only that it stays inside the bytes and ends matters here: some changes still read well.
                CExvSidecarTags::readWithoutIptc(damaged, AskedKeys, &held);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestExvSidecar)
#include "tst_exv_sidecar.moc"
