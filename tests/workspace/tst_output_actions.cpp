// The workspace's output actions: every output window opens from the workspace with the selected photos,
// lives as long as its kind says, printing puts each selected photo on its own page, and a webcam photo ends
// up in a library.
#include "FakeCamera.h"
#include "LibraryFixtures.h"
#include "ModalDialogs.h"
#include "PdfPages.h"
#include "TestFixtures.h"

#include "app/CamImage.h"
#include "app/WebCamViewer.h"
#include "app/core/CFrameSource.h"
#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "library/CViewerThumbnail.h"
#include "library/CSession.h"
#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "publish/CCustomWebWidget.h"
#include "publish/CFacebook.h"
#include "publish/CFacebookImportWidget.h"
#include "publish/CFlickrWidget.h"
#include "publish/CMail.h"
#include "publish/CMySpaceWidget.h"
#include "publish/Ctwitter.h"
#include "render/CEffects.h"
#include "render/CRenderPipeline.h"
#include "storage/CCatalogueReader.h"
#include "storage/CDataFolder.h"
#include "storage/CImageListFile.h"
#include "workspace/CCentralWidget.h"
#include "widgets/CLinkLable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrlQuery>
#include <QWebEngineView>

#include <functional>
#include <memory>


using TestFixtures::child;

namespace {
// Window flags are masked with this value and then compared with it, so a window may carry further
// flags but fails as soon as one of these three is absent.
constexpr Qt::WindowFlags ShareWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;

// Records the pages the program asks the system browser to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // In order of arrival, with repeats kept, so the size counts how often a page was asked for.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by name through the meta-object, so it has to stay a slot taking
    // one QUrl, and its name has to match the "open" string given to setUrlHandler.
    void open(const QUrl &url) { opened << url; }
};

// Bare names of the regular files, without folders. A webcam folder that does not exist gives an
// empty list too, so comparing with an empty list holds in both cases.
QStringList webcamFiles()
{
    return QDir(CDataFolder::getWebcamDirPath()).entryList(QDir::Files);
}

// Looks through the tiles of the library row that CAppModel holds and returns the first whose name
// label shows the given text, or null. It sees what is on screen, not what the catalogue file
// says.
CLibraryThumbnail *libraryNamed(const QString &name)
{
    CRootNodeWidget *row = CAppModel::getInstance()->getLibraryRootNodeWidget();
    // Without a row the condition is false at once and the search ends in null.
    for (int i = 0; row && i < row->getLibraryThumbnailCount(); ++i) {
        CLibraryThumbnail *tile = row->getNthLibraryThumbnail(i);
        if (tile && tile->getNameLabel() && tile->getNameLabel()->getLinkText() == name)
            return tile;
    }
    return nullptr;
}
} // namespace

// Each test builds its own session and workspace as locals, after its libraries are on file. What
// outlives a test is the data folder, the CAppModel instance, the stored setting and the static
// camera opener, and init() puts these back.
class TestOutputActions : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this before every test function and, for a data-driven one, before every row, so
    // each action in the table starts from a fresh data folder.
    void init();
    void entryPointsHandOverTheSelectedPhotos_data();
    void entryPointsHandOverTheSelectedPhotos();
    void windowsLiveAsLongAsTheirKindSays();
    void facebookAuthorisationPageOpensOnlyOnce();
    void emailWithoutSelectionSaysSoAndOpensEmpty();
    void printsEverySelectedPhotoOnItsOwnPage();
    void everyOutputTakesTheSelectedPhotosOnceWithAnAlbumPresent();
    void webcamPhotoGoesIntoAnExistingLibrary();
    void webcamWithoutCameraSaysSoAndKeepsNothing();

private:
    // A current library "Trips" of three photos with the first and the last selected in the grid.
    QStringList selectTwoOfThree(CCentralWidget &workspace);
};

void TestOutputActions::init()
{
    LibraryFixtures::resetDataFolder();
    // The model is one instance for the whole process; views listed by an earlier test would
    // otherwise still count as selected.
    CAppModel::getInstance()->clearSelectedImages();
    // With this value stored the Facebook action leaves the authorisation page unopened. The
    // authorisation test removes it again under the same organisation, application and key, so the
    // strings have to agree.
    QSettings(QStringLiteral("Facebbok"), QStringLiteral("runningStatus")).setValue(QStringLiteral("status"), true);
    // The opener is static, so a fake camera set by one webcam test would otherwise serve the
    // next.
    WebCamViewer::setCameraOpener({});
}

// Needs a current library of exactly three photos. Returns the paths of the first and last in grid
// order, which is the order the callers expect from the outputs.
QStringList TestOutputActions::selectTwoOfThree(CCentralWidget &workspace)
{
    // QVERIFY leaves its function with a bare return, which does not compile where a QStringList
    // is returned. The lambda gives it a void function to leave; since that ends only the lambda,
    // the condition is tested again below.
    [&] { QVERIFY(workspace.currentLibrary()); }();
    if (!workspace.currentLibrary())
        return {};
    const QList<CLibraryItemThumbnail *> tiles = workspace.currentLibrary()->getLibraryItemThumbnailList();
    [&] { QCOMPARE(tiles.size(), 3); }();
    tiles.at(0)->setSelected(true);
    tiles.at(2)->setSelected(true);
    return {tiles.at(0)->getImagePath(), tiles.at(2)->getImagePath()};
}

void TestOutputActions::entryPointsHandOverTheSelectedPhotos_data()
{
    QTest::addColumn<QString>("action");
    // The text serves as row name and as data, and picks the branch in the test. A new action
    // needs its branch there as well: an unknown text would reach only the closing check of the
    // prepared photos.
    for (const char *action : {"email", "export", "facebook", "flickr", "twitter", "myspace", "ebay", "facebook import"})
        QTest::newRow(action) << QString::fromLatin1(action);
}

void TestOutputActions::entryPointsHandOverTheSelectedPhotos()
{
    QFETCH(QString, action);
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(40, 30), QSize(40, 30), QSize(30, 40)});
    // The session is declared before the workspace, so the workspace is destroyed first and has a
    // session throughout its life.
    CSession session;
    CCentralWidget workspace;
    const QStringList selected = selectTwoOfThree(workspace);

    // The photo views the output windows work from, after the action prepared them.
    auto editSet = [] {
        // Reads the model's list instead of the tiles' selection, so it shows what the action
        // handed over and not merely what was ticked.
        QStringList paths;
        for (CViewerThumbnail *view : CAppModel::getInstance()->getSelectedImages())
            paths << view->getLibItemThumbnail()->getImagePath();
        return paths;
    };
    // For windows that upload. A failed check leaves only this lambda, which is why each caller
    // verifies the window pointer itself before reading the path from it.
    auto checkUploader = [&](QWidget *window, const QString &singleImagePath) {
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), &workspace);
        QCOMPARE(int(window->windowFlags() & ShareWindowFlags), int(ShareWindowFlags));
        QVERIFY(window->isVisible());
        QVERIFY(singleImagePath.isEmpty());
        // An empty single path makes the upload list fall back on the prepared photos; they have
        // to match in number and order.
        QCOMPARE(CUploadWindow::filesToUpload(singleImagePath), selected);
    };

    if (action == QLatin1String("email")) {
        workspace.onClickEmailButton();
        CMail *mail = workspace.m_pMailWidget;
        QVERIFY(mail && mail->isVisible());
        QCOMPARE(mail->parentWidget(), &workspace);
        QCOMPARE(int(mail->windowFlags() & ShareWindowFlags), int(ShareWindowFlags));
        // The photos' own files are attached, and listed.
        QCOMPARE(mail->m_attachmentList, selected);
        // Names without folders, joined by a semicolon and a space, as in "a.jpg; b.jpg".
        QCOMPARE(mail->attachmentTxtEdit->toPlainText(),
                 QFileInfo(selected.at(0)).fileName() + QStringLiteral("; ") + QFileInfo(selected.at(1)).fileName());
    } else if (action == QLatin1String("export")) {
        QStringList seen;
        bool parentless = false;
        // Registered before the click, because the export dialog is modal and the click returns
        // only once it is closed. The callback therefore runs while the captured locals are alive,
        // and it notes what it sees for checking afterwards.
        ModalDialogs::whenShown("CExportImages", [&](QWidget *dialog) {
            seen = editSet();
            parentless = dialog->parentWidget() == nullptr;
            static_cast<QDialog *>(dialog)->reject();
        });
        workspace.onClickExportButton();
        QCOMPARE(seen, selected);
        QVERIFY(parentless);
    } else if (action == QLatin1String("facebook")) {
        workspace.onClickFaceBookButton();
        QVERIFY(workspace.m_pFacebookWidget);
        checkUploader(workspace.m_pFacebookWidget, workspace.m_pFacebookWidget->m_strImagePath);
    } else if (action == QLatin1String("flickr")) {
        workspace.onClickFlickrButton();
        QVERIFY(workspace.m_pFlickrWidget);
        checkUploader(workspace.m_pFlickrWidget, workspace.m_pFlickrWidget->m_singleImagePath);
        // The title and details open for the photos; Upload waits for a login.
        QVERIFY(workspace.m_pFlickrWidget->txtTitle->isEnabled());
    } else if (action == QLatin1String("twitter")) {
        workspace.onClickTwitterButton();
        QVERIFY(workspace.m_pTwitterWidget);
        checkUploader(workspace.m_pTwitterWidget, workspace.m_pTwitterWidget->m_singleImagePath);
    } else if (action == QLatin1String("myspace")) {
        workspace.onClickMySpaceButton();
        QVERIFY(workspace.m_pMySpaceWidget);
        checkUploader(workspace.m_pMySpaceWidget, workspace.m_pMySpaceWidget->m_singleImagePath);
    } else if (action == QLatin1String("ebay")) {
        workspace.onClickEbayButton();
        // Found as a child of the workspace, yet isWindow() must hold: it is owned by the
        // workspace but stands as a window of its own, with the ordinary frame instead of the
        // customised one.
        auto *page = workspace.findChild<CCustomWebWidget *>();
        QVERIFY(page && page->isVisible());
        QVERIFY(page->isWindow());
        QVERIFY(!page->windowFlags().testFlag(Qt::CustomizeWindowHint));
        QVERIFY(page->webView());
    } else if (action == QLatin1String("facebook import")) {
        // Starts with no flag set, so if the dialog never appeared the masked comparison below
        // would give 0 and fail.
        Qt::WindowFlags flags;
        ModalDialogs::whenShown("CFacebookImportWidget", [&](QWidget *dialog) {
            flags = dialog->windowFlags();
            QCOMPARE(dialog->parentWidget(), &workspace);
            static_cast<QDialog *>(dialog)->reject();
        });
        workspace.openFacebookImport();
        QCOMPARE(int(flags & ShareWindowFlags), int(ShareWindowFlags));
        // The import dialog lives only for the call: once it is closed the workspace has no such
        // child left.
        QVERIFY(!workspace.findChild<CFacebookImportWidget *>());
    }
    // These two actions are not checked for prepared photos. For the others the list must still
    // stand after the action, even after the export dialog was rejected.
    if (action != QLatin1String("ebay") && action != QLatin1String("facebook import"))
        QCOMPARE(editSet(), selected);
}

void TestOutputActions::windowsLiveAsLongAsTheirKindSays()
{
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(40, 30), QSize(40, 30), QSize(30, 40)});
    CSession session;
    CCentralWidget workspace;
    selectTwoOfThree(workspace);

    // E-mail, Twitter and MySpace: a new window per action, the old one gone.
    workspace.onClickEmailButton();
    // A QPointer turns null when its object is destroyed. Comparing plain addresses would prove
    // nothing, as a new window can be given the memory of the old one.
    QPointer<CMail> mail = workspace.m_pMailWidget;
    workspace.onClickTwitterButton();
    QPointer<Ctwitter> twitter = workspace.m_pTwitterWidget;
    workspace.onClickMySpaceButton();
    QPointer<CMySpaceWidget> mySpace = workspace.m_pMySpaceWidget;
    workspace.onClickEmailButton();
    workspace.onClickTwitterButton();
    workspace.onClickMySpaceButton();
    // Checked straight after the clicks, without the test turning the event loop, so the old
    // windows must be gone by the time the second round of actions is over.
    QVERIFY(mail.isNull() && twitter.isNull() && mySpace.isNull());
    QVERIFY(workspace.m_pMailWidget && workspace.m_pTwitterWidget && workspace.m_pMySpaceWidget);

    // Facebook and Flickr: one window for the run, shown again when hidden.
    workspace.onClickFaceBookButton();
    CFacebook *facebook = workspace.m_pFacebookWidget;
    // Set by hand as a mark: a click while the window is shown must leave it true, and a click
    // after hiding must put it back to false.
    facebook->m_bStopped = true;
    workspace.onClickFaceBookButton(); // shown: nothing changes
    QVERIFY(facebook->m_bStopped);
    facebook->hide();
    workspace.onClickFaceBookButton();
    QCOMPARE(workspace.m_pFacebookWidget, facebook);
    QVERIFY(facebook->isVisible());
    QVERIFY(!facebook->m_bStopped);

    workspace.onClickFlickrButton();
    CFlickrWidget *flickr = workspace.m_pFlickrWidget;
    // The title is the mark here: "Harbour" survives a click on the visible window and is cleared
    // when the hidden window is shown again.
    flickr->txtTitle->setText(QStringLiteral("Harbour"));
    workspace.onClickFlickrButton(); // shown: nothing changes
    QCOMPARE(flickr->txtTitle->text(), QStringLiteral("Harbour"));
    flickr->hide();
    workspace.onClickFlickrButton();
    QCOMPARE(workspace.m_pFlickrWidget, flickr);
    QVERIFY(flickr->isVisible());
    QVERIFY(flickr->txtTitle->text().isEmpty());
}

void TestOutputActions::facebookAuthorisationPageOpensOnlyOnce()
{
    // Takes back what init() stored, so that the first click finds no record of an authorisation.
    QSettings(QStringLiteral("Facebbok"), QStringLiteral("runningStatus")).remove(QStringLiteral("status"));
    UrlCatcher catcher;
    // Sends https pages to the catcher instead of the system browser. The handler is taken off
    // again before the catcher goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    {
        // Each block builds and destroys its own session and workspace, like two runs of the
        // program, so the second click has to learn from the stored setting that the page was
        // already opened.
        CSession session;
        CCentralWidget workspace;
        workspace.onClickFaceBookButton();
    }
    {
        CSession session;
        CCentralWidget workspace;
        workspace.onClickFaceBookButton();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Two clicks in two workspaces, one page.
    QCOMPARE(catcher.opened.size(), 1);
    QCOMPARE(catcher.opened.first().path(), QStringLiteral("/oauth/authorize"));
    const QUrlQuery query(catcher.opened.first());
    QCOMPARE(query.queryItemValue(QStringLiteral("client_id")).size(), 15);
    QVERIFY(query.hasQueryItem(QStringLiteral("redirect_uri")));
    // Read through a new QSettings object. The value was removed at the start, so it can only be
    // true because the action stored it.
    QVERIFY(QSettings(QStringLiteral("Facebbok"), QStringLiteral("runningStatus")).value(QStringLiteral("status")).toBool());
}

void TestOutputActions::emailWithoutSelectionSaysSoAndOpensEmpty()
{
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(40, 30)});
    CSession session;
    CCentralWidget workspace;
    QString message;
    // Armed before the click, since the message box would otherwise hold the click up; the text is
    // filled in by the time the click returns.
    ModalDialogs::closeNextMessageBox(&message);
    workspace.onClickEmailButton();
    QCOMPARE(message, QStringLiteral("Select Image(s) to Email."));
    // The message does not end the action: the mail window still opens, with nothing attached.
    QVERIFY(workspace.m_pMailWidget && workspace.m_pMailWidget->isVisible());
    QVERIFY(workspace.m_pMailWidget->m_attachmentList.isEmpty());
}

void TestOutputActions::printsEverySelectedPhotoOnItsOwnPage()
{
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(80, 60), QSize(60, 80), QSize(80, 60), QSize(80, 60)});
    CSession session;
    CCentralWidget workspace;
    // Nothing selected: no print dialog at all.
    workspace.onClickPrintButton();

    const QList<CLibraryItemThumbnail *> tiles = workspace.currentLibrary()->getLibraryItemThumbnailList();
    // Photo 2 stays out, leaving a gap in the selection: page 3 has to show photo 3, not photo 2.
    for (int i : {0, 1, 3})
        tiles.at(i)->setSelected(true);
    // The second page's photo is grey in the preview and in the export: so is its page.
    tiles.at(1)->getImageInfo()->setEffectType(CEffects::Grayscale);
    // Rendered by the pipeline itself, so the page is compared with what an export would give and
    // not with a grey worked out here.
    const QImage exported = CRenderPipeline::renderFile(tiles.at(1)->getImageInfo(), tiles.at(1)->getImagePath(),
                                                        CRenderPipeline::FullRender);
    const QColor grey = exported.pixelColor(exported.width() / 2, exported.height() / 2);
    // Makes sure the effect was really applied before the colour serves as the expected one.
    // Neighbouring channels may differ by up to 9: 120, 124, 118 passes with differences of 4 and
    // 6.
    QVERIFY2(qAbs(grey.red() - grey.green()) < 10 && qAbs(grey.green() - grey.blue()) < 10, qPrintable(grey.name()));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("photos.pdf"));
    // Registered only after the click without a selection, so a print dialog opened there would
    // have found nobody to close it.
    ModalDialogs::whenShown("QPrintDialog", [&](QWidget *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("dialog"));
        QPrinter *printer = static_cast<QPrintDialog *>(dialog)->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        // A range of 2 to 3 would leave two pages, but three are expected below: every selected
        // photo is printed whatever range the printer carries.
        printer->setFromTo(2, 3);
        // Accepting through the dialog's own button would put the dialog's printer choice back on the printer.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    workspace.onClickPrintButton();

    const QList<QImage> pages = PdfPages::render(pdf);
    QCOMPARE(pages.size(), 3);
    // Numbered by place in the library, not by page: the third page carries the colour of photo 3.
    const QList<QColor> colours{LibraryFixtures::photoColour(0), grey, LibraryFixtures::photoColour(3)};
    for (int p = 0; p < pages.size(); ++p) {
        const QImage &page = pages.at(p);
        // The middle of the page has to be covered by the photo, whether it is landscape or
        // portrait.
        const QRgb middle = page.pixel(page.width() / 2, page.height() / 2);
        QVERIFY2(PdfPages::isNear(middle, colours.at(p)),
                 qPrintable(QStringLiteral("page %1: %2").arg(p + 1).arg(QColor(middle).name())));
    }
}

void TestOutputActions::everyOutputTakesTheSelectedPhotosOnceWithAnAlbumPresent()
{
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(80, 60), QSize(80, 60), QSize(60, 80)});
    CSession session;
    CCentralWidget workspace;
    // Waits in three steps: until the grid has a tile for each photo, until the loader thread has
    // ended, and then for the results it queued for the GUI thread. Changing the selection earlier
    // could cross with tiles still arriving.
    auto loaded = [&workspace] {
        QTRY_COMPARE(workspace.m_listLibraryItems.size(), workspace.currentLibrary()->getLibraryItemThumbnailCount());
        workspace.m_loaderThread.wait();
        QCoreApplication::processEvents();
    };
    loaded();
    workspace.onClickClearAllButton();
    const QStringList exported = selectTwoOfThree(workspace);

    // An export prepares the selected photos, writes them and makes an album of the written files, which then
    // is the current library with all its photos selected.
    workspace.prepareSelectedViewerThumbs(QStringLiteral("Preparing images for export..."));
    // The selected photos' own paths stand in for written export files, so the album holds photos
    // 0 and 2 of the library.
    workspace.handleAlbum(exported, false, QStringLiteral("Harbour"));
    QCOMPARE(workspace.currentLibrary()->getLibraryType(), 1);
    loaded();
    workspace.toggleSelection(true);
    QStringList album;
    for (CLibraryItemThumbnail *tile : workspace.currentLibrary()->getLibraryItemThumbnailList())
        album << tile->getImagePath();
    QCOMPARE(album.size(), 2);

    // Runs four outputs one after the other on the same workspace. Each has to build its list anew
    // from the selection; one that added to the list left by the output before would show photos
    // twice and fail the exact comparison.
    auto checkOutputs = [&](const QStringList &expected) {
        workspace.onClickEmailButton();
        QCOMPARE(workspace.m_pMailWidget->m_attachmentList, expected);

        workspace.onClickTwitterButton();
        QCOMPARE(CUploadWindow::filesToUpload(QString()), expected);
        QVERIFY(workspace.m_pTwitterWidget);

        QStringList seenByExport;
        ModalDialogs::whenShown("CExportImages", [&](QWidget *dialog) {
            for (CViewerThumbnail *view : CAppModel::getInstance()->getSelectedImages())
                seenByExport << view->getLibItemThumbnail()->getImagePath();
            static_cast<QDialog *>(dialog)->reject();
        });
        workspace.onClickExportButton();
        QCOMPARE(seenByExport, expected);

        // A new folder for each call, so the pages of an earlier PDF are never counted for a later
        // one.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("photos.pdf"));
        ModalDialogs::whenShown("QPrintDialog", [&](QWidget *dialog) {
            QPrinter *printer = static_cast<QPrintDialog *>(dialog)->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        workspace.onClickPrintButton();
        // Only the number of pages is compared here; the printing test looks at what is on them.
        QCOMPARE(PdfPages::render(pdf).size(), expected.size());
    };
    checkOutputs(album);

    // Back in the library, one photo selected: that one alone, whatever the outputs prepared before.
    workspace.loadLibraryThumbnails(libraryNamed(QStringLiteral("Trips")));
    QCOMPARE(workspace.currentLibrary(), libraryNamed(QStringLiteral("Trips")));
    loaded();
    workspace.onClickClearAllButton();
    // Photo 1 is the one that was neither selected before nor put in the album, so any photo left
    // over from the earlier outputs would stand out in the lists.
    workspace.currentLibrary()->getLibraryItemThumbnailList().at(1)->setSelected(true);
    checkOutputs({workspace.currentLibrary()->getLibraryItemThumbnailList().at(1)->getImagePath()});
}

void TestOutputActions::webcamPhotoGoesIntoAnExistingLibrary()
{
    LibraryFixtures::addLibrary(QStringLiteral("Trips"), {QSize(40, 30), QSize(40, 30)});
    // Added second, so it is row 1 of the list the save dialog offers.
    const CLibraryEntry family = LibraryFixtures::addLibrary(QStringLiteral("Family"), {QSize(40, 30)});
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(QColor(40, 160, 90));
    // The frame is captured by value and a new camera is made at each call, so the opener depends
    // on no local of this test.
    WebCamViewer::setCameraOpener([frame] { return std::make_unique<FakeCamera>(true, frame); });
    CSession session;
    CCentralWidget workspace;

    QStringList offered;
    // Both callbacks are in place before the action starts: the capture click leads on to the save
    // dialog, and the action returns only when both are done.
    ModalDialogs::whenShown("WebCamViewer", [](QWidget *viewer) { child<QPushButton>(viewer, "capImageBtn")->click(); });
    ModalDialogs::whenShown("CamImage", [&](QWidget *dialog) {
        auto *list = child<QListWidget>(dialog, "TagList");
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // The names are collected first; the comparison after the action confirms that row 1 was
        // indeed Family.
        list->setCurrentRow(1);
        child<QPushButton>(dialog, "saveBtn")->click();
    });
    workspace.onClick_WebCamButton();
    QCOMPARE(offered, QStringList({QStringLiteral("Trips"), QStringLiteral("Family")}));

    // The photo is in the library folder with its thumbnail, in its photo list and its tile, and counted.
    const QString name = QFileInfo(workspace.m_pWebCamViewer->m_strImagePath).fileName();
    QVERIFY(name.startsWith(QStringLiteral("WebCam-")));
    const QString photo = family.libDirPath + QLatin1Char('/') + name;
    // The photo keeps its full size, while its thumbnail is scaled to 200 wide: 200 / 320 = 0.625,
    // and 240 x 0.625 = 150.
    QCOMPARE(QImage(photo).size(), QSize(320, 240));
    QCOMPARE(QImage(family.libDirPath + QStringLiteral("/thumb/") + name).size(), QSize(200, 150));
    const CImageListFile::ReadResult list = CImageListFile::readImageList(family.libDirPath);
    // The one photo the library had plus the new one, which goes to the end of the list.
    QCOMPARE(list.photos.size(), 2);
    QCOMPARE(list.photos.last().path, photo);
    CLibraryThumbnail *tile = libraryNamed(QStringLiteral("Family"));
    QVERIFY(tile);
    QCOMPARE(tile->getLibraryItemThumbnailCount(), 2);
    QCOMPARE(tile->getLibraryItemThumbnailList().last()->getImagePath(), photo);
    QCOMPARE(tile->getDescriptionLabel()->getLinkText(), QStringLiteral("2 Photo(s)"));
    // The catalogue is read from disk again, so this checks that the new count was stored and not
    // just shown on the tile. Every row is searched, and one matching entry is enough.
    bool stored = false;
    for (const CCatalogueRow &row : CCatalogueReader::readCatalogue(CDataFolder::getRootXMLFilePath()).rows)
        for (const CLibraryEntry &entry : row.libraries)
            stored |= entry.id == family.id && entry.description == QLatin1String("2 Photo(s)");
    QVERIFY(stored);
    // Copied, so it left the webcam folder.
    QCOMPARE(webcamFiles(), QStringList());
}

void TestOutputActions::webcamWithoutCameraSaysSoAndKeepsNothing()
{
    // A camera that is not available and has no picture. No library is needed, as the action ends
    // before anything could be saved.
    WebCamViewer::setCameraOpener([] { return std::make_unique<FakeCamera>(false, QImage()); });
    CSession session;
    CCentralWidget workspace;
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    workspace.onClick_WebCamButton();
    QCOMPARE(message, QStringLiteral("Camera not available"));
    // Neither the member nor a child of the workspace may remain, so a later click starts from
    // nothing.
    QVERIFY(!workspace.m_pWebCamViewer);
    QVERIFY(!workspace.findChild<WebCamViewer *>());
    QCOMPARE(webcamFiles(), QStringList());
}

// Written out in place of QTEST_MAIN, which would create the application first: Qt WebEngine has
// to be prepared before the QApplication exists.
int main(int argc, char **argv)
{
    TestFixtures::prepareWebEngine();
    QApplication app(argc, argv);
    // Created after the application and so destroyed before it.
    TestOutputActions test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_output_actions.moc"
