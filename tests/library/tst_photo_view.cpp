// The entry of a selected photo: what it shows for photos with and without EXIF data, the EXIF values the real
// exiv2 puts into the record through it, its selection and edit buttons, and what happens when its photo tile
// or the entry itself goes away while the reading runs.

#include "ExifFixtures.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"
#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "widgets/CLinkLable.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>

namespace {

QLabel *labelWithText(const QWidget &entry, const QString &text)
{
    for (QLabel *label : entry.findChildren<QLabel *>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// The 40 x 40 picture label: the first label of the entry.
QLabel *pictureLabel(const QWidget &entry)
{
    for (QLabel *label : entry.findChildren<QLabel *>()) {
        if (label->size() == QSize(40, 40))
            return label;
    }
    return nullptr;
}

QColor centreColour(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

class PhotoViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void entryShowsNameAndSize_data();
    void entryShowsNameAndSize();
    void readingFillsRecord_data();
    void readingFillsRecord();
    void pictureComesFromThumbFolderAndPreview();
    void clickTogglesSelection();
    void editButtonsSelectAndOpen_data();
    void editButtonsSelectAndOpen();
    void sizeLinkAsksForResize();
    void deletedTileLeavesEntryInert();
    void entryDeletedWhileReading();

private:
    QTemporaryDir m_dir;
    QString m_tagged;
    QString m_plain;
    QString m_notAPicture;
};

void PhotoViewTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_plain = m_dir.filePath("plain.jpg");
    TestFixtures::writeImage(TestFixtures::markerImage(64, 48), m_plain);
    m_tagged = m_dir.filePath("tagged photo.jpg");
    ExifFixtures::writeTaggedJpeg(m_tagged);
    m_notAPicture = m_dir.filePath("notes.jpg");
    QFile notes(m_notAPicture);
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture\n");
    // The import's small picture of the tagged photo, a flat red one, so it can be told from the photo.
    QVERIFY(QDir(m_dir.path()).mkpath("thumb"));
    TestFixtures::writeImage(TestFixtures::flatImage(20, 10, Qt::red), m_dir.filePath("thumb/tagged photo.jpg"));
}

void PhotoViewTest::entryShowsNameAndSize_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("sizeText");

    QTest::newRow("with EXIF") << m_tagged << "64 x 48";
    QTest::newRow("without EXIF") << m_plain << "64 x 48";
    QTest::newRow("not a picture") << m_notAPicture << "-1 x -1";
    QTest::newRow("missing") << m_dir.filePath("gone.jpg") << "";
}

void PhotoViewTest::entryShowsNameAndSize()
{
    QFETCH(QString, photo);
    QFETCH(QString, sizeText);

    CLibraryItemThumbnail tile;
    tile.setImagePath(photo);
    CViewerThumbnail entry(&tile);
    QCOMPARE(entry.size(), QSize(250, 60));
    QCOMPARE(entry.getImagePath(), photo);

    if (sizeText.isEmpty()) {
        // A missing file gets neither links nor buttons, and the calls that would change them do nothing.
        QVERIFY(entry.findChildren<CLinkLable *>().isEmpty());
        QVERIFY(entry.findChildren<QPushButton *>().isEmpty());
        entry.setCropButtonHidden(false);
        entry.setImageSizeText(1, 2);
        QVERIFY(ExifFixtures::sharedReaderIdle());
        return;
    }
    const QString name = QFileInfo(photo).fileName();
    QVERIFY(labelWithText(entry, name));
    QVERIFY(ExifFixtures::entryLink(entry, sizeText));
    QVERIFY(ExifFixtures::entryLink(entry, "EXIF"));
    // Name and size are in the record at once, before any EXIF arrives, whether the photo has EXIF or not.
    const CImageInfo *record = tile.getImageInfo();
    QCOMPARE(record->getFileName(), name);
    QCOMPARE(record->getFilePath(), photo);
    if (sizeText != "-1 x -1")
        QCOMPARE(QString("%1 x %2").arg(record->getImageWidth()).arg(record->getImageHeight()), sizeText);

    entry.setImageSizeText(320, 240);
    QVERIFY(ExifFixtures::entryLink(entry, "320 x 240"));
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void PhotoViewTest::readingFillsRecord_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    const QList<std::tuple<QString, QString>> tagged = {
        {"Make", "Pelican"},
        {"CameraModel", "Heron 5"},
        {"DateTimeOriginal", "2021:03:04 05:06:07"},
        {"DateTime", "2021:03:04 05:06:07"},
        {"FNumber", "F2.8"},
        {"ExposureTime", "1/250 s"},
        {"IsoSpeed", "400"},
        {"Flash", "Fired"},
        {"FocalLength", "50.0 mm"},
        {"Copyright", "Jo: Doe"},
        {"IsExifAvailable", "true"},
        {"ImageWidth", "64"},
    };
    for (const auto &[field, expected] : tagged)
        QTest::addRow("with EXIF %s", qPrintable(field)) << m_tagged << field << expected;
    // What an earlier reading left in the record does not survive a photo that has no EXIF now.
    const QList<std::tuple<QString, QString>> plain = {
        {"Make", ""},
        {"IsExifAvailable", "false"},
        {"ImageWidth", "64"},
        {"FileName", "plain.jpg"},
    };
    for (const auto &[field, expected] : plain)
        QTest::addRow("without EXIF %s", qPrintable(field)) << m_plain << field << expected;
}

void PhotoViewTest::readingFillsRecord()
{
    QFETCH(QString, photo);
    QFETCH(QString, field);
    QFETCH(QString, expected);

    CLibraryItemThumbnail tile;
    tile.setImagePath(photo);
    CImageInfo *record = tile.getImageInfo();
    record->setMake("Stale");
    record->setIsExifAvailable(true);

    QSignalSpy read(CExifReader::shared(), &CExifReader::exifRead);
    CViewerThumbnail entry(&tile);
    QTRY_COMPARE_WITH_TIMEOUT(read.count(), 1, 20000);

    const QMap<QString, QString> fields{
        {"Make", record->getMake()},
        {"CameraModel", record->getCameraModel()},
        {"DateTimeOriginal", record->getDateTimeOriginal()},
        {"DateTime", record->getDateTime()},
        {"FNumber", record->getFNumber()},
        {"ExposureTime", record->getExposureTime()},
        {"IsoSpeed", record->getIsoSpeed()},
        {"Flash", record->getFlash()},
        {"FocalLength", record->getFocalLength()},
        {"Copyright", record->getCopyright()},
        {"IsExifAvailable", record->getIsExifAvailable() ? "true" : "false"},
        {"ImageWidth", QString::number(record->getImageWidth())},
        {"FileName", record->getFileName()},
    };
    QVERIFY(fields.contains(field));
    QCOMPARE(fields.value(field), expected);

    // A photo without EXIF says why on its EXIF link; one with EXIF has nothing to explain.
    const QString explanation = ExifFixtures::entryLink(entry, "EXIF")->toolTip();
    QCOMPARE(explanation.isEmpty(), photo == m_tagged);
}

void PhotoViewTest::pictureComesFromThumbFolderAndPreview()
{
    CLibraryItemThumbnail tile;
    tile.setImagePath(m_tagged);
    CViewerThumbnail entry(&tile);
    QLabel *picture = pictureLabel(entry);
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(40, 20));
    QVERIFY(near(centreColour(picture->pixmap()), Qt::red));

    entry.setPreviewPixmap(QPixmap::fromImage(TestFixtures::flatImage(80, 80, Qt::blue)));
    QCOMPARE(picture->pixmap().size(), QSize(40, 40));
    QVERIFY(near(centreColour(picture->pixmap()), Qt::blue));

    entry.setPreviewPixmap(QPixmap());
    QVERIFY(near(centreColour(picture->pixmap()), Qt::blue));

    // The photo without a small picture in the thumb folder shows none.
    CLibraryItemThumbnail plainTile;
    plainTile.setImagePath(m_plain);
    CViewerThumbnail plainEntry(&plainTile);
    QVERIFY(pictureLabel(plainEntry)->pixmap().isNull());
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void PhotoViewTest::clickTogglesSelection()
{
    CLibraryItemThumbnail tile;
    tile.setImagePath(m_plain);
    CViewerThumbnail entry(&tile);
    QSignalSpy selected(&entry, &CViewerThumbnail::selectedThumbnail);
    QSignalSpy unselected(&entry, &CViewerThumbnail::unselectThumbnail);

    QTest::mouseClick(&entry, Qt::LeftButton);
    QVERIFY(entry.isSelected());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(0).value<CViewerThumbnail *>(), &entry);
    QTest::mouseClick(&entry, Qt::RightButton);
    QVERIFY(!entry.isSelected());
    QCOMPARE(unselected.count(), 1);
    QCOMPARE(unselected.at(0).at(0).value<CViewerThumbnail *>(), &entry);

    // A step of the EXIF dialog announces the entry stepped to; this entry's own state stays.
    CViewerThumbnail other(&tile);
    entry.handlerNextPrevious(&other);
    QCOMPARE(selected.count(), 2);
    QCOMPARE(selected.at(1).at(0).value<CViewerThumbnail *>(), &other);
    QVERIFY(!entry.isSelected());
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void PhotoViewTest::editButtonsSelectAndOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("openSignal");

    QTest::newRow("effect") << "imageMagick" << QByteArray(SIGNAL(openMagickFrameWidget(CLibraryItemThumbnail*)));
    QTest::newRow("crop") << "crop" << QByteArray(SIGNAL(openCropFrameWidget(CLibraryItemThumbnail*)));
    QTest::newRow("frame") << "frame" << QByteArray(SIGNAL(openFrameWidget(CLibraryItemThumbnail*)));
    QTest::newRow("rename") << "rename" << QByteArray(SIGNAL(openRenameFrameWidget(CLibraryItemThumbnail*)));
}

void PhotoViewTest::editButtonsSelectAndOpen()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, openSignal);

    CLibraryItemThumbnail tile;
    tile.setImagePath(m_plain);
    CViewerThumbnail entry(&tile);
    auto *pushButton = entry.findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    QCOMPARE(pushButton->size(), QSize(16, 16));
    // The marks appear only when the edit is applied to the photo.
    QVERIFY(pushButton->isHidden());
    QList<QPushButton *> all = entry.findChildren<QPushButton *>();
    entry.setEffectButtonHidden(false);
    entry.setCropButtonHidden(false);
    entry.setFrameButtonHidden(false);
    entry.setRenameButtonHidden(false);
    QVERIFY(std::none_of(all.cbegin(), all.cend(), [](QPushButton *b) { return b->isHidden(); }));

    QSignalSpy selected(&entry, &CViewerThumbnail::selectedThumbnail);
    QSignalSpy unselected(&entry, &CViewerThumbnail::unselectThumbnail);
    QSignalSpy opened(&entry, openSignal.constData());

    // An unselected entry is selected first, then the editor is asked for.
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QVERIFY(entry.isSelected());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).value<CLibraryItemThumbnail *>(), &tile);

    // A selected entry stays selected and only asks for the editor again.
    QTest::mouseClick(pushButton, Qt::LeftButton);
    QVERIFY(entry.isSelected());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(unselected.count(), 0);
    QCOMPARE(opened.count(), 2);

    entry.setCropButtonHidden(true);
    QVERIFY(entry.findChild<QPushButton *>("crop")->isHidden());
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void PhotoViewTest::sizeLinkAsksForResize()
{
    CLibraryItemThumbnail tile;
    tile.setImagePath(m_plain);
    CViewerThumbnail entry(&tile);
    QSignalSpy selected(&entry, &CViewerThumbnail::selectedThumbnail);
    QSignalSpy resize(&entry, &CViewerThumbnail::openResizeFrameWidget);

    QTest::mouseClick(ExifFixtures::entryLink(entry, "64 x 48"), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(resize.count(), 1);
    QCOMPARE(resize.at(0).at(0).value<CLibraryItemThumbnail *>(), &tile);
    QVERIFY(entry.isSelected());
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void PhotoViewTest::deletedTileLeavesEntryInert()
{
    auto tile = std::make_unique<CLibraryItemThumbnail>();
    tile->setImagePath(m_tagged);
    CViewerThumbnail entry(tile.get());
    QSignalSpy selected(&entry, &CViewerThumbnail::selectedThumbnail);
    QSignalSpy resize(&entry, &CViewerThumbnail::openResizeFrameWidget);
    QSignalSpy crop(&entry, &CViewerThumbnail::openCropFrameWidget);

    // Deleted while its EXIF is still being read.
    tile.reset();
    QVERIFY(!entry.getLibItemThumbnail());
    QVERIFY(!entry.isEnabled());
    QVERIFY(ExifFixtures::sharedReaderIdle());
    QCoreApplication::processEvents();

    const QStringList dialogs = ModalDialogs::closeModalsDuring([&] {
        entry.onClickCropButton();
        QTest::mouseClick(ExifFixtures::entryLink(entry, "64 x 48"), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QTest::mouseClick(ExifFixtures::entryLink(entry, "EXIF"), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    });
    QVERIFY(dialogs.isEmpty());
    QCOMPARE(selected.count(), 0);
    QCOMPARE(resize.count(), 0);
    QCOMPARE(crop.count(), 0);
    // The entry is still there to be taken out of the list.
    QCOMPARE(entry.getImagePath(), m_tagged);
}

void PhotoViewTest::entryDeletedWhileReading()
{
    CLibraryItemThumbnail tile;
    tile.setImagePath(m_tagged);
    auto entry = std::make_unique<CViewerThumbnail>(&tile);
    CAppModel::getInstance()->addSelectedImage(entry.get());
    auto survivor = std::make_unique<CViewerThumbnail>(&tile);
    CAppModel::getInstance()->addSelectedImage(survivor.get());

    entry.reset();
    // The model never hands out the deleted entry; the other one keeps reading and lands its values.
    QCOMPARE(CAppModel::getInstance()->getSelectedImages(), QList<CViewerThumbnail *>{survivor.get()});
    QVERIFY(ExifFixtures::sharedReaderIdle());
    QTRY_COMPARE(tile.getImageInfo()->getMake(), QString("Pelican"));
    survivor.reset();
    QVERIFY(CAppModel::getInstance()->getSelectedImages().isEmpty());
}

QTEST_MAIN(PhotoViewTest)
#include "tst_photo_view.moc"
