// How photos are decoded for preview, thumbnails, print and export: very large photos, files that claim an
// absurd size, photos tagged as turned, and embedded colour profiles.
#include "ExifFixtures.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "output/core/CExportFileWriter.h"
#include "render/CPhotoReader.h"
#include "render/CRenderPipeline.h"
#include "workspace/core/CThumbnailReader.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {

// A quadrant JPEG far too large to build in memory: its rows are streamed to the system's JPEG encoder.
void writeLargeQuadrantJpeg(const QString &path, int width, int height)
{
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    QVERIFY2(!encoder.isEmpty(), "cjpeg must be installed (scripts/install-deps.sh)");
    QProcess process;
    process.start(encoder, {QStringLiteral("-quality"), QStringLiteral("50"), QStringLiteral("-outfile"), path});
    QVERIFY(process.waitForStarted());
    const auto row = [width](const QColor &left, const QColor &right) {
        QByteArray bytes;
        bytes.reserve(width * 3);
        for (int x = 0; x < width; ++x) {
            const QColor &colour = x < width / 2 ? left : right;
            bytes.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
        }
        return bytes;
    };
    const QByteArray upper = row(TopLeft, TopRight);
    const QByteArray lower = row(BottomLeft, BottomRight);
    process.write(QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1());
    for (int y = 0; y < height; ++y) {
        process.write(y < height / 2 ? upper : lower);
        while (process.bytesToWrite() > 8 * 1024 * 1024)
            QVERIFY(process.waitForBytesWritten(120000));
    }
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(300000));
    QCOMPARE(process.exitCode(), 0);
}

} // namespace

class TestPhotoReader : public QObject
{
    Q_OBJECT

private slots:
    void photoOf200MegapixelsDecodesInFullAndReduced();
    void absurdClaimedSizeIsRefused();
    void pathThatIsNoRegularFileIsNeverOpened_data();
    void pathThatIsNoRegularFileIsNeverOpened();
    void turnedPhotoComesOutUprightEverywhere();
    void colourProfileSurvivesExport_data();
    void colourProfileSurvivesExport();

private:
    QTemporaryDir m_dir;
};

void TestPhotoReader::photoOf200MegapixelsDecodesInFullAndReduced()
{
    // 16384 x 12288: 201 megapixels, as a large medium-format sensor gives.
    const QString path = m_dir.filePath(QStringLiteral("large.jpg"));
    writeLargeQuadrantJpeg(path, 16384, 12288);
    QCOMPARE(CPhotoReader::pixelSize(path), QSize(16384, 12288));

    // The preview and the thumbnails decode at a reduced size.
    QString error;
    const QImage preview = CPhotoReader::read(path, QSize(1024, 768), &error);
    QVERIFY2(!preview.isNull(), qPrintable(error));
    QCOMPARE(preview.size(), QSize(1024, 768));
    QCOMPARE(cornerSignature(preview), QStringLiteral("rgby"));
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 200);
    QVERIFY2(!thumbnail.image.isNull(), qPrintable(thumbnail.error));
    QCOMPARE(thumbnail.image.size(), QSize(200, 150));

    // Print and export decode it in full.
    const QImage full = CPhotoReader::read(path, QSize(), &error);
    QVERIFY2(!full.isNull(), qPrintable(error));
    QCOMPARE(full.size(), QSize(16384, 12288));
    QCOMPARE(cornerSignature(full), QStringLiteral("rgby"));
}

void TestPhotoReader::absurdClaimedSizeIsRefused()
{
    // A small JPEG whose header claims 60000 x 60000 pixels (3600 megapixels).
    const QString path = m_dir.filePath(QStringLiteral("claims huge.jpg"));
    writeImage(markerImage(16, 16), path);
    QByteArray bytes = fileBytes(path);
    const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    QVERIFY(frame > 0);
    for (int offset : {5, 7}) {
        bytes[frame + offset] = char(60000 >> 8);
        bytes[frame + offset + 1] = char(60000 & 0xFF);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(QImageReader(path).size(), QSize(60000, 60000));

    const QString expected = QStringLiteral("The photo \"claims huge.jpg\" is too large to open: 60000 x 60000 pixels, "
                                            "more than the 250 megapixels a photo may have.");
    QString error;
    QVERIFY(CPhotoReader::read(path, QSize(), &error).isNull());
    QCOMPARE(error, expected);
    // Refused even where only a small preview is asked for, so every view tells the same.
    error.clear();
    QVERIFY(CPhotoReader::read(path, QSize(200, 200), &error).isNull());
    QCOMPARE(error, expected);
    // The export's render reports the same.
    CImageInfo info;
    error.clear();
    QVERIFY(CRenderPipeline::renderFile(&info, path, CRenderPipeline::FullRender, &error).isNull());
    QCOMPARE(error, expected);
}

void TestPhotoReader::pathThatIsNoRegularFileIsNeverOpened_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    // A named pipe without a writer blocks whoever opens it for reading; /dev/zero never ends.
    const QString fifo = m_dir.filePath(QStringLiteral("pipe.jpg"));
    QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
    const QString device = m_dir.filePath(QStringLiteral("zero.jpg"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    const QString folder = m_dir.filePath(QStringLiteral("folder.jpg"));
    QVERIFY(QDir().mkpath(folder));
    QTest::newRow("fifo") << fifo << QStringLiteral("\"pipe.jpg\" is not a regular file (a device or a pipe) and is not opened.");
    QTest::newRow("device behind a link") << device
                                          << QStringLiteral("\"zero.jpg\" is not a regular file (a device or a pipe) and is not opened.");
    QTest::newRow("folder") << folder << QStringLiteral("\"folder.jpg\" is a folder, not a picture file.");
}

void TestPhotoReader::pathThatIsNoRegularFileIsNeverOpened()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(CPhotoReader::read(path, QSize(), &error).isNull());
    QCOMPARE(error, reason);
    QVERIFY(!CPhotoReader::pixelSize(path).isValid());
    QVERIFY(!CPhotoReader::isTruncatedJpeg(path));
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 200);
    QVERIFY(thumbnail.image.isNull());
    QCOMPARE(thumbnail.error, reason);
}

void TestPhotoReader::turnedPhotoComesOutUprightEverywhere()
{
    // Stored lying on its side, tagged "turn 90 degrees clockwise to view" as a camera held upright does.
    const QString path = m_dir.filePath(QStringLiteral("turned.jpg"));
    writeImage(quadrantImage(128, 96), path);
    ExifFixtures::tagWithExiv2(path, {QStringLiteral("set Exif.Image.Orientation Short 6")});
    const QString upright = QStringLiteral("bryg");

    QCOMPARE(CPhotoReader::pixelSize(path), QSize(96, 128));
    QString error;
    const QImage full = CPhotoReader::read(path, QSize(), &error);
    QCOMPARE(full.size(), QSize(96, 128));
    QCOMPARE(cornerSignature(full), upright);
    // The preview's reduced decode: the size asked for is the upright one.
    const QImage preview = CPhotoReader::read(path, QSize(48, 64), &error);
    QCOMPARE(preview.size(), QSize(48, 64));
    QCOMPARE(cornerSignature(preview), upright);
    // Thumbnails.
    const CThumbnailReader::Result thumbnail = CThumbnailReader::read(path, 64);
    QCOMPARE(thumbnail.image.size(), QSize(48, 64));
    QCOMPARE(cornerSignature(thumbnail.image), upright);

    // Print.
    CImageInfo info;
    const QImage printed = CRenderPipeline::renderForPrint(&info, path, &error);
    QCOMPARE(printed.size(), QSize(96, 128));
    QCOMPARE(cornerSignature(printed), upright);

    // Export with a resize (decoded straight at the smaller size), written and read back.
    info.setDestWidth(48);
    info.setDestHeight(64);
    const QImage exported = CRenderPipeline::renderFile(&info, path, CRenderPipeline::FullRender, &error);
    QCOMPARE(exported.size(), QSize(48, 64));
    QCOMPARE(cornerSignature(exported), upright);
    const QString output = m_dir.filePath(QStringLiteral("turned-export.jpg"));
    QVERIFY2(CExportFileWriter::write(exported, output, "jpg", 95, 0, &error), qPrintable(error));
    QCOMPARE(cornerSignature(QImage(output)), upright);

    // The user's own quarter turn comes on top of the upright picture.
    CImageInfo turnedByUser;
    turnedByUser.setRotateAngle(90);
    const QImage turned = CRenderPipeline::renderFile(&turnedByUser, path, CRenderPipeline::FullRender, &error);
    QCOMPARE(turned.size(), QSize(128, 96));
    QCOMPARE(cornerSignature(turned), QStringLiteral("ybgr"));
}

void TestPhotoReader::colourProfileSurvivesExport_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpeg") << "jpg" << QByteArray("jpg");
    QTest::newRow("png") << "png" << QByteArray("png");
    QTest::newRow("tiff") << "tif" << QByteArray("tiff");
}

void TestPhotoReader::colourProfileSurvivesExport()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, format);
    const QColorSpace displayP3(QColorSpace::DisplayP3);
    QImage source = quadrantImage(128, 96);
    source.setColorSpace(displayP3);
    const QString path = m_dir.filePath(QStringLiteral("wide-gamut.") + suffix);
    writeImage(source, path);

    QString error;
    QCOMPARE(CPhotoReader::read(path, QSize(), &error).colorSpace(), displayP3);

    // Steps that build new pictures: an effect, a frame, a turn and a resize.
    CImageInfo info;
    info.setRotateAngle(90);
    info.setDestWidth(48);
    info.setDestHeight(64);
    info.setEffectType(3);
    info.setFrameSettingChanged(true);
    info.setFrameMode(5);
    info.setFrameSize(10);
    info.setFrameColor(Qt::white);
    const QImage rendered = CRenderPipeline::renderFile(&info, path, CRenderPipeline::FullRender, &error);
    QVERIFY2(!rendered.isNull(), qPrintable(error));
    QCOMPARE(rendered.colorSpace(), displayP3);
    const QImage printed = CRenderPipeline::renderForPrint(&info, path, &error);
    QCOMPARE(printed.colorSpace(), displayP3);

    const QString output = m_dir.filePath(QStringLiteral("exported-wide-gamut.") + suffix);
    QVERIFY2(CExportFileWriter::write(rendered, output, format, 90, 0, &error), qPrintable(error));
    const QImage written(output);
    QVERIFY(!written.isNull());
    QCOMPARE(written.colorSpace().primaries(), QColorSpace::Primaries::DciP3D65);
    QCOMPARE(written.colorSpace().transferFunction(), QColorSpace::TransferFunction::SRgb);
}

QTEST_MAIN(TestPhotoReader)
#include "tst_photo_reader.moc"
