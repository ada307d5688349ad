// The record steps behind crop, resize and rotation over a set of photos, on records and real files: which
// photos a scope takes, the resize targets, the rotation angles and turned pictures, and a crop of one photo
// with its restore; and which photos carry edits that leaving them would drop.

#include "ExifFixtures.h"
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "model/CImageInfo.h"
#include "model/CImageWatermark.h"
#include "render/CCropWriter.h"
#include "workspace/core/CCropEdit.h"
#include "workspace/core/CEditScope.h"
#include "workspace/core/CEditedPhotos.h"
#include "workspace/core/CResizeEdit.h"
#include "workspace/core/CRotationEdit.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace TestFixtures;

Q_DECLARE_METATYPE(std::optional<QSize>)

namespace {
// A photo file whose header says it was made at the resolution given.
void writePhoto(const QString &path, const QSize &size, int dotsPerInch = 96)
{
    QImage image = markerImage(size.width(), size.height());
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    writeImage(image, path);
}
} // namespace

class TestEditCore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void scopeTakes_data();
    void scopeTakes();
    void sizeText_data();
    void sizeText();
    void shownSizeIsTheResizeTargetOrTheFile();

    void percentTargets_data();
    void percentTargets();
    void resolutionTargets_data();
    void resolutionTargets();
    void fileResolutionIsRead();
    void allPhotosResizeStoresEachPhotosTarget_data();
    void allPhotosResizeStoresEachPhotosTarget();
    void unreadablePhotoIsNotResized();
    void restoreKeepsTheResolutionChoice();

    void rotationAngles_data();
    void rotationAngles();
    void turnedPictureIsFilledAndSmall();

    void cropCutsThePhotosOwnPixelsAfterItsRotation();
    void croppedPhotoKeepsItsMetadataAndProfile();
    void failedCropLeavesRecordAndFileAsTheyWere();
    void restorePutsOriginalAndOrientationBack();
    void motionPhotoIsCutAndItsWholeOriginalKept();

    void editedPhotos_data();
    void editedPhotos();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestEditCore::init()
{
    m_dir = std::make_unique<QTemporaryDir>(LibraryFixtures::libraryFolderTemplate());
    QVERIFY(m_dir->isValid());
}

void TestEditCore::scopeTakes_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QSize>("photoSize");
    QTest::addColumn<bool>("inSelectedViews");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<bool>("sizeAsked");

    const QSize reference(400, 300);
    QTest::newRow("same size, equal") << 1 << reference << false << true << true;
    QTest::newRow("same size, other") << 1 << QSize(300, 400) << false << false << true;
    QTest::newRow("all") << 2 << QSize(1, 1) << false << true << false;
    QTest::newRow("selected views, in") << 4 << QSize(1, 1) << true << true << false;
    QTest::newRow("selected views, out") << 4 << reference << false << false << false;
    QTest::newRow("current photo is no walk") << 0 << reference << true << false << false;
    QTest::newRow("3 takes nothing") << 3 << reference << true << false << false;
    QTest::newRow("unknown takes nothing") << 7 << reference << true << false << false;
}

void TestEditCore::scopeTakes()
{
    QFETCH(int, scope);
    QFETCH(QSize, photoSize);
    QFETCH(bool, inSelectedViews);
    bool asked = false;
    // Only the same-size choice may read a file: the others must not cost a read per photo.
    const bool taken = CEditScope::takes(scope, QSize(400, 300), [&]() { asked = true; return photoSize; }, inSelectedViews);
    QTEST(taken, "taken");
    QTEST(asked, "sizeAsked");
    QVERIFY(!CEditScope::takes(1, QSize(), [] { return QSize(); }, false));
}

void TestEditCore::sizeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QSize>>("size");
    QTest::newRow("as the entry writes it") << "640 x 480" << std::optional<QSize>(QSize(640, 480));
    QTest::newRow("without blanks") << "640x480" << std::optional<QSize>(QSize(640, 480));
    QTest::newRow("one side") << "640 x" << std::optional<QSize>();
    QTest::newRow("three parts") << "1 x 2 x 3" << std::optional<QSize>();
    QTest::newRow("no x") << "640 by 480" << std::optional<QSize>();
    QTest::newRow("empty") << "" << std::optional<QSize>();
}

void TestEditCore::sizeText()
{
    QFETCH(QString, text);
    QTEST(CEditScope::parseSizeText(text), "size");
}

void TestEditCore::shownSizeIsTheResizeTargetOrTheFile()
{
    const QString path = m_dir->filePath("photo.jpg");
    writePhoto(path, QSize(64, 48));
    CImageInfo record;
    QCOMPARE(CEditScope::shownSize(record, path), QSize(64, 48));
    // One side set: that side and 0, not the file's other side.
    record.setDestHeight(300);
    QCOMPARE(CEditScope::shownSize(record, path), QSize(0, 300));
    QCOMPARE(CEditScope::fileSize(m_dir->filePath("missing.jpg")), QSize());
}

void TestEditCore::percentTargets_data()
{
    QTest::addColumn<QSize>("own");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QSize>("target");
    QTest::newRow("150 percent") << QSize(1000, 800) << 150 << QSize(1500, 1200);
    QTest::newRow("50 percent of odd sides") << QSize(1001, 801) << 50 << QSize(501, 401);
    QTest::newRow("100 percent") << QSize(1001, 801) << 100 << QSize(1001, 801);
    // 247.5 rounds up where truncating would give 247 and shift the aspect ratio.
    QTest::newRow("33 percent, rounded") << QSize(1000, 750) << 33 << QSize(330, 248);
    QTest::newRow("never below one pixel") << QSize(10, 10) << 1 << QSize(1, 1);
    QTest::newRow("zero percent") << QSize(1000, 800) << 0 << QSize();
    QTest::newRow("unknown size") << QSize(0, 0) << 50 << QSize();
}

void TestEditCore::percentTargets()
{
    QFETCH(QSize, own);
    QFETCH(int, percent);
    QTEST(CResizeEdit::percentOf(own, percent), "target");
}

void TestEditCore::resolutionTargets_data()
{
    QTest::addColumn<QSize>("file");
    QTest::addColumn<int>("logicalDpi");
    QTest::addColumn<int>("dpiMode");
    QTest::addColumn<QSize>("target");
    QTest::newRow("200 dpi from 96, rounded") << QSize(1000, 750) << 96 << 2 << QSize(2083, 1563);
    QTest::newRow("72 dpi from 72") << QSize(1000, 750) << 72 << 1 << QSize(1000, 750);
    QTest::newRow("600 dpi from 300") << QSize(1000, 750) << 300 << 3 << QSize(2000, 1500);
    QTest::newRow("300 dpi from 150") << QSize(1000, 750) << 150 << 4 << QSize(2000, 1500);
    QTest::newRow("no resolution") << QSize(1000, 750) << 0 << 2 << QSize();
    QTest::newRow("own resolution") << QSize(1000, 750) << 96 << 0 << QSize();
    QTest::newRow("unknown choice") << QSize(1000, 750) << 96 << 5 << QSize();
    QTest::newRow("unknown size") << QSize() << 96 << 2 << QSize();
}

void TestEditCore::resolutionTargets()
{
    QFETCH(QSize, file);
    QFETCH(int, logicalDpi);
    QFETCH(int, dpiMode);
    QTEST(CResizeEdit::atResolution(file, logicalDpi, dpiMode), "target");
}

void TestEditCore::fileResolutionIsRead()
{
    // JPEG takes the quick reduced decode, PNG the whole one; both must give the file's own resolution.
    const QString jpeg = m_dir->filePath("photo.jpg");
    const QString png = m_dir->filePath("photo.png");
    writePhoto(jpeg, QSize(400, 300), 192);
    writePhoto(png, QSize(400, 300), 192);
    QCOMPARE(CResizeEdit::fileLogicalDpiX(jpeg), 192);
    QCOMPARE(CResizeEdit::fileLogicalDpiX(png), 192);
    QCOMPARE(CResizeEdit::fileLogicalDpiX(m_dir->filePath("missing.jpg")), 0);
}

void TestEditCore::allPhotosResizeStoresEachPhotosTarget_data()
{
    QTest::addColumn<int>("dpiMode");
    QTest::addColumn<bool>("percentFlag");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("dest");
    QTest::addColumn<int>("storedDpiMode");

    // The photo is 1000 x 750 at 96 dpi; its record already chose 300 dpi; the panel sends 320 x 240 of
    // 640 x 480 and 50 percent.
    QTest::newRow("panel's size") << 0 << false << QSize(640, 480) << QSize(320, 240) << 0;
    QTest::newRow("percent keeps the resolution choice") << 0 << true << QSize(1000, 750) << QSize(500, 375) << 4;
    QTest::newRow("200 dpi") << 2 << false << QSize(1000, 750) << QSize(2083, 1563) << 2;
    QTest::newRow("72 dpi, percent ignored") << 1 << true << QSize(1000, 750) << QSize(750, 563) << 1;
}

void TestEditCore::allPhotosResizeStoresEachPhotosTarget()
{
    QFETCH(int, dpiMode);
    QFETCH(bool, percentFlag);
    const QString path = m_dir->filePath("photo.jpg");
    writePhoto(path, QSize(1000, 750), 96);
    CImageInfo record;
    record.setImageWidth(1000);
    record.setImageHeight(750);
    record.setDpiMode(4);
    const CResizeRequest request{QSize(640, 480), QSize(320, 240), 9, dpiMode, percentFlag, 50};
    QString error;
    const QSize target = CResizeEdit::applyToAllPhotos(record, path, request, &error);
    QVERIFY2(target.isValid(), qPrintable(error));
    QTEST(target, "dest");
    QTEST(QSize(record.getSourceWidth(), record.getSourceHeight()), "source");
    QTEST(QSize(record.getDestWidth(), record.getDestHeight()), "dest");
    QTEST(record.getDpiMode(), "storedDpiMode");
    QCOMPARE(record.getPublishingMode(), 9);
    QCOMPARE(record.getResizeSetting(), 2);
}

void TestEditCore::unreadablePhotoIsNotResized()
{
    const QString path = m_dir->filePath("notes.jpg");
    QFile notes(path);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    CImageInfo record;
    record.setImageWidth(1000);
    record.setImageHeight(750);
    record.setDestWidth(10);
    QString error;
    // No resolution can be read, so there is nothing to divide by: the photo keeps its settings.
    QVERIFY(!CResizeEdit::applyToAllPhotos(record, path, {QSize(), QSize(), 0, 2, false, 0}, &error).isValid());
    QVERIFY2(error.contains("notes.jpg"), qPrintable(error));
    QCOMPARE(record.getDestWidth(), 10);
    QCOMPARE(record.getDpiMode(), 0);
    QCOMPARE(record.getResizeSetting(), 0);
}

void TestEditCore::restoreKeepsTheResolutionChoice()
{
    const QString path = m_dir->filePath("photo.jpg");
    writePhoto(path, QSize(64, 48));
    CImageInfo record;
    record.setDpiMode(3);
    record.setPublishingMode(1);
    record.setDestWidth(320);
    record.setDestHeight(240);
    // The record does not know its size yet: the file's is used.
    QCOMPARE(CResizeEdit::restore(record, path, QSize(1, 2), 2), QSize(64, 48));
    QCOMPARE(QSize(record.getDestWidth(), record.getDestHeight()), QSize(64, 48));
    QCOMPARE(QSize(record.getSourceWidth(), record.getSourceHeight()), QSize(64, 48));
    QCOMPARE(record.getPublishingMode(), 0);
    QCOMPARE(record.getResizeSetting(), 2);
    QCOMPARE(record.getDpiMode(), 3);
    QCOMPARE(CResizeEdit::restore(record, path, QSize(1, 2), 1), QSize(1, 2));
    QCOMPARE(record.getResizeSetting(), 1);
}

void TestEditCore::rotationAngles_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("next");
    const int left = CRotationEdit::Left;
    const int right = CRotationEdit::Right;
    QTest::newRow("left from 0") << 0 << left << -90;
    QTest::newRow("left from -90") << -90 << left << -180;
    QTest::newRow("left from -180") << -180 << left << -270;
    QTest::newRow("left, full turn") << -270 << left << 0;
    QTest::newRow("left from 180") << 180 << left << 90;
    QTest::newRow("left from 90") << 90 << left << 0;
    QTest::newRow("right from 0") << 0 << right << 90;
    QTest::newRow("right from 180") << 180 << right << 270;
    QTest::newRow("right, full turn") << 270 << right << 0;
    QTest::newRow("right from -90") << -90 << right << 0;
    QTest::newRow("right from -270") << -270 << right << -180;
    QTest::newRow("any value but 1 turns right") << 0 << 7 << 90;
}

void TestEditCore::rotationAngles()
{
    QFETCH(int, angle);
    QFETCH(int, direction);
    QFETCH(int, next);
    CImageInfo record;
    record.setRotateAngle(angle);
    QCOMPARE(CRotationEdit::turnRecord(record, direction), next);
    QCOMPARE(record.getRotateAngle(), next);
    QCOMPARE(record.getSavedRotateAngle(), next);
    CRotationEdit::resetRecord(record);
    QCOMPARE(record.getRotateAngle(), 0);
    QCOMPARE(record.getSavedRotateAngle(), 0);
}

void TestEditCore::turnedPictureIsFilledAndSmall()
{
    // Odd sides: a turn drawn with half-size offsets would leave a row or column of the new picture undrawn.
    const QString flat = m_dir->filePath("flat.png");
    writeImage(flatImage(101, 51, Qt::red), flat);
    for (int angle : {90, -90, 180, -180, 270, -270}) {
        const QImage turned = CRotationEdit::turnedPicture(flat, angle);
        QCOMPARE(turned.size(), qAbs(angle) == 180 ? QSize(101, 51) : QSize(51, 101));
        QCOMPARE(countPixels(turned, [](QRgb pixel) { return QColor(pixel) != QColor(Qt::red); }), 0);
    }

    // A large photo is decoded no larger than the entry needs.
    const QString big = m_dir->filePath("big.jpg");
    writeImage(flatImage(800, 600, Qt::red), big);
    QCOMPARE(CRotationEdit::turnedPicture(big, -90).size(), QSize(120, 160));

    const QString marked = m_dir->filePath("marked.png");
    writeImage(markerImage(64, 48), marked);
    // Turned left, the top-right corner comes to the top left: "TL TR BL BR".
    QCOMPARE(cornerSignature(CRotationEdit::turnedPicture(marked, -90)), QStringLiteral("gyrb"));

    QString error;
    QVERIFY(CRotationEdit::turnedPicture(m_dir->filePath("gone.jpg"), 90, &error).isNull());
    QVERIFY2(error.contains("gone.jpg"), qPrintable(error));
}

void TestEditCore::cropCutsThePhotosOwnPixelsAfterItsRotation()
{
    const QString path = m_dir->filePath("turned.png");
    writeImage(markerImage(400, 300), path);
    CImageInfo record;
    record.setRotateAngle(90);
    record.setFlipHorizontal(true);
    record.setDestWidth(150);
    record.setDestHeight(200);
    // The preview showed the photo turned and resized to 150 x 200; the band is its top half.
    const CCropRequest request{QRect(0, 0, 150, 200), QRect(0, 0, 150, 100), 2, QRect(5, 6, 7, 8)};
    QString error;
    const QSize cut = CCropEdit::cropPhoto(&record, path, request, &error);
    QVERIFY2(cut.isValid(), qPrintable(error));
    // The top half of the turned photo at its own resolution, not at the preview's.
    QCOMPARE(cut, QSize(300, 200));
    QCOMPARE(QImageReader(path).size(), QSize(300, 200));
    QCOMPARE(QSize(record.getImageWidth(), record.getImageHeight()), QSize(300, 200));
    QVERIFY(record.getIsImageCropped());
    QCOMPARE(record.getCropSetting(), 2);
    QCOMPARE(record.getCropWidgetRect(), QRect(5, 6, 7, 8));
    // Rotation and flip are in the file now; the rotation is kept for the restore, the resize stays a setting.
    QCOMPARE(record.getRotateAngle(), 0);
    QCOMPARE(record.getSavedRotateAngle(), 90);
    QVERIFY(!record.getFlipHorizontal());
    QCOMPARE(record.getDestWidth(), 150);
    // Turned right the bottom-left marker is at the top left; mirrored, at the top right.
    const QImage written(path);
    QCOMPARE(QColor(written.pixel(written.width() - 2, 1)), BottomLeft);
}

void TestEditCore::croppedPhotoKeepsItsMetadataAndProfile()
{
    // Straight from a camera: stored on its side (orientation 6) with a wide-gamut profile; the user turned
    // it once more. The crop rewrites the library file: what the camera wrote into it stays, fitted to the cut.
    const QString path = m_dir->filePath("camera.jpg");
    ExifFixtures::writeCameraPhoto(path, 6, QColorSpace(QColorSpace::AdobeRgb));
    CImageInfo record;
    record.setRotateAngle(90);
    // Shown turned: 64 x 96; the band is its top half.
    const CCropRequest request{QRect(0, 0, 64, 96), QRect(0, 0, 64, 48), 0, QRect()};
    QString error;
    QCOMPARE(CCropEdit::cropPhoto(&record, path, request, &error), QSize(64, 48));

    const QMap<QString, QString> tags = ExifFixtures::readTags(path);
    for (const char *key : {"Exif.Image.Artist", "Exif.Image.Copyright", "Exif.Photo.LensModel",
                            "Exif.GPSInfo.GPSLatitude", "Xmp.dc.subject", "Iptc.Application2.Keywords"})
        QCOMPARE(tags.value(QLatin1String(key)), ExifFixtures::cameraTags().value(QLatin1String(key)));
    QCOMPARE(tags.value(QStringLiteral("Exif.Image.Orientation")), QStringLiteral("1"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelXDimension")), QStringLiteral("64"));
    QCOMPARE(tags.value(QStringLiteral("Exif.Photo.PixelYDimension")), QStringLiteral("48"));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage written = reader.read();
    QCOMPARE(written.size(), QSize(64, 48));
    QCOMPARE(QImageReader(path).read().colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
    // The original keeps everything it had, beside the photo.
    QCOMPARE(ExifFixtures::readTags(CCropWriter::backupPathFor(path)).value(QStringLiteral("Exif.Image.Orientation")),
             QStringLiteral("6"));
    // Nothing staged is left in the library folder.
    for (const QString &entry : QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!entry.startsWith(u'.'), qPrintable(entry));
}

void TestEditCore::failedCropLeavesRecordAndFileAsTheyWere()
{
    const QString path = m_dir->filePath("locked.jpg");
    writePhoto(path, QSize(400, 300));
    const QByteArray original = fileBytes(path);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    CImageInfo record;
    record.setRotateAngle(-90);
    record.setFlipVertical(true);
    record.setPreviewImageRect(QRect(0, 0, 1, 1));
    const CCropRequest request{QRect(0, 0, 300, 400), QRect(0, 0, 150, 200), 0, QRect()};
    QString error;
    QVERIFY(!CCropEdit::cropPhoto(&record, path, request, &error).isValid());
    QVERIFY2(error.contains("locked.jpg") && error.contains("read-only"), qPrintable(error));
    QCOMPARE(fileBytes(path), original);
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(path)));
    QCOMPARE(record.getRotateAngle(), -90);
    QCOMPARE(record.getSavedRotateAngle(), 0);
    QVERIFY(record.getFlipVertical());
    QVERIFY(!record.getIsImageCropped());
    QCOMPARE(record.getPreviewImageRect(), QRect(0, 0, 1, 1));

    // A photo removed behind the program's back.
    QVERIFY(!CCropEdit::cropPhoto(&record, m_dir->filePath("gone.jpg"), request, &error).isValid());
    QVERIFY2(error.contains("gone.jpg"), qPrintable(error));
    QCOMPARE(record.getRotateAngle(), -90);
}

// A phone's motion photo: its video after the picture is the user's too. The crop cuts the picture; the backup
// is the whole original, and the restore brings back every byte of it.
void TestEditCore::motionPhotoIsCutAndItsWholeOriginalKept()
{
    const QString path = m_dir->filePath("PXL_motion.jpg");
    writeMotionPhoto(markerImage(400, 300), path);
    const QByteArray original = fileBytes(path);
    CImageInfo record;
    QString error;
    const QSize cut = CCropEdit::cropPhoto(&record, path, {QRect(0, 0, 400, 300), QRect(200, 0, 200, 150), 0, QRect()}, &error);
    QVERIFY2(cut.isValid(), qPrintable(error));
    QCOMPARE(cut, QSize(200, 150));
    // The top-right quarter: the green marker at its top right, the grey field at its other corners.
    QCOMPARE(cornerSignature(QImage(path)), QStringLiteral("?g??"));
    QCOMPARE(fileBytes(CCropWriter::backupPathFor(path)), original);

    QVERIFY2(CCropEdit::restorePhoto(&record, path, false, &error).ok, qPrintable(error));
    QCOMPARE(fileBytes(path), original);
}

void TestEditCore::restorePutsOriginalAndOrientationBack()
{
    const QString path = m_dir->filePath("photo.jpg");
    writePhoto(path, QSize(400, 300));
    const QByteArray original = fileBytes(path);
    CImageInfo record;
    record.setImageWidth(400);
    record.setImageHeight(300);
    record.setRotateAngle(180);
    record.setSavedFlipHorizontal(true);
    QVERIFY(CCropEdit::cropPhoto(&record, path, {QRect(0, 0, 400, 300), QRect(0, 0, 200, 150), 0, QRect(1, 2, 3, 4)})
                .isValid());

    QString error;
    const CCropEdit::RestoreOutcome outcome = CCropEdit::restorePhoto(&record, path, false, &error);
    QVERIFY2(outcome.ok, qPrintable(error));
    QVERIFY(outcome.wasCropped);
    QCOMPARE(outcome.band, QRect(1, 2, 3, 4));
    QCOMPARE(outcome.shownSize, std::optional<QSize>(QSize(400, 300)));
    QCOMPARE(fileBytes(path), original);
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(path)));
    QVERIFY(!record.getIsImageCropped());
    QCOMPARE(record.getRotateAngle(), 180);
    QVERIFY(record.getFlipHorizontal());
    QCOMPARE(QSize(record.getImageWidth(), record.getImageHeight()), QSize(400, 300));

    // Without a backup only the current photo's restore puts the saved orientation back.
    record.setIsImageCropped(true);
    record.setRotateAngle(90);
    QVERIFY(CCropEdit::restorePhoto(&record, path, false).ok);
    QVERIFY(!record.getIsImageCropped());
    QCOMPARE(record.getRotateAngle(), 90);
    QVERIFY(CCropEdit::restorePhoto(&record, path, true).ok);
    QCOMPARE(record.getRotateAngle(), 180);
    QCOMPARE(fileBytes(path), original);
}

void TestEditCore::editedPhotos_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("edited");
    const struct { const char *edit; bool edited; } rows[] = {
        {"none", false},
        {"watermark", true},
        {"effect", true},
        {"applied frame", true},
        {"frame values never applied", false},
        {"crop", true},
        {"resize", true},
        {"resize to its own size", false},
        {"new name", true},
        {"its own name", false},
        {"turn", true},
        {"flip", true},
    };
    for (const auto &row : rows)
        QTest::newRow(row.edit) << QString::fromLatin1(row.edit) << row.edited;
}

// Leaving the photos being edited asks first only when one of them carries something to lose.
void TestEditCore::editedPhotos()
{
    QFETCH(QString, edit);
    QFETCH(bool, edited);
    CImageInfo record;
    record.setFileName(QStringLiteral("harbour.jpg"));
    record.setImageWidth(400);
    record.setImageHeight(300);
    if (edit == QLatin1String("watermark"))
        record.addWatermark(QSharedPointer<CImageWatermark>::create());
    else if (edit == QLatin1String("effect"))
        record.setEffectType(1);
    else if (edit == QLatin1String("applied frame"))
        record.setFrameSettingChanged(true);
    else if (edit == QLatin1String("frame values never applied"))
        record.setFrameSize(40);
    else if (edit == QLatin1String("crop"))
        record.setIsImageCropped(true);
    else if (edit == QLatin1String("resize"))
        record.setDestWidth(200);
    else if (edit == QLatin1String("resize to its own size")) {
        record.setDestWidth(400);
        record.setDestHeight(300);
    } else if (edit == QLatin1String("new name"))
        record.getRenameInfo()->setRenamedFileName(QStringLiteral("trip_1.jpg"));
    else if (edit == QLatin1String("its own name"))
        record.getRenameInfo()->setRenamedFileName(QStringLiteral("harbour.jpg"));
    else if (edit == QLatin1String("turn"))
        record.turnTo(90);
    else if (edit == QLatin1String("flip"))
        record.setFlipVertical(true);
    QCOMPARE(CEditedPhotos::isEdited(record), edited);
    const CImageInfo untouched;
    QCOMPARE(CEditedPhotos::countEdited({&record, &untouched, nullptr}), edited ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestEditCore)
#include "tst_edit_core.moc"
