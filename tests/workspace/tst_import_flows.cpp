// The workspace's ways in and out of the library: the import window, dropped folders, the camera roll,
// Facebook downloads and exported albums become libraries on disk and in the catalogue; photos, libraries
// and albums are deleted with exactly their own files and entries.
#include "LibraryFixtures.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"

#include "library/CAppModel.h"
#include "library/CImportWidget.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "app/core/CCapturedPhotoFiles.h"
#include "library/CSession.h"
#include "library/CViewerThumbnail.h"
#include "library/core/CCameraRollIntake.h"
#include "model/CImageInfo.h"
#include "storage/CAppSettings.h"
#include "storage/CCatalogueFile.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CLinkLable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImageReader>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace {
void writePicture(const QString &path, QSize size = QSize(60, 40))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TestFixtures::writeImage(TestFixtures::flatImage(size.width(), size.height(), Qt::darkGreen), path);
}

// QVERIFY returns from this helper alone: if the file cannot be opened, the failure is recorded
// but the calling test runs on. The file is closed when the QFile goes out of scope, so the bytes
// are on disk by the time the caller continues.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Reads the catalogue from disk on each call, so checks made through it concern what was stored
// and not what the widgets show.
QList<CCatalogueRow> catalogueRows()
{
    return CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows;
}

// The kind is the row index in the catalogue: 0 for libraries, 1 for albums. A missing row gives
// an empty list, just as a row without entries does.
QStringList libraryNames(int kind)
{
    QStringList names;
    const QList<CCatalogueRow> rows = catalogueRows();
    if (rows.size() > kind) {
        for (const CLibraryEntry &library : rows.at(kind).libraries)
            names.append(library.name);
    }
    return names;
}

// The counterpart of libraryNames() on screen: it takes the names from the tiles' labels, so a
// test can check the widgets and the catalogue separately.
QStringList tileNames(CRootNodeWidget *row)
{
    QStringList names;
    for (int i = 0; i < row->getLibraryThumbnailCount(); ++i)
        names.append(row->getNthLibraryThumbnail(i)->getNameLabel()->getLinkText());
    return names;
}

// Keeps the order of the photo list, which is what the order tests compare. A test that does not
// care about order has to sort the result itself.
QStringList listedPhotos(const QString &folder)
{
    QStringList names;
    for (const CPhotoEntry &photo : CImageListFile::readImageList(folder).photos)
        names.append(QFileInfo(photo.path).fileName());
    return names;
}

// Waits until the loader has put the current library's photos in the grid, then clears the selection the
// finished load makes.
void waitForGrid(CCentralWidget &workspace)
{
    // The expected count comes from the library's tile, so the wait ends when the grid has caught
    // up with it. QTRY_COMPARE runs the event loop meanwhile, which lets the loader's queued
    // results arrive.
    const int photos = workspace.currentLibrary()->getLibraryItemThumbnailCount();
    QTRY_COMPARE(workspace.m_listLibraryItems.size(), photos);
    // A full grid does not mean the thread has ended. Waiting for it and then processing events
    // delivers what it queued last, including the selection; clearing before that would let the
    // selection come back afterwards.
    workspace.m_loaderThread.wait();
    QCoreApplication::processEvents();
    workspace.onClickClearAllButton();
}

CLibraryThumbnail *tileNamed(const QString &name)
{
    CAppModel *model = CAppModel::getInstance();
    for (CRootNodeWidget *row : {model->getLibraryRootNodeWidget(), model->getAlbumRootNodeWidget()})
        for (int i = 0; i < row->getLibraryThumbnailCount(); ++i)
            if (row->getNthLibraryThumbnail(i)->getNameLabel()->getLinkText() == name)
                return row->getNthLibraryThumbnail(i);
    return nullptr;
}
} // namespace

// Qt Test runs each private slot that returns void and takes no arguments as a test. A test that
// needs existing libraries adds them before it builds CCentralWidget, because the workspace loads
// the catalogue while it is constructed.
class TestImportFlows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no catalogue
    // entries or imported folders carry over from one to the next.
    void init() { LibraryFixtures::resetDataFolder(); }

    void droppedFolderBecomesTheCurrentLibraryAndSurvivesAReload()
    {
        QTemporaryDir src;
        const QString trip = src.filePath("Trip");
        // The two pictures called a.jpg have opposite orientations, so the thumbnail sizes below
        // reveal which source ended up under which name.
        writePicture(trip + "/a.jpg", {300, 200});
        writePicture(trip + "/day2/a.jpg", {200, 300});
        // Two levels down and with an upper-case extension: the drop has to search subfolders and
        // ignore the case of the extension. The text file beside it must not be counted, which
        // leaves 3 photos.
        writePicture(trip + "/day2/deeper/b.PNG");
        writeBytes(trip + "/notes.txt", "x");
        QString id;
        {
            // The inner block destroys the workspace and then the session, in reverse order of
            // declaration, before the second pair is built. The second workspace therefore has
            // only the files on disk to start from.
            CSession session;
            CCentralWidget workspace;
            workspace.droppedPath(QStringList{trip});
            CLibraryThumbnail *current = workspace.currentLibrary();
            QVERIFY(current);
            QCOMPARE(current->getNameLabel()->getLinkText(), QStringLiteral("Trip"));
            QCOMPARE(current->getDescriptionLabel()->getLinkText(), QStringLiteral("3 Photo(s)"));
            QVERIFY(current->isSelected());
            QCOMPARE(tileNames(CAppModel::getInstance()->getLibraryRootNodeWidget()), QStringList{"Trip"});
            id = current->getLibraryId();
            const QString folder = current->getLibDirPath();
            QCOMPARE(folder, CDataFolder::getImportDirPath() + "/Trip");
            // The second a.jpg is renamed to "a - 2.jpg" instead of overwriting the first. It
            // sorts ahead of "a.jpg" because a space comes before a dot. The thumb folder is
            // absent because only files are listed.
            QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), QStringList({"a - 2.jpg", "a.jpg", "b.PNG", "images.xml"}));
            // Thumbnails keep their proportions with the longer side at 200: 300 by 200 becomes
            // 200 by 133, since 200 * 200 / 300 is 133.3, and the portrait picture becomes 133 by
            // 200.
            QCOMPARE(QImageReader(folder + "/thumb/a.jpg").size(), QSize(200, 133));
            QCOMPARE(QImageReader(folder + "/thumb/a - 2.jpg").size(), QSize(133, 200));
            QCOMPARE(current->getLibraryItemThumbnailCount(), 3);
            // Dropped sources stay where they were.
            QVERIFY(QFileInfo::exists(trip + "/day2/a.jpg"));
        }
        // A new session reads the same library back from the catalogue.
        CSession session;
        CCentralWidget workspace;
        QVERIFY(workspace.currentLibrary());
        QCOMPARE(workspace.currentLibrary()->getLibraryId(), id);
        QCOMPARE(workspace.currentLibrary()->getLibraryItemThumbnailCount(), 3);
        // The photo list keeps the order of intake, with the top folder's a.jpg first, unlike the
        // name-sorted directory listing above.
        QCOMPARE(listedPhotos(workspace.currentLibrary()->getLibDirPath()), QStringList({"a.jpg", "a - 2.jpg", "b.PNG"}));

        // Dropping nothing usable says so and makes no library.
        QString message;
        // Has to be armed before the drop: the message box is modal and would otherwise hold up
        // droppedPath() with nobody to close it. The text can be read once the call has returned.
        ModalDialogs::closeNextMessageBox(&message);
        workspace.droppedPath(QStringList{trip + "/notes.txt"});
        QCOMPARE(message, QStringLiteral("Image not found"));
        QCOMPARE(libraryNames(0), QStringList{"Trip"});
    }

    void importWindowCopiesTheSelectedPicturesAndDeletesOnlyThoseSources()
    {
        QTemporaryDir src;
        const QString folder = src.filePath("Garden");
        for (const char *name : {"1.jpg", "2.jpg", "3.png"})
            writePicture(folder + "/" + name);
        CSession session;
        CCentralWidget workspace;
        workspace.onClick_ImportButton();
        // The click returns with the window open and does not wait for it to close, so the test
        // can go on to drive the window's own widgets.
        CImportWidget *window = workspace.m_pImportWidget;
        QVERIFY(window && window->isVisible());
        QVERIFY(!window->m_pImportButton->isEnabled());

        // Choosing a folder fills in the name and the description at once, from the folder's name
        // and its picture count. The tiles arrive later from the loader, so they need a wait.
        window->onTreeItemClick(window->m_pFileSystemModel->index(folder));
        QCOMPARE(window->m_pLibraryNameEdit->text(), QStringLiteral("Garden"));
        QCOMPARE(window->m_pLibraryDescriptionEdit->text(), QStringLiteral("3 Photo(s)"));
        // The window's loader lists the folder and hands out each picture as a tile.
        QTRY_VERIFY(window->m_pSelectAllButton->isEnabled());
        QCOMPARE(window->m_listImportTiles.size(), 3);

        // Flips a tile and then emits its selection signal by hand, so that the window hears of
        // the change and can bring its import button up to date.
        auto toggle = [&](int i) {
            CLibraryItemThumbnail *tile = window->m_listImportTiles.at(i);
            tile->setSelectedAndUpdate(!tile->isSelected());
            emit tile->thumnailSelected();
        };
        // With one tile selected the import is allowed; flipping the same tile back leaves none,
        // and the button must be disabled again.
        toggle(0);
        QVERIFY(window->m_pImportButton->isEnabled());
        toggle(0);
        QVERIFY(!window->m_pImportButton->isEnabled());
        window->onClickSelectAll();
        for (int i = 0; i < window->m_listImportTiles.size(); ++i) {
            // Finds the tile by its path and not by its index, so this test does not depend on
            // tile order. The slash keeps a name such as 12.jpg from matching.
            if (window->m_listImportTiles.at(i)->getImagePath().endsWith("/2.jpg"))
                toggle(i); // 2.jpg stays out
        }
        QVERIFY(window->m_pImportButton->isEnabled());
        // The choice has to be made before the click, because the click runs the whole import
        // before it returns. That is also why the checks below need no waiting.
        window->m_pDeleteSourcesRadio->setChecked(true);
        window->m_pImportButton->click();

        QVERIFY(!window->isVisible());
        CLibraryThumbnail *current = workspace.currentLibrary();
        QVERIFY(current);
        QCOMPARE(current->getNameLabel()->getLinkText(), QStringLiteral("Garden"));
        QCOMPARE(current->getDescriptionLabel()->getLinkText(), QStringLiteral("2 Photo(s)"));
        // Sorted because this test is about which pictures came in; their order is covered by
        // aFoldersPhotosKeepTheirNameOrder().
        QStringList imported = listedPhotos(current->getLibDirPath());
        imported.sort();
        QCOMPARE(imported, QStringList({"1.jpg", "3.png"}));
        // The two imported sources are gone from the folder, while the picture left unselected is
        // untouched.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"2.jpg"});
        QCOMPARE(libraryNames(0), QStringList{"Garden"});
    }

    // A file of the batch that is no readable picture leaves the camera roll for a folder of the data folder
    // and is named once, in a message that does not hold up the answer to the device-import program.
    void cameraRollSetsAsideWhatCannotBeRead()
    {
        // Asks for the path without creating the folder, so the later checks that the camera roll
        // has disappeared are not upset by the question itself.
        const QString roll = CDataFolder::getCameraRollDirPathNoCreate();
        // The four readable pictures mix upper and lower case and the long and short spellings of
        // the TIFF and JPEG extensions; all of them have to be taken in.
        writePicture(roll + "/IMG_1.TIFF");
        writePicture(roll + "/IMG_2.jpeg");
        writePicture(roll + "/IMG_4.JPG");
        writePicture(roll + "/IMG_5.tif");
        // The extension is an accepted one but the content is no image, so the name alone cannot
        // tell that this file has to be set aside.
        writeBytes(roll + "/IMG_3.jpg", "broken transfer");
        CSession session;
        CCentralWidget workspace;
        // The spies are attached before the first check because its signals are emitted while
        // checkCameraRoll() runs.
        QSignalSpy takenIn(&workspace, &CCentralWidget::cameraRollTakenIn);
        QSignalSpy notTakenIn(&workspace, &CCentralWidget::cameraRollNotTakenIn);
        QSignalSpy empty(&workspace, &CCentralWidget::cameraRollEmpty);
        workspace.checkCameraRoll();
        // Settled before anyone closed the message: it is still open.
        QCOMPARE(takenIn.size(), 1);
        QVERIFY(workspace.cameraRollImport());
        // The cast gives null when the active modal widget is missing or is something other than a
        // message box, and the next line then fails before the pointer is used.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box && box->isVisible());
        QVERIFY2(box->text().contains("IMG_3.jpg") && box->text().contains(CCameraRollIntake::setAsideDirPath()),
                 qPrintable(box->text()));
        // Counts the lines of the message that name the file. One line means it is not reported
        // twice within the same text.
        QCOMPARE(box->text().split('\n').filter("IMG_3.jpg").size(), 1);
        QCOMPARE(listedPhotos(workspace.currentLibrary()->getLibDirPath()),
                 QStringList({"IMG_1.TIFF", "IMG_2.jpeg", "IMG_4.JPG", "IMG_5.tif"}));
        QCOMPARE(workspace.currentLibrary()->getNameLabel()->getLinkText(), QStringLiteral("Untitled"));
        // Once the readable pictures are imported and the unreadable one is moved away, the camera
        // roll folder itself is removed.
        QVERIFY(!QFileInfo::exists(roll));
        QCOMPARE(QDir(CCameraRollIntake::setAsideDirPath()).entryList(QDir::Files), QStringList{"IMG_3.jpg"});

        // A second batch while the message is open lands once, and only its own photo; nothing is named again.
        writePicture(roll + "/IMG_6.jpg");
        workspace.checkCameraRoll();
        QCOMPARE(takenIn.size(), 2);
        // Both batches ask for the name "Untitled". The second becomes "Untitled - 1", so the
        // first library is neither replaced nor added to.
        QCOMPARE(libraryNames(0), QStringList({"Untitled", "Untitled - 1"}));
        QCOMPARE(listedPhotos(workspace.currentLibrary()->getLibDirPath()), QStringList{"IMG_6.jpg"});
        // The same pointer as before shows that the first message is still the active one and no
        // second box was opened over it.
        QCOMPARE(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()), box);
        // Closed here so that the helper armed for the next batch meets that batch's message and
        // not this one.
        box->close();

        // A batch of nothing readable makes no library: said to be so, and the file is set aside as well.
        writeBytes(roll + "/IMG_3.jpg", "broken again");
        QString message;
        ModalDialogs::closeNextMessageBox(&message);
        workspace.checkCameraRoll();
        QCOMPARE(notTakenIn.size(), 1);
        // The message does not block checkCameraRoll(), so its text may arrive only after the call
        // has returned; the check keeps the event loop running until it does.
        QTRY_VERIFY2(message.contains("No library was made"), qPrintable(message));
        // IMG_3.jpg is already in the set-aside folder from the first batch, so the newcomer is
        // stored as IMG_3-1.jpg and both survive. It is listed first because a hyphen sorts before
        // a dot.
        QCOMPARE(QDir(CCameraRollIntake::setAsideDirPath()).entryList(QDir::Files, QDir::Name),
                 QStringList({"IMG_3-1.jpg", "IMG_3.jpg"}));
        QCOMPARE(libraryNames(0).size(), 2);

        // An empty or missing camera roll imports nothing.
        workspace.checkCameraRoll();
        QCOMPARE(empty.size(), 1);
        QCOMPARE(takenIn.size(), 2);
    }

    // Sixteen photos come in by name order through the import window and a drop, and keep it in the
    // workspace's grid and the photo list.
    void aFoldersPhotosKeepTheirNameOrder()
    {
        QTemporaryDir src;
        const QString folder = src.filePath("Trip");
        // The helper writes the 16 pictures and returns their names in the order that the window,
        // the grid and the photo list are all compared with.
        const QStringList expected = TestFixtures::writeNumberedPhotos(folder, QStringLiteral("trip"), 16);
        auto gridNames = [](CCentralWidget &workspace) {
            QStringList names;
            for (CLibraryItemThumbnail *tile : workspace.m_listLibraryItems)
                names << QFileInfo(tile->getImagePath()).fileName();
            return names;
        };
        CSession session;
        CCentralWidget workspace;
        workspace.onClick_ImportButton();
        CImportWidget *window = workspace.m_pImportWidget;
        window->onTreeItemClick(window->m_pFileSystemModel->index(folder));
        QTRY_VERIFY(window->m_pSelectAllButton->isEnabled());
        QStringList offered;
        for (CLibraryItemThumbnail *tile : window->m_listImportTiles)
            offered << QFileInfo(tile->getImagePath()).fileName();
        QCOMPARE(offered, expected);
        // The tiles stand in the grid in the same order, three to a row.
        QCOMPARE(window->m_pTileGridLayout->itemAtPosition(3, 1)->widget(), window->m_listImportTiles.at(10));
        window->onClickSelectAll();
        window->m_pImportButton->click();
        // The grid fills in the background after the import, so its order can be compared only
        // once the loader has finished.
        waitForGrid(workspace);
        QCOMPARE(gridNames(workspace), expected);
        QCOMPARE(listedPhotos(workspace.currentLibrary()->getLibDirPath()), expected);

        // The same folder again, this time by the drop path, which does not pass through the
        // import window and so has to keep the order on its own.
        workspace.droppedPath(QStringList{folder});
        waitForGrid(workspace);
        QCOMPARE(gridNames(workspace), expected);
        QCOMPARE(listedPhotos(workspace.currentLibrary()->getLibDirPath()), expected);
    }

    void doneArrivingDuringAnImportTakesTheBatchInOnce()
    {
        // The announcement from the camera can come again while the first one is still being
        // handled. The outcome checked is the total number of photos, not the library each one
        // lands in.
        const QString roll = CDataFolder::getCameraRollDirPathNoCreate();
        for (int i = 0; i < 12; ++i)
            writePicture(roll + QStringLiteral("/first%1.jpg").arg(i), {800, 600});
        CSession session;
        CCentralWidget workspace;
        // A second "done" comes in while the first batch is copied, announcing one more picture.
        QTimer::singleShot(0, &workspace, [&] {
            // A timer of zero milliseconds fires as soon as an event loop runs, so this check can
            // begin inside the one called below. It captures local variables by reference, which
            // holds because they outlive the workspace that the timer is tied to.
            writePicture(roll + "/second.jpg");
            workspace.checkCameraRoll();
        });
        workspace.checkCameraRoll();
        QTRY_VERIFY(!QFileInfo::exists(roll));
        // Summed over all libraries, because the late picture may join the first batch or get a
        // library of its own. 12 and 1 make 13; a batch taken in twice would give more.
        int photos = 0;
        for (const CLibraryEntry &library : catalogueRows().at(0).libraries)
            photos += library.photos.size();
        QCOMPARE(photos, 13);
    }

    // A catalogue entry naming a folder elsewhere on the disk (moved there, or written by hand).
    static CLibraryEntry libraryOutsideImport(const QString &outside, const QList<QSize> &photoSizes)
    {
        // Builds an ordinary library, moves its folder and then rewrites the stored paths to
        // match. Although it stands among the slots, Qt Test does not run it as a test, since it
        // takes arguments and returns a value.
        CLibraryEntry library = LibraryFixtures::addLibrary(QStringLiteral("Elsewhere"), photoSizes);
        // Two tests use the same outside folder, and a directory cannot be renamed onto a filled
        // one, so whatever is left there is removed first.
        CDataFolder::removeDirRecursively(outside);
        // QVERIFY expands to a plain return, which does not compile in a function that returns a
        // value; the lambda gives it a void function to return from. A failed rename is recorded,
        // but the helper carries on.
        [&] { QVERIFY(QDir().rename(library.libDirPath, outside)); }();
        // The folder's path is stored both in the catalogue and in the library's own photo list.
        // Changing only one would leave the two disagreeing about where the photos are.
        for (const QString &file : {CDataFolder::getRootXMLFilePath(), CImageListFile::imageListPath(outside)}) {
            QByteArray content = TestFixtures::fileBytes(file);
            content.replace(library.libDirPath.toUtf8(), outside.toUtf8());
            writeBytes(file, content);
        }
        // Brings the returned entry into line with the files, so that callers can use its photo
        // paths directly.
        for (CPhotoEntry &photo : library.photos)
            photo.path.replace(library.libDirPath, outside);
        library.libDirPath = outside;
        return library;
    }

    void libraryOutsideImportOpensReadOnly()
    {
        const QString outside = QDir::homePath() + QStringLiteral("/elsewhere");
        const CLibraryEntry library = libraryOutsideImport(outside, {{60, 40}});
        // The photo list's bytes and the folder's listing are recorded before the workspace opens
        // the library, so a write made merely by opening it would show up too.
        const QByteArray listBefore = TestFixtures::fileBytes(CImageListFile::imageListPath(outside));
        const QStringList before = QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        CSession session;
        std::unique_ptr<CCentralWidget> workspace;
        // The notice appears while the workspace is being constructed, so the construction has to
        // happen inside the helper. The unique_ptr lets the workspace outlive the lambda.
        const QStringList shown = ModalDialogs::closeModalsDuring([&] { workspace = std::make_unique<CCentralWidget>(); });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("read-only")) && shown.first().contains(outside), qPrintable(shown.first()));
        QCOMPARE(workspace->currentLibrary()->getLibDirPath(), outside);

        // Nothing is written into it: no new photo, no change to its photo list, no photo removed.
        QString error;
        const QString photo = QDir::homePath() + QStringLiteral("/WebCam-1Image.jpg");
        writePicture(photo);
        // A refusal is reported as an empty result together with an error that names the import
        // folder, the place where writing is allowed.
        QVERIFY(CCapturedPhotoFiles::copyIntoFolder(photo, outside, &error).isEmpty());
        QVERIFY2(error.contains(CDataFolder::getImportDirPath()), qPrintable(error));
        QVERIFY(!CImageListFile::appendImageToList(outside, photo, photo).ok);
        QVERIFY(!CImageListFile::removeImageFromList(outside, library.photos.first().path).ok);
        // An empty list is the harshest case: had the write gone through, the library would have
        // lost all its entries.
        QVERIFY(CImageListFile::writeImageList(outside, library.id, {}).isEmpty());
        // Hidden entries are part of both listings, so a temporary file left behind under a dotted
        // name would be noticed.
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(TestFixtures::fileBytes(CImageListFile::imageListPath(outside)), listBefore);
        QVERIFY(QFileInfo::exists(photo));

        // Opened again in the same run, it is not told twice.
        QCOMPARE(ModalDialogs::closeModalsDuring([&] { workspace->loadLibraryThumbnails(workspace->currentLibrary()); }), QStringList());
    }

    // Cropping a photo of such a library through the workspace: the photo is refused with the reason, and
    // neither the photo nor a backup nor a temporary file is written there.
    void cropOfALibraryOutsideImportWritesNothing()
    {
        const QString outside = QDir::homePath() + QStringLiteral("/elsewhere");
        const CLibraryEntry library = libraryOutsideImport(outside, {{400, 300}});
        const QByteArray photoBefore = TestFixtures::fileBytes(library.photos.first().path);
        const QStringList before = QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        CSession session;
        std::unique_ptr<CCentralWidget> workspace;
        // The read-only notice shown on opening is closed and its text dropped here, so that the
        // list collected later holds only what the crop says.
        ModalDialogs::closeModalsDuring([&] { workspace = std::make_unique<CCentralWidget>(); });
        QCOMPARE(workspace->currentLibrary()->getLibDirPath(), outside);
        // The photo has to be in the grid before the edit view is opened, and the viewer's
        // selected thumbnail also appears only after events have run; hence the two waits.
        QTRY_COMPARE(workspace->m_listLibraryItems.size(), 1);
        workspace->onClickEditButton();
        QTRY_VERIFY(workspace->m_pSelectedViewerThumb);
        QCOMPARE(workspace->m_pSelectedViewerThumb->getImagePath(), library.photos.first().path);

        // Both steps run inside the helper, so a message from either is caught. Exactly one is
        // expected for the whole attempt.
        const QStringList shown = ModalDialogs::closeModalsDuring([&] {
            workspace->onClickCropButton();
            workspace->handleCropWidgetApplySignal(QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), QString(), 0);
        });
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(QStringLiteral("was not cropped")) && shown.first().contains(outside)
                     && shown.first().contains(CDataFolder::getImportDirPath()),
                 qPrintable(shown.first()));
        QCOMPARE(TestFixtures::fileBytes(library.photos.first().path), photoBefore);
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        // The photo's state in memory must agree with the disk: a refused crop may not leave the
        // photo marked as cropped.
        QVERIFY(!workspace->m_pSelectedViewerThumb->getLibItemThumbnail()->getImageInfo()->getIsImageCropped());
    }

    void importTreeOpensAtPicturesOrTheLastImport()
    {
        // The standard location is only a path and may not exist yet, so it is created before the
        // tree is expected to open there.
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        const QString last = QDir::homePath() + QStringLiteral("/cards/Trip");
        QVERIFY(QDir().mkpath(last));
        // Builds a fresh window on each call, because the starting folder is worked out when the
        // window is created; a window already open would not show a changed setting.
        const auto openedAt = [] {
            CImportWidget window;
            return window.m_pFileSystemModel->filePath(window.treeView->currentIndex());
        };
        QCOMPARE(openedAt(), pictures);
        QVERIFY(CAppSettings::setAppSetting(QStringLiteral("Import"), QStringLiteral("RootPath"), last));
        QCOMPARE(openedAt(), last);
        // The last folder is gone: back to the Pictures folder, never the top of the disk.
        QVERIFY(QDir(last).removeRecursively());
        // The setting still names the deleted folder, so the window has to check that the folder
        // exists and not merely that a path is stored.
        QCOMPARE(openedAt(), pictures);
    }

    void facebookAlbumLeavesTheFrameTemplatesAlone()
    {
        const QString templates = CDataFolder::getTemplateDirPath();
        writePicture(templates + "/frame.png");
        // The downloads lie in a folder of their own, apart from the templates. The import removes
        // that whole folder afterwards, so nothing that should be kept may be stored in it.
        const QString handOver = CPhotoImport::facebookHandOverDirPath();
        const QStringList downloads = {handOver + "/11.jpg", handOver + "/12.jpg"};
        for (const QString &file : downloads)
            writePicture(file);
        CSession session;
        CCentralWidget workspace;
        workspace.handleFacebookImport(downloads, QStringLiteral("Beach party"));
        QVERIFY(QFileInfo::exists(templates + "/frame.png"));
        QVERIFY(!QFileInfo::exists(handOver));
        QCOMPARE(libraryNames(0), QStringList{"Beach party"});
        QCOMPARE(workspace.currentLibrary()->getLibraryItemThumbnailCount(), 2);
    }

    void exportedFilesBecomeANamedAlbum()
    {
        QTemporaryDir exported;
        writePicture(exported.filePath("e1.jpg"));
        writePicture(exported.filePath("e2.jpg"));
        CSession session;
        CCentralWidget workspace;
        // gone.jpg is never written. A missing file is skipped without failing the album, which is
        // why the description counts 2 photos for 3 paths.
        workspace.handleAlbum({exported.filePath("e1.jpg"), exported.filePath("e2.jpg"), exported.filePath("gone.jpg")},
                              false, QStringLiteral("For print"));
        CLibraryThumbnail *album = workspace.currentLibrary();
        QVERIFY(album);
        // Type 1 matches row 1 of the catalogue; the album has to appear there and in the album
        // row of tiles alike.
        QCOMPARE(album->getLibraryType(), 1);
        QCOMPARE(tileNames(CAppModel::getInstance()->getAlbumRootNodeWidget()), QStringList{"For print"});
        QCOMPARE(libraryNames(1), QStringList{"For print"});
        QCOMPARE(catalogueRows().at(1).libraries.at(0).description, QStringLiteral("2 Photo(s)"));
        QVERIFY(QFileInfo::exists(exported.filePath("e1.jpg")));
    }

    void deletingPhotosKeepsTheirFilesAndRecountsTheDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("after");
        QTest::newRow("program's count") << "3 Photo(s)" << "2 Photo(s)";
        // Only the leading number may change. The double space in the text shows that the rest is
        // kept as it is and not split into words and joined again.
        QTest::newRow("four words") << "3 from  the lake" << "2 from  the lake";
    }
    void deletingPhotosKeepsTheirFilesAndRecountsTheDescription()
    {
        QFETCH(QString, description);
        QFETCH(QString, after);
        const CLibraryEntry lake = LibraryFixtures::addLibrary("Lake", {{40, 30}, {30, 40}, {50, 50}});
        const CLibraryEntry other = LibraryFixtures::addLibrary("Other", {{40, 30}});
        // Has to come before the workspace is built, which reads the description from the
        // catalogue when it loads.
        CCatalogueFile::renameLibraryInCatalogue(description, "Lake", lake.id);
        CSession session;
        CCentralWidget workspace;
        QCOMPARE(workspace.currentLibrary()->getLibraryId(), lake.id);
        // The loader selects something when it finishes. Clearing that first makes the tile chosen
        // below the only one selected, as the "1 photo(s)" in the question confirms.
        waitForGrid(workspace);
        workspace.m_listLibraryItems.at(1)->setSelectedAndUpdate(true);
        // Changing the tile does not emit its signal here, so the workspace is told of the
        // selection directly before the delete is requested.
        workspace.itemSelected();

        QString question;
        // The answer is prepared in advance because the question is modal and
        // onClickDeleteButton() does not return until it has been answered.
        ModalDialogs::answerNextMessageBox(QMessageBox::Yes, &question);
        workspace.onClickDeleteButton();
        QCOMPARE(question, QStringLiteral("Are you sure you want to delete the 1 photo(s) selected"));
        // Out of the library's list, but its file and thumbnail stay in the library folder.
        const QString gone = lake.photos.at(1).path;
        // Goes through all three original entries, the removed one included, since deleting a
        // photo drops only its entry in the list.
        for (const CPhotoEntry &photo : lake.photos)
            QVERIFY(QFileInfo::exists(photo.path) && QFileInfo::exists(photo.thumbPath));
        QCOMPARE(listedPhotos(lake.libDirPath).size(), 2);
        QVERIFY(!listedPhotos(lake.libDirPath).contains(QFileInfo(gone).fileName()));
        QCOMPARE(workspace.m_listLibraryItems.size(), 2);
        // The new count has to reach both the tile's label and the stored catalogue; otherwise the
        // text would change back at the next start.
        QCOMPARE(workspace.currentLibrary()->getDescriptionLabel()->getLinkText(), after);
        QCOMPARE(catalogueRows().at(0).libraries.at(0).description, after);
        QCOMPARE(listedPhotos(other.libDirPath).size(), 1);
    }

    void deletingTheLastPhotoDeletesTheLibrary()
    {
        const CLibraryEntry only = LibraryFixtures::addLibrary("Only", {{40, 30}});
        // The album gives the workspace something it could wrongly switch to once the only library
        // is gone.
        LibraryFixtures::addLibrary("Album", {{40, 30}}, 1);
        CSession session;
        CCentralWidget workspace;
        QSignalSpy states(&workspace, &CCentralWidget::handleMenuState);
        waitForGrid(workspace);
        workspace.onClickSelectAllButton();
        ModalDialogs::answerNextMessageBox(QMessageBox::Yes);
        workspace.onClickDeleteButton();
        // Unlike the removal of single photos, emptying a library takes its folder and files with
        // it.
        QVERIFY(!QFileInfo::exists(only.libDirPath));
        QCOMPARE(libraryNames(0), QStringList());
        // An emptied library does not fall back to the albums.
        QVERIFY(!workspace.currentLibrary());
        // Only the last state reported counts, since the deletion may pass through others first.
        // The enum arrives wrapped in a QVariant and has to be unpacked to its own type.
        QCOMPARE(states.last().at(0).value<ButtonPressed>(), NothingLoaded);
        QCOMPARE(libraryNames(1), QStringList{"Album"});
    }

    void deletingLibrariesAndAlbumsRemovesExactlyTheirFolders()
    {
        const CLibraryEntry first = LibraryFixtures::addLibrary("First", {{40, 30}});
        const CLibraryEntry second = LibraryFixtures::addLibrary("Second", {{40, 30}});
        const CLibraryEntry album = LibraryFixtures::addLibrary("Kept album", {{40, 30}}, 1);
        const CLibraryEntry album2 = LibraryFixtures::addLibrary("Old album", {{40, 30}}, 1);
        CSession session;
        CCentralWidget workspace;
        QSignalSpy states(&workspace, &CCentralWidget::handleMenuState);
        QCOMPARE(workspace.currentLibrary()->getLibraryId(), first.id);

        // The current tile is a library: deleting "the selected album" is refused.
        QString message;
        // Armed before the call because the refusal is a modal message. The null argument names no
        // tile, so the choice rests on the current one, which is a library here.
        ModalDialogs::closeNextMessageBox(&message);
        workspace.deleteAlbum(nullptr, DeleteSelected);
        QCOMPARE(message, QStringLiteral("Please select album to delete"));
        QCOMPARE(libraryNames(1).size(), 2);

        // The current library is First, so that is the one deleted, and the remaining one takes
        // its place as current.
        workspace.deleteLibrary(nullptr, DeleteSelected);
        QVERIFY(!QFileInfo::exists(first.libDirPath));
        QVERIFY(QFileInfo::exists(second.libDirPath));
        QCOMPARE(libraryNames(0), QStringList{"Second"});
        QCOMPARE(workspace.currentLibrary()->getLibraryId(), second.id);

        // Every album goes, the current library stays.
        workspace.deleteAlbum(nullptr, DeleteAll);
        // Both album folders are gone although neither was current, while Second keeps its place
        // as the current library.
        QVERIFY(!QFileInfo::exists(album.libDirPath) && !QFileInfo::exists(album2.libDirPath));
        QCOMPARE(libraryNames(1), QStringList());
        QCOMPARE(workspace.currentLibrary()->getLibraryId(), second.id);

        // With the last library deleted there is nothing to fall back on: no current tile, a
        // disabled delete button and the state for nothing loaded.
        workspace.deleteLibrary(nullptr, DeleteAll);
        QVERIFY(!QFileInfo::exists(second.libDirPath));
        QVERIFY(!workspace.currentLibrary());
        QVERIFY(!workspace.deleteButton->isEnabled());
        QCOMPARE(states.last().at(0).value<ButtonPressed>(), NothingLoaded);
        // Deleting every library removes their folders one by one but leaves the import folder
        // that holds them, so the next import has its place.
        QVERIFY(QFileInfo::exists(CDataFolder::getImportDirPath()));
        QCOMPARE(CAppModel::getInstance()->getLibraryRootNodeWidget()->getLibraryThumbnailCount(), 0);
    }
};

// Supplies main() with the application object that widgets need. The generated file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImportFlows)
#include "tst_import_flows.moc"
