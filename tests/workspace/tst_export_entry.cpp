// The workspace's Export entry runs the whole export: the selected photos of the current library are written
// into the chosen folder with their edits and their EXIF data, and the photo records learn where.
#include "ExifFixtures.h"
#include "LibraryFixtures.h"
#include "ModalDialogs.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CSession.h"
#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "output/core/CExportFormats.h"
#include "storage/CDataFolder.h"
#include "workspace/CCentralWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Runs an export from library to written files: a library of three photos is set up, two are
// selected and edited through their tiles, the export dialog is filled in by a callback, and then
// the folder, the files and the photo records are compared. The selection lives in the CAppModel
// singleton and the files in the data folder, so init() resets both before each test.
class TestExportEntry : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void exportEntryWritesTheSelectedPhotos();
};

void TestExportEntry::init()
{
    LibraryFixtures::resetDataFolder();
    CAppModel::getInstance()->clearSelectedImages();
}

void TestExportEntry::exportEntryWritesTheSelectedPhotos()
{
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(40, 30), QSize(40, 30), QSize(30, 40)});
    CSession session;
    CCentralWidget workspace;
    QVERIFY(workspace.currentLibrary());
    const QList<CLibraryItemThumbnail *> tiles = workspace.currentLibrary()->getLibraryItemThumbnailList();
    QCOMPARE(tiles.size(), 3);
    // The library's own EXIF reading is over, so it cannot replace the camera model set below.
    QVERIFY(ExifFixtures::sharedReaderIdle());
    tiles.at(0)->setSelected(true);
    tiles.at(2)->setSelected(true);
    // The 30 x 40 photo turned by 90 degrees must come out 40 x 30, so the size read back below
    // shows whether the rotation was written.
    tiles.at(2)->getImageInfo()->setRotateAngle(90);
    tiles.at(2)->getImageInfo()->setCameraModel(QStringLiteral("Heron 5"));

    // Registered before the click, because the click is what opens the dialog this callback fills
    // in.
    ModalDialogs::whenShown("CExportImages", [](QWidget *widget) {
        auto *dialog = static_cast<CExportImages *>(widget);
        dialog->chkDestFolder->setChecked(false);
        dialog->chkAlbum->setChecked(false);
        dialog->txtPutinSubFolder->setText(QStringLiteral("Trip"));
        dialog->cmbOutputFormat->setCurrentIndex(CExportFormats::Png);
        dialog->btnExport->click();
    });
    workspace.onClickExportButton();

    const QDir folder(QDir(CDataFolder::getExportDirPath()).filePath(QStringLiteral("Trip")));
    // Hidden files are listed too, so a leftover hidden file would also break the count of two.
    const QStringList written = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(written.size(), 2);
    const QString turned = tiles.at(2)->getImageInfo()->getProcessedFilePath();
    QCOMPARE(QFileInfo(turned).dir(), folder);
    QCOMPARE(QImageReader(turned).size(), QSize(40, 30));
    QCOMPARE(ExifFixtures::readTags(turned).value(QStringLiteral("Exif.Image.Model")), QStringLiteral("Heron 5"));
    QVERIFY(QFileInfo::exists(tiles.at(0)->getImageInfo()->getProcessedFilePath()));
    // The middle photo was not selected, so its record must still name no exported file.
    QVERIFY(tiles.at(1)->getImageInfo()->getProcessedFilePath().isEmpty());
}

QTEST_MAIN(TestExportEntry)
#include "tst_export_entry.moc"
