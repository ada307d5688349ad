// Crop, resize and rotation applied to and taken off a set of photos through their selected-photo entries:
// which photos each scope reaches, what their files, records and entries show afterwards, and what a photo
// that cannot be changed does to the others.

#include "BusyThreadPool.h"
#include "CancelOnProgress.h"
#include "ExifFixtures.h"
#include "LibraryFixtures.h"
#include "TestFixtures.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "output/core/CExportFormats.h"
#include "output/core/CExportJob.h"
#include "render/CCropWriter.h"
#include "render/CPixelLimit.h"
#include "render/CRenderPipeline.h"
#include "storage/CCropBackupNotes.h"
#include "workspace/CCropPanelAccess.h"
#include "workspace/CEditApplication.h"
#include "workspace/CPhotoBatchRun.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTransform>

#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace TestFixtures;

namespace {
QString sizeText(const QSize &size)
{
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// The crop panel as the workspace would hand it in: it remembers the bands given back.
class FakeCropPanel : public CCropPanelAccess
{
public:
    QRect shownBandRect() const override { return band; }
    QString imagePath() const override { return path; }
    void setCropRect(const QRect &rect) override { bandsGiven << rect; }
    void closeIfVisible() override
    {
        if (visible)
            ++closes;
        visible = false;
    }

    QRect band = QRect(3, 4, 50, 60);
    QString path;
    QList<QRect> bandsGiven;
    bool visible = true;
    int closes = 0;
};

// The photos of the edit set, each a JPEG file with its tile and entry; the first is the current photo.
class EditSet
{
public:
    explicit EditSet(const QList<QSize> &sizes)
    {
        CAppModel::getInstance()->clearSelectedImages();
        for (int i = 0; i < sizes.size(); ++i) {
            QImage image = markerImage(sizes.at(i).width(), sizes.at(i).height());
            // 96 dpi, as most cameras and editors leave it.
            image.setDotsPerMeterX(3780);
            image.setDotsPerMeterY(3780);
            const QString path = m_dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            writeImage(image, path);
            m_originals << fileBytes(path);
            auto tile = std::make_unique<CLibraryItemThumbnail>();
            tile->setImagePath(path);
            auto view = std::make_unique<CViewerThumbnail>(tile.get());
            CAppModel::getInstance()->addSelectedImage(view.get());
            m_tiles.push_back(std::move(tile));
            m_views.push_back(std::move(view));
        }
        // The EXIF readings the entries started must not land in the records in the middle of an edit.
        QVERIFY(ExifFixtures::sharedReaderIdle());
    }
    ~EditSet()
    {
        CAppModel::getInstance()->clearSelectedImages();
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    CViewerThumbnail *view(int i) const { return m_views.at(i).get(); }
    CImageInfo *record(int i) const { return m_tiles.at(i)->getImageInfo(); }
    QString path(int i) const { return view(i)->getImagePath(); }
    QSize fileSize(int i) const { return QImageReader(path(i)).size(); }
    bool isOriginal(int i) const { return fileBytes(path(i)) == m_originals.at(i); }
    bool cropMarkShown(int i) const
    {
        const QPushButton *button = view(i)->findChild<QPushButton *>(QStringLiteral("crop"));
        return button && !button->isHidden();
    }
    // The size of the entry's small picture.
    QSize pictureSize(int i) const
    {
        for (const QLabel *label : view(i)->findChildren<QLabel *>()) {
            if (label->size() == QSize(40, 40))
                return label->pixmap().size();
        }
        return QSize();
    }
    void deleteView(int i) { m_views.at(i).reset(); }
    int count() const { return int(m_views.size()); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir{LibraryFixtures::libraryFolderTemplate()};
    QList<QByteArray> m_originals;
    std::vector<std::unique_ptr<CLibraryItemThumbnail>> m_tiles;
    std::vector<std::unique_ptr<CViewerThumbnail>> m_views;
};

const QList<QSize> MixedSizes = {QSize(400, 300), QSize(400, 300), QSize(200, 100), QSize(640, 480)};
} // namespace

class TestEditApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cropScopesCutEachPhotoAndRestoreBringsItBack_data();
    void cropScopesCutEachPhotoAndRestoreBringsItBack();
    void twiceCroppedPhotoRestoresToTheFirstOriginal();
    void photosThatCannotBeCroppedAreReportedAndKept();
    void restoreGivesEachPhotoItsOwnOrientation();
    void restoreWithoutCropPanelDoesNothing();
    void cropWorksBesideTheWindowAndCancelLeavesPhotosUntouched();
    void restoreWorksBesideTheWindowAndCancelLeavesPhotosCut();

    void resizeScopes_data();
    void resizeScopes();
    void resizeRestoreKeepsResolutionAndClosesCropPanel();
    void allImagesWithTheLockKeepEachPhotosProportions_data();
    void allImagesWithTheLockKeepEachPhotosProportions();
    void cropAfterResizeExportsInTheCropsProportions();
    void sizesBeyondThePixelLimitAreRefused_data();
    void sizesBeyondThePixelLimitAreRefused();
    void turnedAndFlippedPhotosExportResizedInTheirOwnOrientation_data();
    void turnedAndFlippedPhotosExportResizedInTheirOwnOrientation();

    void rotationScopes_data();
    void rotationScopes();
    void rotationSameSizeComparesTheShownSize();
    void rotationShowsProgressAndReportsUnreadablePhotos();
    void rotationWalkFollowsAnEditSetThatShrinks();

private:
    QList<int> rotateAngles(const EditSet &set) const;
};

void TestEditApplication::cropScopesCutEachPhotoAndRestoreBringsItBack_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QList<QSize>>("sizes");

    // The band is the top-left quarter of a 200 x 150 preview: every photo reached keeps a quarter of its
    // own pixels, whatever its size.
    QTest::newRow("current") << 0 << QList<QSize>{{200, 150}, {400, 300}, {200, 100}, {640, 480}};
    QTest::newRow("same size") << 1 << QList<QSize>{{200, 150}, {200, 150}, {200, 100}, {640, 480}};
    QTest::newRow("all") << 2 << QList<QSize>{{200, 150}, {200, 150}, {100, 50}, {320, 240}};
    QTest::newRow("3 is none") << 3 << MixedSizes;
}

void TestEditApplication::cropScopesCutEachPhotoAndRestoreBringsItBack()
{
    QFETCH(int, scope);
    QFETCH(QList<QSize>, sizes);
    EditSet set(MixedSizes);
    FakeCropPanel panel;
    panel.path = set.path(0);
    CEditApplication edit;
    QSignalSpy refresh(&edit, &CEditApplication::previewRefreshRequested);

    const QStringList failures = edit.applyCrop(set.view(0), QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), scope, &panel);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(refresh.at(0), (QVariantList{0, int(CEditApplication::SizeAsUsual)}));
    int cropped = 0;
    for (int i = 0; i < set.count(); ++i) {
        const bool reached = sizes.at(i) != MixedSizes.at(i);
        cropped += reached ? 1 : 0;
        QCOMPARE(set.fileSize(i), sizes.at(i));
        QCOMPARE(set.view(i)->getImageSizeText(), sizeText(sizes.at(i)));
        QCOMPARE(set.record(i)->getIsImageCropped(), reached);
        QCOMPARE(set.cropMarkShown(i), reached);
        QCOMPARE(QFile::exists(CCropWriter::backupPathFor(set.path(i))), reached);
        if (reached) {
            QCOMPARE(set.record(i)->getCropWidgetRect(), panel.band);
            // The top-left quarter holds the red marker of the photo's own top-left corner.
            QCOMPARE(QImage(set.path(i)).pixelColor(1, 1).red() > 200, true);
        }
    }

    // The same scope taken off again: the cropped current photo's size now names the same-size photos.
    refresh.clear();
    QVERIFY(edit.restoreCrop(set.view(0), scope, &panel).isEmpty());
    QCOMPARE(refresh.count(), 1);
    QCOMPARE(panel.bandsGiven.size(), cropped);
    for (int i = 0; i < set.count(); ++i) {
        QVERIFY2(set.isOriginal(i), qPrintable(set.path(i)));
        QVERIFY(!QFile::exists(CCropWriter::backupPathFor(set.path(i))));
        QVERIFY(!set.record(i)->getIsImageCropped());
        QVERIFY(!set.cropMarkShown(i));
        QCOMPARE(set.view(i)->getImageSizeText(), sizeText(MixedSizes.at(i)));
    }
    QCOMPARE(QDir(set.folder()).entryList(QDir::Files | QDir::Hidden).size(), set.count());
}

void TestEditApplication::twiceCroppedPhotoRestoresToTheFirstOriginal()
{
    EditSet set({QSize(400, 300)});
    FakeCropPanel panel;
    CEditApplication edit;
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 400, 300), QRect(0, 0, 200, 150), 0, &panel).isEmpty());
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 200, 150), QRect(50, 50, 100, 50), 0, &panel).isEmpty());
    QCOMPARE(set.fileSize(0), QSize(100, 50));
    QVERIFY(edit.restoreCrop(set.view(0), 0, &panel).isEmpty());
    QVERIFY(set.isOriginal(0));
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(set.path(0))));
    QCOMPARE(set.view(0)->getImageSizeText(), QStringLiteral("400 x 300"));
}

void TestEditApplication::photosThatCannotBeCroppedAreReportedAndKept()
{
    EditSet set(MixedSizes);
    FakeCropPanel panel;
    // A read-only photo, one removed from disk behind the program's back, one that is no file for the
    // moment (a fifo in its place).
    QVERIFY(QFile::setPermissions(set.path(1), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::remove(set.path(2)));
    const QString keptAside = set.path(3) + QStringLiteral(".kept");
    QVERIFY(QFile::rename(set.path(3), keptAside));
    QCOMPARE(::mkfifo(QFile::encodeName(set.path(3)).constData(), 0644), 0);
    set.record(3)->setRotateAngle(90);
    CEditApplication edit;

    const QStringList failures = edit.applyCrop(set.view(0), QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), 2, &panel);
    QCOMPARE(failures.size(), 3);
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(failures.at(i - 1).contains(QFileInfo(set.path(i)).fileName()), qPrintable(failures.at(i - 1)));
    QCOMPARE(set.fileSize(0), QSize(200, 150));
    QVERIFY(QFile::remove(set.path(3)));
    QVERIFY(QFile::rename(keptAside, set.path(3)));
    for (int i : {1, 3}) {
        QVERIFY(set.isOriginal(i));
        QVERIFY(!set.record(i)->getIsImageCropped());
        QVERIFY(!set.cropMarkShown(i));
        QCOMPARE(set.view(i)->getImageSizeText(), sizeText(MixedSizes.at(i)));
    }
    QVERIFY(!QFile::exists(CCropWriter::backupPathFor(set.path(1))));
    // The rotation the failed crop would have made part of the file is still the record's.
    QCOMPARE(set.record(3)->getRotateAngle(), 90);

    // Restoring all puts the one cropped photo back and leaves the others alone.
    QVERIFY(edit.restoreCrop(set.view(0), 2, &panel).isEmpty());
    QVERIFY(set.isOriginal(0));
    QVERIFY(set.isOriginal(3));
    QCOMPARE(set.record(3)->getRotateAngle(), 90);
}

void TestEditApplication::restoreGivesEachPhotoItsOwnOrientation()
{
    EditSet set({QSize(400, 300), QSize(400, 300)});
    set.record(0)->setRotateAngle(90);
    set.record(1)->setRotateAngle(-180);
    set.record(1)->setSavedFlipVertical(true);
    FakeCropPanel panel;
    CEditApplication edit;
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 300, 400), QRect(0, 0, 150, 200), 2, &panel).isEmpty());
    // Each photo was turned by its own rotation before the cut.
    QCOMPARE(set.fileSize(0), QSize(150, 200));
    QCOMPARE(set.fileSize(1), QSize(200, 150));
    QCOMPARE(set.record(0)->getRotateAngle(), 0);

    QVERIFY(edit.restoreCrop(set.view(0), 2, &panel).isEmpty());
    QCOMPARE(set.record(0)->getRotateAngle(), 90);
    QCOMPARE(set.record(1)->getRotateAngle(), -180);
    QVERIFY(!set.record(0)->getFlipVertical());
    QVERIFY(set.record(1)->getFlipVertical());
    QVERIFY(set.isOriginal(0) && set.isOriginal(1));
}

void TestEditApplication::restoreWithoutCropPanelDoesNothing()
{
    EditSet set({QSize(400, 300)});
    FakeCropPanel panel;
    CEditApplication edit;
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 400, 300), QRect(0, 0, 200, 150), 0, &panel).isEmpty());
    QSignalSpy refresh(&edit, &CEditApplication::previewRefreshRequested);
    QVERIFY(edit.restoreCrop(set.view(0), 2, nullptr).isEmpty());
    QCOMPARE(refresh.count(), 0);
    QCOMPARE(set.fileSize(0), QSize(200, 150));
    QVERIFY(QFile::exists(CCropWriter::backupPathFor(set.path(0))));
    QVERIFY(set.record(0)->getIsImageCropped());
}

// The crop of all photos while the pool is held: the window answers, the progress window shows the first
// photo and Cancel stops the run before any photo was begun. Each is then as it was, with no backup or note.
void TestEditApplication::cropWorksBesideTheWindowAndCancelLeavesPhotosUntouched()
{
    EditSet set(MixedSizes);
    FakeCropPanel panel;
    QWidget workspace;
    CEditApplication edit(&workspace);
    BusyThreadPool busy(CPhotoBatchRun::pool());
    CancelOnProgress user(&workspace, &busy);

    const QStringList failures = edit.applyCrop(set.view(0), QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), 2, &panel);
    QVERIFY(user.pressed());
    QVERIFY(user.turnsWhileHeld() > 1);
    QCOMPARE(user.label(), QStringLiteral("Photo 1 of 4"));
    QVERIFY(user.windowModal());
    QVERIFY(edit.wasCancelled());
    QVERIFY(failures.isEmpty());
    for (int i = 0; i < set.count(); ++i) {
        QVERIFY(set.isOriginal(i));
        QVERIFY(!set.record(i)->getIsImageCropped());
        QVERIFY(!set.cropMarkShown(i));
        QVERIFY(!CCropBackupNotes::noteOf(set.path(i)));
    }
    QCOMPARE(QDir(set.folder()).entryList(QDir::Files | QDir::Hidden).size(), set.count());
}

// The restore of all cut photos while the pool is held: the backups are checked on the pool, and Cancel
// before any check ended leaves every photo cut, its record, mark and note with it; a later restore puts
// them all back.
void TestEditApplication::restoreWorksBesideTheWindowAndCancelLeavesPhotosCut()
{
    EditSet set(MixedSizes);
    FakeCropPanel panel;
    QWidget workspace;
    CEditApplication edit(&workspace);
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), 2, &panel).isEmpty());
    QVERIFY(!edit.wasCancelled());
    {
        BusyThreadPool busy(CPhotoBatchRun::pool());
        CancelOnProgress user(&workspace, &busy);
        QVERIFY(edit.restoreCrop(set.view(0), 2, &panel).isEmpty());
        QVERIFY(user.pressed());
        QVERIFY(user.turnsWhileHeld() > 1);
        QCOMPARE(user.label(), QStringLiteral("Photo 1 of 4"));
    }
    QVERIFY(edit.wasCancelled());
    for (int i = 0; i < set.count(); ++i) {
        QVERIFY(CCropBackupNotes::noteOf(set.path(i)));
        QVERIFY(!set.isOriginal(i));
        QVERIFY(set.record(i)->getIsImageCropped());
        QVERIFY(set.cropMarkShown(i));
    }

    QVERIFY(edit.restoreCrop(set.view(0), 2, &panel).isEmpty());
    QVERIFY(!edit.wasCancelled());
    for (int i = 0; i < set.count(); ++i) {
        QVERIFY(set.isOriginal(i));
        QVERIFY(!set.record(i)->getIsImageCropped());
        QVERIFY(!CCropBackupNotes::noteOf(set.path(i)));
    }
}

void TestEditApplication::resizeScopes_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<int>("dpiMode");
    QTest::addColumn<bool>("percentFlag");
    QTest::addColumn<QList<QSize>>("dests");

    // The photos are 400 x 300, 400 x 300 and 200 x 100 at 96 dpi; the panel sends 400 x 300 to 200 x 150
    // and 50 percent.
    const QSize none(0, 0);
    QTest::newRow("current") << 0 << 0 << false << QList<QSize>{{200, 150}, none, none};
    QTest::newRow("same size") << 1 << 0 << false << QList<QSize>{{200, 150}, {200, 150}, none};
    QTest::newRow("all, the panel's size") << 2 << 0 << false << QList<QSize>{{200, 150}, {200, 150}, {200, 150}};
    QTest::newRow("all, 50 percent") << 2 << 0 << true << QList<QSize>{{200, 150}, {200, 150}, {100, 50}};
    QTest::newRow("all, 72 dpi") << 2 << 1 << false << QList<QSize>{{300, 225}, {300, 225}, {150, 75}};
    QTest::newRow("3 is none") << 3 << 0 << false << QList<QSize>{none, none, none};
}

void TestEditApplication::resizeScopes()
{
    QFETCH(int, scope);
    QFETCH(int, dpiMode);
    QFETCH(bool, percentFlag);
    QFETCH(QList<QSize>, dests);
    EditSet set({QSize(400, 300), QSize(400, 300), QSize(200, 100)});
    CEditApplication edit;
    QSignalSpy refresh(&edit, &CEditApplication::previewRefreshRequested);
    QVERIFY(edit.applyResize(set.view(0), QSize(400, 300), QSize(200, 150), 9, scope, dpiMode, percentFlag, 50).isEmpty());
    QCOMPARE(refresh.count(), 1);
    for (int i = 0; i < set.count(); ++i) {
        const QSize dest = dests.at(i);
        QCOMPARE(QSize(set.record(i)->getDestWidth(), set.record(i)->getDestHeight()), dest);
        const bool reached = !dest.isEmpty();
        QCOMPARE(set.view(i)->getImageSizeText(), sizeText(reached ? dest : set.fileSize(i)));
        QCOMPARE(set.record(i)->getPublishingMode(), reached ? 9 : 0);
        QCOMPARE(set.record(i)->getResizeSetting(), reached ? scope : 0);
        QCOMPARE(set.record(i)->getDpiMode(), reached ? dpiMode : 0);
    }
}

namespace {
// An orientation a photo is given before the resize: quarter turns through the rotate step, flips in the
// record as the flip buttons set them.
struct Orientation
{
    const char *name;
    QList<int> turns; // CRotationEdit directions, in order
    bool flipH = false;
    bool flipV = false;

    int angle() const
    {
        int angle = 0;
        for (int direction : turns)
            angle += direction == 1 ? -90 : 90;
        return angle;
    }
    bool onItsSide() const { return CImageInfoFields::isQuarterTurn(angle()); }
    // The marker picture turned and flipped by plain QImage calls: where each corner must land.
    QString cornersOf(const QImage &picture) const
    {
        QImage turned = picture.transformed(QTransform().rotate(angle()), Qt::FastTransformation);
        turned = turned.mirrored(flipH, false).mirrored(false, flipV);
        return cornerSignature(turned);
    }
};

const QList<Orientation> &orientations()
{
    static const QList<Orientation> list = {
        {"unturned", {}},
        {"right", {2}},
        {"left", {1}},
        {"half", {2, 2}},
        {"flipped across", {}, true},
        {"flipped upside down", {}, false, true},
        {"right and flipped", {2}, true},
    };
    return list;
}
} // namespace

namespace {
// Every photo of the set through the real export job, as PNG files into the folder.
CExportJob::Result exportAsPng(const EditSet &set, const QString &folder)
{
    CExportJob::Settings settings;
    settings.folder = folder;
    settings.format = CExportFormats::Png;
    QList<CExportPhoto> photos;
    for (int i = 0; i < set.count(); ++i)
        photos.append({set.record(i), set.path(i)});
    return CExportJob(settings).run(photos);
}
} // namespace

void TestEditApplication::turnedAndFlippedPhotosExportResizedInTheirOwnOrientation_data()
{
    QTest::addColumn<int>("current");   // the orientation of photo 0, the photo the panel was opened on
    QTest::addColumn<int>("other");     // the orientation of photo 1; photo 2 stays as it was taken
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("scope");
    const QStringList forms = {QStringLiteral("size"), QStringLiteral("width only"), QStringLiteral("percent"),
                               QStringLiteral("72 dpi")};
    for (int o = 0; o < orientations().size(); ++o) {
        // The other photo: turned the other way round from the current one, so "All Images" meets a photo
        // of another shape.
        const int other = orientations().at(o).onItsSide() ? 0 : 1;
        for (const QString &form : forms) {
            for (int scope : {0, 1, 2}) {
                QTest::addRow("%s, %s, scope %d", orientations().at(o).name, qPrintable(form), scope)
                    << o << other << form << scope;
            }
        }
    }
}

void TestEditApplication::turnedAndFlippedPhotosExportResizedInTheirOwnOrientation()
{
    QFETCH(int, current);
    QFETCH(int, other);
    QFETCH(QString, form);
    QFETCH(int, scope);
    EditSet set({QSize(400, 300), QSize(400, 300), QSize(400, 300)});
    CEditApplication edit;
    const QList<Orientation> given = {orientations().at(current), orientations().at(other), orientations().at(0)};
    for (int i = 0; i < set.count(); ++i) {
        for (int direction : given.at(i).turns)
            QVERIFY(edit.applyRotation(set.view(i), direction, 0, {set.view(i)}, nullptr, nullptr).isEmpty());
        set.record(i)->setFlipHorizontal(given.at(i).flipH);
        set.record(i)->setFlipVertical(given.at(i).flipV);
    }

    // The panel shows the current photo as it is seen, and sends sizes of that.
    auto shown = [&](int i) { return given.at(i).onItsSide() ? QSize(300, 400) : QSize(400, 300); };
    const QSize source = shown(0);
    // The files are 96 dpi: at 72 dpi the panel shows three quarters of each side.
    const int dpiMode = form == QLatin1String("72 dpi") ? 1 : 0;
    const bool percent = form == QLatin1String("percent");
    QSize dest = dpiMode == 1 ? source * 3 / 4 : source / 2;
    if (form == QLatin1String("width only"))
        dest.setHeight(0);
    QVERIFY(edit.applyResize(set.view(0), source, dest, percent ? 9 : 0, scope, dpiMode, percent, 50).isEmpty());

    auto expected = [&](int i) {
        const QSize own = shown(i);
        const bool reached = i == 0 || scope == 2 || (scope == 1 && own == source);
        if (!reached)
            return own;
        if (dpiMode == 1 && scope == 2)
            return own * 3 / 4;
        // A size taken from a photo of the other shape (one lying, one upright) is turned to this one's.
        const QSize asGiven = scope == 2 && own != source ? dest.transposed() : dest;
        return QSize(asGiven.width() > 0 ? asGiven.width() : own.width(), asGiven.height() > 0 ? asGiven.height() : own.height());
    };

    QTemporaryDir out;
    const CExportJob::Result result = exportAsPng(set, out.path());
    QCOMPARE(result.writtenFiles.size(), set.count());
    for (int i = 0; i < set.count(); ++i) {
        const QImage exported(result.writtenFiles.at(i));
        QCOMPARE(exported.size(), expected(i));
        QCOMPARE(cornerSignature(exported), given.at(i).cornersOf(markerImage(400, 300)));
        // The preview is made by the same steps: it shows the same shape, and a resized photo's entry says so.
        QCOMPARE(CRenderPipeline::renderFile(set.record(i), set.path(i), CRenderPipeline::FullRender).size(), expected(i));
        if (set.record(i)->getDestWidth() > 0)
            QCOMPARE(set.view(i)->getImageSizeText(), sizeText(expected(i)));
    }
}

namespace {
// The photos exported as PNG files, in photo order.
QList<QSize> exportedSizes(const EditSet &set)
{
    QTemporaryDir out;
    const CExportJob::Result result = exportAsPng(set, out.path());
    QList<QSize> sizes;
    for (const QString &file : result.writtenFiles)
        sizes << QImageReader(file).size();
    return sizes;
}
} // namespace

void TestEditApplication::allImagesWithTheLockKeepEachPhotosProportions_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QSize>("dest");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QList<QSize>>("exported");

    // A 4:3 and a 1:2 photo. Locked, the width typed for the current photo is each photo's matching side
    // (the height of the one that stands the other way) and the other side follows that photo.
    QTest::newRow("locked, from the 4:3") << 0 << QSize(200, 150) << true << QList<QSize>{{200, 150}, {100, 200}};
    QTest::newRow("locked, from the 1:2") << 1 << QSize(60, 120) << true << QList<QSize>{{80, 60}, {60, 120}};
    QTest::newRow("locked, same shape as given") << 0 << QSize(100, 75) << true << QList<QSize>{{100, 75}, {50, 100}};
    // Unlocked, the one size goes on every photo (turned for the one standing the other way).
    QTest::newRow("unlocked") << 0 << QSize(200, 150) << false << QList<QSize>{{200, 150}, {150, 200}};
}

void TestEditApplication::allImagesWithTheLockKeepEachPhotosProportions()
{
    QFETCH(int, current);
    QFETCH(QSize, dest);
    QFETCH(bool, locked);
    QFETCH(QList<QSize>, exported);
    EditSet set({QSize(400, 300), QSize(100, 200)});
    CEditApplication edit;
    const QSize source = current == 0 ? QSize(400, 300) : QSize(100, 200);
    QVERIFY(edit.applyResize(set.view(current), source, dest, 0, 2, 0, false, 0, locked).isEmpty());
    QCOMPARE(exportedSizes(set), exported);
    for (int i = 0; i < set.count(); ++i)
        QCOMPARE(set.view(i)->getImageSizeText(), sizeText(exported.at(i)));
}

void TestEditApplication::cropAfterResizeExportsInTheCropsProportions()
{
    // A 400 x 600 photo resized to half, then cut to 360 x 500 of its own pixels: the export is the cut at
    // half its size, not the cut squeezed into 200 x 300.
    EditSet set({QSize(400, 600)});
    FakeCropPanel panel;
    CEditApplication edit;
    QVERIFY(edit.applyResize(set.view(0), QSize(400, 600), QSize(200, 300), 0, 0).isEmpty());
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 400, 600), QRect(20, 40, 360, 500), 0, &panel).isEmpty());
    QCOMPARE(set.fileSize(0), QSize(360, 500));
    QCOMPARE(set.view(0)->getImageSizeText(), QStringLiteral("180 x 250"));
    QCOMPARE(exportedSizes(set), QList<QSize>{QSize(180, 250)});

    // A second cut follows the first; the restore brings the whole photo back at its resized size.
    QVERIFY(edit.applyCrop(set.view(0), QRect(0, 0, 360, 500), QRect(0, 0, 180, 500), 0, &panel).isEmpty());
    QCOMPARE(exportedSizes(set), QList<QSize>{QSize(90, 250)});
    QVERIFY(edit.restoreCrop(set.view(0), 0, &panel).isEmpty());
    QVERIFY(set.isOriginal(0));
    QCOMPARE(set.view(0)->getImageSizeText(), QStringLiteral("200 x 300"));
    QCOMPARE(exportedSizes(set), QList<QSize>{QSize(200, 300)});
}

void TestEditApplication::sizesBeyondThePixelLimitAreRefused_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QSize>("dest");
    QTest::addColumn<bool>("percentFlag");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("locked");

    const int side = CPixelLimit::MaxSide;
    QTest::newRow("current, too wide") << 0 << QSize(side + 1, 10) << false << 0 << false;
    QTest::newRow("same size, too many pixels") << 1 << QSize(side, side) << false << 0 << false;
    QTest::newRow("all, too many pixels") << 2 << QSize(30000, 30000) << false << 0 << false;
    QTest::newRow("all, locked width too wide") << 2 << QSize(side + 1, 1) << false << 0 << true;
    QTest::newRow("all, 9999 percent") << 2 << QSize(400, 300) << true << 9999 << false;
}

void TestEditApplication::sizesBeyondThePixelLimitAreRefused()
{
    QFETCH(int, scope);
    QFETCH(QSize, dest);
    QFETCH(bool, percentFlag);
    QFETCH(int, percent);
    QFETCH(bool, locked);
    EditSet set({QSize(400, 300), QSize(400, 300)});
    CEditApplication edit;
    const QStringList failures =
        edit.applyResize(set.view(0), QSize(400, 300), dest, percentFlag ? 9 : 0, scope, 0, percentFlag, percent, locked);
    QVERIFY(!failures.isEmpty());
    QVERIFY2(failures.first().contains(QString::number(CPixelLimit::MaxSide)), qPrintable(failures.first()));
    for (int i = 0; i < set.count(); ++i) {
        QCOMPARE(set.record(i)->getDestWidth(), 0);
        QCOMPARE(set.view(i)->getImageSizeText(), QStringLiteral("400 x 300"));
    }

    // A record that asks for such a size anyway (set behind the panels' back) is refused by the render and
    // the export, which name the size; nothing is written.
    set.record(0)->setDestWidth(CPixelLimit::MaxSide + 1);
    set.record(0)->setDestHeight(300);
    QString error;
    QVERIFY(CRenderPipeline::renderFile(set.record(0), set.path(0), CRenderPipeline::FullRender, &error).isNull());
    QVERIFY2(error.contains(QString::number(CPixelLimit::MaxSide + 1)), qPrintable(error));
    QTemporaryDir out;
    CExportJob::Settings settings;
    settings.folder = out.path();
    const CExportJob::Result result = CExportJob(settings).run({{set.record(0), set.path(0)}});
    QVERIFY(result.writtenFiles.isEmpty());
    QCOMPARE(result.problems.size(), 1);
    QVERIFY2(result.problems.first().contains(QString::number(CPixelLimit::MaxSide + 1)), qPrintable(result.problems.first()));
    QVERIFY(QDir(out.path()).isEmpty());
}

void TestEditApplication::resizeRestoreKeepsResolutionAndClosesCropPanel()
{
    EditSet set({QSize(400, 300), QSize(200, 100)});
    CEditApplication edit;
    QVERIFY(edit.applyResize(set.view(0), QSize(), QSize(), 1, 2, 4).isEmpty());
    QCOMPARE(set.view(1)->getImageSizeText(), QStringLiteral("625 x 313"));
    FakeCropPanel panel;
    QVERIFY(edit.restoreResize(set.view(0), QSize(400, 300), 2, &panel).isEmpty());
    QCOMPARE(panel.closes, 1);
    for (int i = 0; i < set.count(); ++i) {
        QCOMPARE(QSize(set.record(i)->getDestWidth(), set.record(i)->getDestHeight()), set.fileSize(i));
        QCOMPARE(set.view(i)->getImageSizeText(), sizeText(set.fileSize(i)));
        QCOMPARE(set.record(i)->getDpiMode(), 4);
        QCOMPARE(set.record(i)->getPublishingMode(), 0);
    }
    // The same size only: the 200 x 100 photo.
    QVERIFY(edit.restoreResize(set.view(0), QSize(200, 100), 1, nullptr).isEmpty());
    QCOMPARE(set.record(0)->getResizeSetting(), 2);
    QCOMPARE(set.record(1)->getResizeSetting(), 1);
}

QList<int> TestEditApplication::rotateAngles(const EditSet &set) const
{
    QList<int> angles;
    for (int i = 0; i < set.count(); ++i)
        angles << set.record(i)->getRotateAngle();
    return angles;
}

void TestEditApplication::rotationScopes_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QList<int>>("angles");
    QTest::addColumn<int>("sizing");

    // Turned left; the photos are 400 x 300 (current), 400 x 300, 200 x 100 and 640 x 480, and the first
    // and third are selected in the edit page.
    QTest::newRow("current") << 0 << QList<int>{-90, 0, 0, 0} << int(CEditApplication::SizeToPanel);
    QTest::newRow("same size") << 1 << QList<int>{-90, -90, 0, 0} << int(CEditApplication::NoSizing);
    QTest::newRow("all") << 2 << QList<int>{-90, -90, -90, -90} << int(CEditApplication::NoSizing);
    QTest::newRow("selected") << 4 << QList<int>{-90, 0, -90, 0} << int(CEditApplication::NoSizing);
    QTest::newRow("3 is none") << 3 << QList<int>{0, 0, 0, 0} << -1;
}

void TestEditApplication::rotationScopes()
{
    QFETCH(int, scope);
    QFETCH(QList<int>, angles);
    QFETCH(int, sizing);
    EditSet set(MixedSizes);
    const QList<CViewerThumbnail *> selected{set.view(0), set.view(2)};
    FakeCropPanel panel;
    CEditApplication edit;
    QSignalSpy refresh(&edit, &CEditApplication::previewRefreshRequested);

    QVERIFY(edit.applyRotation(set.view(0), 1, scope, selected, nullptr, &panel).isEmpty());
    QCOMPARE(rotateAngles(set), angles);
    QCOMPARE(refresh.count(), sizing < 0 ? 0 : 1);
    if (sizing >= 0)
        QCOMPARE(refresh.at(0).at(1).toInt(), sizing);
    QCOMPARE(panel.closes, scope == 0 ? 1 : 0);
    for (int i = 0; i < set.count(); ++i) {
        QCOMPARE(set.record(i)->getSavedRotateAngle(), angles.at(i));
        // A turned photo's entry shows its file turned: upright pictures, 40 high.
        if (angles.at(i) != 0)
            QCOMPARE(set.pictureSize(i), MixedSizes.at(i).transposed().scaled(40, 40, Qt::KeepAspectRatio));
        QVERIFY(set.isOriginal(i));
    }

    // Taken off by the same scope (the current photo's restore acts on the selected views).
    QVERIFY(edit.restoreRotation(set.view(0), scope, selected, nullptr).isEmpty());
    QCOMPARE(rotateAngles(set), (QList<int>{0, 0, 0, 0}));
    for (int i = 0; i < set.count(); ++i) {
        if (angles.at(i) != 0)
            QCOMPARE(set.pictureSize(i), MixedSizes.at(i).scaled(40, 40, Qt::KeepAspectRatio));
    }
}

void TestEditApplication::rotationSameSizeComparesTheShownSize()
{
    EditSet set({QSize(400, 300), QSize(400, 300), QSize(200, 100), QSize(64, 48)});
    // The second is shown resized, the third resized to the current photo's size, the fourth has a height only.
    set.record(1)->setDestWidth(200);
    set.record(1)->setDestHeight(150);
    set.record(2)->setDestWidth(400);
    set.record(2)->setDestHeight(300);
    set.record(3)->setDestHeight(300);
    CEditApplication edit;
    QVERIFY(edit.applyRotation(set.view(0), 2, 1, {}, nullptr, nullptr).isEmpty());
    QCOMPARE(rotateAngles(set), (QList<int>{90, 0, 90, 0}));

    // A size text that names no size reaches no photo.
    set.view(0)->setImageSizeText(-1, -1);
    QVERIFY(edit.applyRotation(set.view(0), 2, 1, {}, nullptr, nullptr).isEmpty());
    QCOMPARE(rotateAngles(set), (QList<int>{90, 0, 90, 0}));
}

void TestEditApplication::rotationShowsProgressAndReportsUnreadablePhotos()
{
    EditSet set(MixedSizes);
    QVERIFY(QFile::remove(set.path(1)));
    set.record(3)->setRotateAngle(270);
    QWidget rotatePanel;
    CEditApplication edit;
    QPointer<QProgressDialog> seen;
    connect(&edit, &CEditApplication::previewRefreshRequested, this, [&]() {
        seen = rotatePanel.findChild<QProgressDialog *>(QStringLiteral("progress"));
        QVERIFY(seen);
        QVERIFY(seen->isVisible());
        QCOMPARE(seen->labelText(), QStringLiteral("Applying..."));
        QCOMPARE(seen->styleSheet(), QStringLiteral("QProgressDialog#progress{background-color:rgb(76, 76, 76);}"));
        QCOMPARE(seen->windowModality(), Qt::WindowModal);
        QCOMPARE(seen->maximum(), 4);
        QVERIFY(seen->findChildren<QPushButton *>().isEmpty());
    });

    const QStringList failures = edit.applyRotation(set.view(0), 2, 2, {}, &rotatePanel, nullptr);
    QVERIFY(seen.isNull());
    QVERIFY(rotatePanel.findChildren<QProgressDialog *>().isEmpty());
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.at(0).contains(QStringLiteral("photo1.jpg")), qPrintable(failures.at(0)));
    // The missing photo is left as it was; a right turn from 270 is a full turn, stored as 0.
    QCOMPARE(rotateAngles(set), (QList<int>{90, 0, 90, 0}));
}

void TestEditApplication::rotationWalkFollowsAnEditSetThatShrinks()
{
    EditSet set(MixedSizes);
    CEditApplication edit;
    QWidget rotatePanel;
    // The user removes the last two photos from the edit set while the progress dialog lets events through.
    QTimer::singleShot(0, this, [&]() {
        set.deleteView(3);
        set.deleteView(2);
    });
    QVERIFY(edit.applyRotation(set.view(0), 1, 2, {}, &rotatePanel, nullptr).isEmpty());
    QCOMPARE(rotateAngles(set), (QList<int>{-90, -90, 0, 0}));
}

QTEST_MAIN(TestEditApplication)
#include "tst_edit_application.moc"
