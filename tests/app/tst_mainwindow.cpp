#include "app/CAboutWidget.h"
#include "app/CMainWindow.h"
#include "library/core/CCameraRollIntake.h"
#include "app/CSplashWidget.h"
#include "app/CWorkspaceInterface.h"
#include "app/core/CWindowGeometry.h"
#include "library/CUtils.h"

#include "BusyThreadPool.h"
#include "LibraryFixtures.h"
#include "ModalDialogs.h"
#include "TestFixtures.h"
#include "WorkspaceEditPage.h"
#include "../panels/PanelControls.h"

#include "library/CAppModel.h"
#include "workspace/core/CCropEdit.h"
#include "workspace/core/CEditScope.h"
#include "library/CCustomTreeWidget.h"
#include "library/CImportWidget.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "model/CImageInfo.h"
#include "output/CExportImages.h"
#include "output/CRenameWidget.h"
#include "panels/CCropWidget.h"
#include "panels/CCropWidgetDialog.h"
#include "panels/CEffectsLabel.h"
#include "panels/CEffectsWidget.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "storage/CCatalogueFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Records what the main window asks of the workspace.
class FakeWorkspace : public CWorkspaceInterface
{
    Q_OBJECT
public:
    FakeWorkspace()
    {
        for (int i = 0; i < 6; ++i)
            m_importControls.append(new QWidget(this));
        m_done = new QWidget(this);
    }

    QStringList calls;
    bool hasLibrary = true;
    QString coverPath;
    // A deletion takes the library folders away (the cover's, or every one in the Import folder for "all").
    bool deletionTakesFolders = true;
    bool batchTakenIn = false;
    QList<CLibraryItemThumbnail *> tiles;

    // The tile is only passed back to the workspace, never used, so any distinct address stands for it.
    CLibraryThumbnail *currentLibrary() const override { return hasLibrary ? reinterpret_cast<CLibraryThumbnail *>(m_done) : nullptr; }
    QString currentLibraryCoverPath() const override { return hasLibrary ? coverPath : QString(); }
    QList<QWidget *> importControls() const override { return m_importControls; }
    QWidget *doneButton() const override { return m_done; }
    bool cameraRollImport() const override { return batchTakenIn; }
    void setCameraRollImport(bool on) override { batchTakenIn = on; }
    QList<CLibraryItemThumbnail *> photoTiles() const override { return tiles; }

#define RECORDED(name) \
    void name() override { calls.append(QStringLiteral(#name)); }
    RECORDED(emitLibraryState)
    RECORDED(addSequenceWatermarks)
    RECORDED(removeSequenceWatermarks)
    RECORDED(loadWatermarkProject)
    RECORDED(saveWatermarkProject)
    RECORDED(openFacebookImport)
    RECORDED(onClick_ImportButton)
    RECORDED(onClickExportButton)
    RECORDED(onClickEmailButton)
    RECORDED(onClickMySpaceButton)
    RECORDED(onClickTwitterButton)
    RECORDED(onClickFaceBookButton)
    RECORDED(onClickFlickrButton)
    RECORDED(onClickEbayButton)
    RECORDED(onPrintPreviewActionTriggered)
    RECORDED(onClickPrintButton)
    RECORDED(onClickSelectAllButton)
    RECORDED(onClickClearAllButton)
    RECORDED(onClickEditButton)
    RECORDED(onClickDoneButton)
    RECORDED(onClickDeleteButton)
    RECORDED(onClickRotatetButton)
    RECORDED(onClickFitButton)
    RECORDED(onClickActualSizeButton)
    RECORDED(onClickFlipHButton)
    RECORDED(onClickFlipVButton)
    RECORDED(onClickImageWatermarkButton)
    RECORDED(onClickTextWatermarkButton)
    RECORDED(onClickCropButton)
    RECORDED(onClickResizeButton)
    RECORDED(onClickFrameButton)
    RECORDED(onClickRenameButton)
    RECORDED(checkCameraRoll)
#undef RECORDED

    void deleteLibrary(CLibraryThumbnail *tile, ActionType type) override
    {
        calls.append(QStringLiteral("deleteLibrary(%1,%2)").arg(tile == currentLibrary()).arg(type));
        takeFolders(type);
    }
    void deleteAlbum(CLibraryThumbnail *tile, ActionType type) override
    {
        calls.append(QStringLiteral("deleteAlbum(%1,%2)").arg(tile == currentLibrary()).arg(type));
        takeFolders(type);
    }
    void takeFolders(ActionType type)
    {
        if (!deletionTakesFolders)
            return;
        const QDir import(CUtils::getImportDirPath());
        const QStringList folders = type == DeleteAll ? import.entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                                      : QStringList{QFileInfo(coverPath).dir().dirName()};
        for (const QString &folder : folders)
            QDir(import.filePath(folder)).removeRecursively();
    }
    void droppedPath(const QStringList &pathList, bool IsDevice) override
    {
        calls.append(QStringLiteral("droppedPath(%1,%2)").arg(pathList.join(QLatin1Char('|'))).arg(IsDevice));
    }
    void handleCropWidgetRestoreSignal(const QRect &rect, int applyOption) override
    {
        calls.append(QStringLiteral("restoreCrop(%1,%2)").arg(rect.isNull()).arg(applyOption));
    }

private:
    QList<QWidget *> m_importControls;
    QWidget *m_done = nullptr;
};

FakeWorkspace *s_workspace = nullptr;

// A main window whose workspace is the fake, initialised and shown.
std::unique_ptr<CMainWindow> shownWindow()
{
    CMainWindow::setWorkspaceFactory([] { return s_workspace = new FakeWorkspace; });
    auto window = std::make_unique<CMainWindow>();
    if (!QTest::qWaitFor([&] { return window->isVisible(); }, 10000))
        qWarning() << "the main window did not show itself";
    s_workspace->calls.clear();
    return window;
}

QAction *actionOf(CMainWindow &window, const QString &name)
{
    auto *action = window.findChild<QAction *>(name);
    if (!action)
        qWarning() << "no action" << name;
    return action;
}

void answerWhenUp(QMessageBox::StandardButton answer, const std::shared_ptr<QString> &text, int attemptsLeft)
{
    QTimer::singleShot(10, [answer, text, attemptsLeft] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (attemptsLeft > 0)
                answerWhenUp(answer, text, attemptsLeft - 1); // not up yet
            return;
        }
        *text = box->text();
        if (QAbstractButton *button = box->button(answer))
            button->click();
        else
            box->close();
    });
}

// Answers the next message box with the button; the box's text arrives in the returned string. Gives up
// after a few seconds, so a box that never comes cannot reach into a later test.
std::shared_ptr<QString> answerNextBox(QMessageBox::StandardButton answer)
{
    auto text = std::make_shared<QString>();
    answerWhenUp(answer, text, 500);
    return text;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning() << "cannot write" << path;
    file.write(content);
}

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The real workspace in a shown main window, on its edit page with one photo.
struct WindowWithPhotos {
    std::unique_ptr<CMainWindow> window;
    WorkspaceEditPage page;

    WindowWithPhotos()
        : page({QSize(400, 300)}, [this]() -> CCentralWidget & {
            CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
            window = std::make_unique<CMainWindow>();
            if (!QTest::qWaitFor([&] { return window->isVisible(); }, 10000))
                qWarning() << "the main window did not show itself";
            return *static_cast<CCentralWidget *>(window->workspace());
        })
    {
    }
};

// Opens the tool panel through its workspace button and changes one of its values as the user would; the
// rename editor counts being opened as a change.
QWidget *openChanged(CCentralWidget &workspace, const QString &panel)
{
    if (panel == QLatin1String("rotate")) {
        workspace.onClickRotatetButton();
        control<QRadioButton>(workspace.m_pRotateWidget, "rightrBtn")->click();
        return workspace.m_pRotateWidget;
    }
    if (panel == QLatin1String("resize")) {
        workspace.onClickResizeButton();
        control<QSpinBox>(workspace.m_pResizeWidget, "resizeWidthSpinBox")->setValue(150);
        return workspace.m_pResizeWidget;
    }
    if (panel == QLatin1String("frame")) {
        workspace.onClickFrameButton();
        control<QSpinBox>(workspace.m_pFrameWidget, "spinSize")->setValue(50);
        return workspace.m_pFrameWidget;
    }
    if (panel == QLatin1String("effects")) {
        workspace.onClickEffectsButton();
        QTest::mouseClick(workspace.m_pEffectsWidget->effectLabels().at(10), Qt::LeftButton);
        return workspace.m_pEffectsWidget;
    }
    if (panel == QLatin1String("rename")) {
        workspace.onClickRenameButton();
        return workspace.m_pRenameWidget;
    }
    if (panel == QLatin1String("image watermark")) {
        workspace.onClickImageWatermarkButton();
        control<QSpinBox>(workspace.m_pImageWatermarkWidget, "spinOpacity")->setValue(9);
        return workspace.m_pImageWatermarkWidget;
    }
    if (panel == QLatin1String("text watermark")) {
        workspace.onClickTextWatermarkButton();
        control<QSpinBox>(workspace.m_pTextWatermarkWidget, "spinOpacity")->setValue(9);
        return workspace.m_pTextWatermarkWidget;
    }
    workspace.onClickCropButton();
    if (workspace.m_pCropWidget)
        workspace.m_pCropWidget->setCropRect(QRect(10, 10, 50, 40));
    return workspace.m_pCropWidget;
}

// Whether the panel or the photo still holds the change, for the panels where it can be seen from outside.
std::function<bool()> changeHeld(WorkspaceEditPage &page, const QString &panel)
{
    CCentralWidget &workspace = page.workspace;
    if (panel == QLatin1String("rotate"))
        return [&workspace] { return control<QRadioButton>(workspace.m_pRotateWidget, "rightrBtn")->isChecked(); };
    if (panel == QLatin1String("resize"))
        return [&workspace] { return control<QSpinBox>(workspace.m_pResizeWidget, "resizeWidthSpinBox")->value() == 150; };
    if (panel == QLatin1String("frame"))
        return [&page] { return page.record(0)->getFrameSize() == 50; };
    if (panel == QLatin1String("effects"))
        return [&page] { return page.record(0)->getEffectType() == 10; };
    return nullptr;
}

const char *const ToolPanels[] = {"rotate", "resize", "frame", "effects", "rename", "image watermark", "text watermark", "crop"};

// Runs the application's event loop until something ends it; 0 when the program would end, 1 when nothing
// ended it in a time far above the close's own.
int runEventLoop()
{
    QObject deadline;
    QTimer::singleShot(60000, &deadline, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec();
}

bool geometryStored()
{
    return !CUtils::getAppSetting(QStringLiteral("MainWindow"), QStringLiteral("width")).isEmpty();
}

} // namespace

// Opens help pages in place of the web browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void actionsReachTheWorkspace_data();
    void actionsReachTheWorkspace();
    void actionsWaitForTheWorkspace();
    void menuStatesFollowTheWorkspace_data();
    void menuStatesFollowTheWorkspace();
    void keysReachTheWorkspace();
    void droppedFilesReachTheWorkspaceInOrder();
    void geometryRoundTrip();
    void storedGeometryIsCheckedBeforeUse_data();
    void storedGeometryIsCheckedBeforeUse();
    void windowPlacementRules_data();
    void windowPlacementRules();
    void startAndCloseLookAfterTheDataFolder();
    void deletionsAskFirst_data();
    void deletionsAskFirst();
    void deviceImportExplainsAMissingProgram();
    void deviceChannelReachesTheWorkspace();
    void helpPagesOpenInTheBrowser();
    void aboutBoxIsMadeOnceAndShownAgain();
    void sequenceWatermarkFollowsTheCheck();
    void noShortcutDoesTwoThings();
    void splashAndAboutShowTheirPictures();
    void scaleImageZoomsTheTilePictures();
    void exitWaitsForTheOpenPanel_data();
    void exitWaitsForTheOpenPanel();
    void closeAppDropsPanelChanges_data();
    void closeAppDropsPanelChanges();
    void leavingEditedPhotosAsksOnce_data();
    void leavingEditedPhotosAsksOnce();
    void closePutsBackOnlyWhatACropCut_data();
    void closePutsBackOnlyWhatACropCut();
    void closeLeavesALibraryImportedInPlaceOfADeletedOne();
    void closePutsBackPhotosCutEarlierBesideTheWindow();
};

void TestMainWindow::initTestCase()
{
    qputenv("PELICANSTONE_STARTUP_DELAY_MS", "0");
    qputenv("PELICANSTONE_DEVICE_PORT", QByteArray::number(TestFixtures::freeLocalPort()));
    // The guide would wait for a click one second after every window shows.
    QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")).setValue(QStringLiteral("wizard/CheckState"), 2);
    CUtils::createPelicanstoneRootDirStructureIfNecessary();
}

void TestMainWindow::init()
{
    QFile::remove(CUtils::getAppSettingsFilePath());
}

void TestMainWindow::actionsReachTheWorkspace_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("stateAfter"); // -1: the state is left as it was

    const struct { const char *action, *call; int stateAfter; } rows[] = {
        {"actionImport", "onClick_ImportButton", -1},
        {"actionImport_Facebook_Album", "openFacebookImport", -1},
        {"actionExport", "onClickExportButton", -1},
        {"actionLoad_Watermark", "loadWatermarkProject", -1},
        {"actionSave_Watermark", "saveWatermarkProject", -1},
        {"actionEmail", "onClickEmailButton", -1},
        {"actionMySpace", "onClickMySpaceButton", -1},
        {"actionTwitter", "onClickTwitterButton", -1},
        {"actionFaceBook", "onClickFaceBookButton", -1},
        {"actionFlickr", "onClickFlickrButton", -1},
        {"actionPrint_Preview", "onPrintPreviewActionTriggered", -1},
        {"actionPrint", "onClickPrintButton", -1},
        {"actionSelect_All", "onClickSelectAllButton", SelectAllPressed},
        {"actionClear_All", "onClickClearAllButton", ClearAllPressed},
        {"actionEdit", "onClickEditButton", -1},
        // The workspace itself says when editing has ended: the user may stay.
        {"actionDone", "onClickDoneButton", -1},
        {"actionDelete", "onClickDeleteButton", -1},
        {"actionRotate_Left", "onClickRotatetButton", -1},
        {"actionFit", "onClickFitButton", -1},
        {"actionActual_Size", "onClickActualSizeButton", -1},
        {"actionFlip_Horizantal", "onClickFlipHButton", -1},
        {"actionFlip_Vertical", "onClickFlipVButton", -1},
        {"actionImage_Watermark", "onClickImageWatermarkButton", -1},
        {"actionText_Watermark", "onClickTextWatermarkButton", -1},
        {"actionCrop", "onClickCropButton", -1},
        {"actionResize", "onClickResizeButton", -1},
        {"actionFrame", "onClickFrameButton", -1},
        {"actionRename", "onClickRenameButton", -1},
        {"actionEbay", "onClickEbayButton", -1},
    };
    for (const auto &row : rows)
        QTest::newRow(row.action) << QString::fromLatin1(row.action) << QString::fromLatin1(row.call) << row.stateAfter;
}

void TestMainWindow::actionsReachTheWorkspace()
{
    QFETCH(QString, action);
    QFETCH(QString, call);
    QFETCH(int, stateAfter);
    auto window = shownWindow();
    window->handleMenuState(static_cast<ButtonPressed>(1));
    actionOf(*window, action)->trigger();
    QCOMPARE(s_workspace->calls, QStringList(call));
    QCOMPARE(window->menuState(), stateAfter < 0 ? 1 : stateAfter);
}

void TestMainWindow::actionsWaitForTheWorkspace()
{
    // Before the window is initialised there is no workspace: the actions do nothing and break nothing.
    qputenv("PELICANSTONE_STARTUP_DELAY_MS", "60000");
    CMainWindow::setWorkspaceFactory([] { return s_workspace = new FakeWorkspace; });
    CMainWindow window;
    qputenv("PELICANSTONE_STARTUP_DELAY_MS", "0");
    // Everything but the actions that do not need the workspace (they open windows or pages of their own).
    const QStringList own = {"actionExit", "actionImport_From_Device", "actionQuick_Start_Guide", "actionOnline_Tutorials",
                             "actionCheck_for_Updates", "actionAbout"};
    for (QAction *action : window.findChildren<QAction *>()) {
        if (!action->objectName().isEmpty() && !own.contains(action->objectName()))
            action->trigger();
    }
    QTest::keyClick(&window, Qt::Key_Delete);
    QVERIFY(!window.workspace());
    QVERIFY(!window.isVisible());
}

void TestMainWindow::menuStatesFollowTheWorkspace_data()
{
    // Columns: Select All, Clear All, Edit, Delete, Import..., output actions, editing actions, Cancel,
    // then the workspace's import controls and Done button. 1 on, 0 off, - unchanged.
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("before");
    const struct { int state; const char *row; } rows[] = {
        {LibraryState, "1 0 - - - - 0 0 - -"},
        {SelectAllPressed, "0 1 1 1 - 1 - - - -"},
        {ClearAllPressed, "1 0 0 0 - 0 - 0 - -"},
        {EditPressed, "0 0 0 0 0 - 1 1 0 1"},
        {DonePressed, "- 1 1 1 1 1 0 0 1 0"},
        {NothingLoaded, "0 0 0 0 - 0 0 0 - -"},
        {ItemsSelected, "1 1 1 1 - 1 - - - -"},
        {NoneSelected, "1 0 0 0 - 0 - - - -"},
        {1, "- - - - - - - - - -"},
        {2, "- - - - - - - - - -"},
        {12, "- - - - - - - - - -"},
    };
    for (const auto &row : rows) {
        for (bool before : {true, false})
            QTest::addRow("%d from %s", row.state, before ? "on" : "off") << QString::fromLatin1(row.row) << row.state << before;
    }
}

void TestMainWindow::menuStatesFollowTheWorkspace()
{
    QFETCH(QString, row);
    QFETCH(int, state);
    QFETCH(bool, before);
    auto window = shownWindow();
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *action : actions)
        action->setEnabled(before);
    QList<QWidget *> buttons = s_workspace->importControls();
    for (QWidget *button : buttons)
        button->setHidden(!before);
    s_workspace->doneButton()->setHidden(!before);

    Q_EMIT s_workspace->handleMenuState(static_cast<ButtonPressed>(state));
    QCOMPARE(window->menuState(), state);

    const QStringList expected = row.split(QLatin1Char(' '));
    const auto expect = [&](int column) { return expected.at(column) == QLatin1String("-") ? before : expected.at(column) == QLatin1String("1"); };
    const auto enabled = [&](const char *name) { return actionOf(*window, QLatin1String(name))->isEnabled(); };
    QCOMPARE(enabled("actionSelect_All"), expect(0));
    QCOMPARE(enabled("actionClear_All"), expect(1));
    QCOMPARE(enabled("actionEdit"), expect(2));
    QCOMPARE(enabled("actionDelete"), expect(3));
    QCOMPARE(enabled("actionImport"), expect(4));
    for (const char *name : {"actionExport", "actionEmail", "actionPrint", "actionPrint_Preview", "actionMySpace",
                             "actionTwitter", "actionFaceBook", "actionFlickr", "actionEbay"})
        QVERIFY2(enabled(name) == expect(5), name);
    for (const char *name : {"actionRotate_Left", "actionFit", "actionActual_Size", "actionFlip_Horizantal",
                             "actionFlip_Vertical", "actionResize", "actionCrop", "actionFrame", "actionText_Watermark",
                             "actionImage_Watermark", "actionAdd_Sequence_Watermark", "actionRename",
                             "actionSave_Watermark", "actionLoad_Watermark"})
        QVERIFY2(enabled(name) == expect(6), name);
    QCOMPARE(enabled("actionDone"), expect(7));
    for (QWidget *button : buttons)
        QCOMPARE(!button->isHidden(), expect(8));
    QCOMPARE(!s_workspace->doneButton()->isHidden(), expect(9));

    // Never switched by a state.
    for (const char *name : {"actionExit", "actionImport_Facebook_Album", "actionImport_From_Device",
                             "actionDelete_Selected_Library", "actionDelete_All_Library", "actionDelete_Selected_Album",
                             "actionDelete_All_Albums", "actionQuick_Start_Guide", "actionOnline_Tutorials",
                             "actionCheck_for_Updates", "actionAbout"})
        QVERIFY2(enabled(name) == before, name);
}

void TestMainWindow::keysReachTheWorkspace()
{
    auto window = shownWindow();
    window->handleMenuState(NoneSelected);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QCOMPARE(s_workspace->calls, QStringList(QStringLiteral("onClickDeleteButton")));

    // While editing, Delete belongs to the edit page.
    s_workspace->calls.clear();
    window->handleMenuState(EditPressed);
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QCOMPARE(s_workspace->calls, QStringList());

    // A state without a row is still remembered: the window is no longer in edit mode.
    window->handleMenuState(static_cast<ButtonPressed>(2));
    QTest::keyClick(window.get(), Qt::Key_Delete);
    QCOMPARE(s_workspace->calls, QStringList(QStringLiteral("onClickDeleteButton")));
}

void TestMainWindow::droppedFilesReachTheWorkspaceInOrder()
{
    auto window = shownWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/photos/b.jpg")), QUrl::fromLocalFile(QStringLiteral("/photos/a b.jpg")),
                  QUrl(QStringLiteral("https://example.org/c.jpg")), QUrl::fromLocalFile(QStringLiteral("/photos/Été"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    QCOMPARE(s_workspace->calls, QStringList(QStringLiteral("droppedPath(/photos/b.jpg|/photos/a b.jpg|/photos/Été,0)")));
}

void TestMainWindow::geometryRoundTrip()
{
    // The headless screen is smaller than the window's minimum size, so only the place can be chosen here;
    // sizes on a larger desktop are covered by windowPlacementRules.
    const QRect chosen(screenArea().topLeft() + QPoint(30, 40), QSize(1000, 665));
    {
        auto window = shownWindow();
        window->setGeometry(chosen);
        QCOMPARE(window->geometry(), chosen);
        window->close();
    }
    for (const char *key : {"xPos", "yPos", "width", "height"})
        QVERIFY(!CUtils::getAppSetting(QStringLiteral("MainWindow"), QLatin1String(key)).isEmpty());
    QCOMPARE(CUtils::getAppSetting(QStringLiteral("MainWindow"), QStringLiteral("xPos")), QString::number(chosen.x()));
    auto window = shownWindow();
    QCOMPARE(window->geometry(), chosen);
}

void TestMainWindow::storedGeometryIsCheckedBeforeUse_data()
{
    QTest::addColumn<QByteArray>("settingsFile"); // empty: no file at all
    QTest::addColumn<bool>("damaged");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("damaged file") << QByteArray("[MainWindow\nxPos=10\nyPos=10\nwidth=1200\nheight=700\n") << true;
    QTest::newRow("not numbers") << QByteArray("[MainWindow]\nxPos=left\nyPos=10\nwidth=wide\nheight=700\n") << false;
    QTest::newRow("one missing") << QByteArray("[MainWindow]\nxPos=10\nyPos=10\nwidth=1200\n") << false;
    QTest::newRow("gone screen") << QByteArray("[MainWindow]\nxPos=-9000\nyPos=5000\nwidth=1000\nheight=665\n") << false;
    QTest::newRow("too small") << QByteArray("[MainWindow]\nxPos=0\nyPos=0\nwidth=10\nheight=10\n") << false;
    QTest::newRow("too big") << QByteArray("[MainWindow]\nxPos=0\nyPos=0\nwidth=99999999\nheight=99999999\n") << false;
}

void TestMainWindow::storedGeometryIsCheckedBeforeUse()
{
    QFETCH(QByteArray, settingsFile);
    QFETCH(bool, damaged);
    if (!settingsFile.isEmpty())
        writeFile(CUtils::getAppSettingsFilePath(), settingsFile);

    auto window = shownWindow();
    const QRect placed = window->geometry();
    const QRect screen = screenArea();
    QVERIFY2(screen.contains(placed.topLeft()), qPrintable(QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y())));
    QVERIFY(placed.width() >= 1000 && placed.height() >= 665);
    QVERIFY(placed.width() <= qMax(1000, screen.width()) && placed.height() <= qMax(665, screen.height()));

    window->close();
    if (damaged) {
        QFile file(CUtils::getAppSettingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), settingsFile); // never overwritten
    }
}

void TestMainWindow::windowPlacementRules_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("expected");
    const QRect fullHd(0, 0, 1920, 1080);
    const QRect leftScreen(-1280, 0, 1280, 1024);
    const QRect small(0, 0, 1280, 800);
    const QMargins none;
    // A window manager's title bar 24 high and borders of 1.
    const QMargins framed(1, 24, 1, 1);
    QTest::newRow("kept") << QStringList{"100", "80", "1200", "700"} << QList<QRect>{fullHd} << none << QRect(100, 80, 1200, 700);
    QTest::newRow("on the second screen") << QStringList{"-1200", "30", "1100", "700"} << QList<QRect>{fullHd, leftScreen}
                                          << none << QRect(-1200, 30, 1100, 700);
    QTest::newRow("second screen gone") << QStringList{"-1200", "30", "1100", "700"} << QList<QRect>{fullHd} << none
                                        << QRect(410, 190, 1100, 700);
    QTest::newRow("title bar above the screen") << QStringList{"100", "-200", "1100", "700"} << QList<QRect>{fullHd}
                                                << framed << QRect(100, 24, 1100, 700);
    QTest::newRow("client area at the top: its title bar above the screen")
        << QStringList{"100", "0", "1000", "665"} << QList<QRect>{small} << framed << QRect(100, 24, 1000, 665);
    QTest::newRow("closed on a larger screen: whole on the smaller one")
        << QStringList{"300", "200", "1500", "900"} << QList<QRect>{small} << framed << QRect(1, 24, 1278, 775);
    QTest::newRow("closed on a larger screen, fits the smaller one: kept")
        << QStringList{"100", "80", "1000", "665"} << QList<QRect>{small} << framed << QRect(100, 80, 1000, 665);
    QTest::newRow("mostly on the second screen, over its right edge")
        << QStringList{"-600", "100", "1100", "700"} << QList<QRect>{small, leftScreen} << framed
        << QRect(-1101, 100, 1100, 700);
    QTest::newRow("missing: centred") << QStringList{"", "", "", ""} << QList<QRect>{fullHd} << none << QRect(460, 207, 1000, 665);
    QTest::newRow("negative size raised") << QStringList{"5", "6", "-50", "0"} << QList<QRect>{fullHd} << none
                                          << QRect(5, 6, 1000, 665);
    QTest::newRow("screen smaller than the minimum") << QStringList{"x", "", "", ""} << QList<QRect>{QRect(0, 0, 800, 600)}
                                                     << none << QRect(0, 0, 1000, 665);
}

void TestMainWindow::windowPlacementRules()
{
    QFETCH(QStringList, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QMargins, frame);
    QFETCH(QRect, expected);
    QCOMPARE(CWindowGeometry::restoredGeometry(stored, screens, QSize(1000, 665), frame), expected);
    // The splash: centred on a full-HD desktop.
    QCOMPARE(CWindowGeometry::centredOn(QRect(0, 0, 1920, 1080), QSize(400, 200)), QPoint(760, 440));
}

void TestMainWindow::startAndCloseLookAfterTheDataFolder()
{
    // Saved watermarks belong to one run; the image cache is emptied on the way out.
    writeFile(CUtils::getWatermarkSettingsFilePath(), "[Watermark]\n");
    writeFile(CUtils::getCacheImageDirPath() + QStringLiteral("/a.png"), "x");
    writeFile(CUtils::getCacheImageDirPath() + QStringLiteral("/.hidden"), "x");
    QVERIFY(QDir().mkpath(CUtils::getCacheImageDirPath() + QStringLiteral("/sub")));

    auto window = shownWindow();
    QVERIFY(!QFileInfo::exists(CUtils::getWatermarkSettingsFilePath()));
    actionOf(*window, QStringLiteral("actionExit"))->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(s_workspace->calls, QStringList(QStringLiteral("restoreCrop(1,2)")));
    QCOMPARE(QDir(CUtils::getCacheImageDirPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList(QStringLiteral("sub")));
}

void TestMainWindow::deletionsAskFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("hasLibrary");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("foldersGo"); // the workspace's deletion takes the folders (false: cancelled)
    QTest::addColumn<QStringList>("markersLeft");
    // The user's own files in the Import folder are never markers, whatever they hold.
    const QStringList all{"a.txt", "b.txt", "big.txt", "c.txt", "link.txt", "photo.jpg"};
    const QStringList users{"big.txt", "link.txt", "photo.jpg"};
    QTest::newRow("selected library, no") << "actionDelete_Selected_Library" << true << int(QMessageBox::No) << QString() << true << all;
    QTest::newRow("selected library, yes") << "actionDelete_Selected_Library" << true << int(QMessageBox::Yes)
                                           << "deleteLibrary(1,0)" << true << QStringList{"a.txt", "c.txt"} + users;
    QTest::newRow("selected album, yes") << "actionDelete_Selected_Album" << true << int(QMessageBox::Yes)
                                         << "deleteAlbum(1,0)" << true << QStringList{"a.txt", "c.txt"} + users;
    QTest::newRow("all libraries, no") << "actionDelete_All_Library" << true << int(QMessageBox::No) << QString() << true << all;
    // "c.txt" names a folder that was never there: nothing proves it a marker of a deleted library.
    QTest::newRow("all libraries, yes") << "actionDelete_All_Library" << true << int(QMessageBox::Yes) << "deleteLibrary(1,1)"
                                        << true << QStringList{"c.txt"} + users;
    QTest::newRow("all albums, yes") << "actionDelete_All_Albums" << true << int(QMessageBox::Yes) << "deleteAlbum(1,1)"
                                     << true << QStringList{"c.txt"} + users;
    // The deletion was cancelled before it reached a library: every library keeps its marker.
    QTest::newRow("all libraries, cancelled") << "actionDelete_All_Library" << true << int(QMessageBox::Yes)
                                              << "deleteLibrary(1,1)" << false << all;
    QTest::newRow("no current library") << "actionDelete_All_Albums" << false << -1 << QString() << true << all;
}

void TestMainWindow::deletionsAskFirst()
{
    QFETCH(QString, action);
    QFETCH(bool, hasLibrary);
    QFETCH(int, answer);
    QFETCH(QString, call);
    QFETCH(bool, foldersGo);
    QFETCH(QStringList, markersLeft);
    const QString import = CUtils::getImportDirPath();
    QVERIFY(CUtils::removeDirRecursively(import));
    // Markers name library folders; the current library's cover lies in "Holiday".
    writeFile(import + QStringLiteral("/a.txt"), "Other");
    writeFile(import + QStringLiteral("/b.txt"), "  Holiday\n");
    writeFile(import + QStringLiteral("/c.txt"), "Holiday2");
    writeFile(import + QStringLiteral("/Holiday/IMG_1.jpg"), "photo");
    writeFile(import + QStringLiteral("/Other/IMG_2.jpg"), "photo");
    // Files of the user's: a picture, a long text that starts with a library's name, a link to a marker.
    writeFile(import + QStringLiteral("/photo.jpg"), QByteArray::fromHex("ffd8ffe000104a464946"));
    writeFile(import + QStringLiteral("/big.txt"), "Holiday" + QByteArray(8192, ' '));
    QVERIFY(QFile::link(import + QStringLiteral("/b.txt"), import + QStringLiteral("/link.txt")));

    auto window = shownWindow();
    s_workspace->deletionTakesFolders = foldersGo;
    s_workspace->hasLibrary = hasLibrary;
    s_workspace->coverPath = import + QStringLiteral("/Holiday/IMG_1.jpg");
    std::shared_ptr<QString> question;
    if (answer >= 0)
        question = answerNextBox(QMessageBox::StandardButton(answer));
    actionOf(*window, action)->trigger();

    if (question)
        QVERIFY2(question->startsWith(QStringLiteral("Are you sure")), qPrintable(*question));
    QCOMPARE(s_workspace->calls, call.isEmpty() ? QStringList() : QStringList(call));
    QStringList left = QDir(import).entryList(QDir::Files | QDir::System, QDir::Name);
    markersLeft.sort();
    QCOMPARE(left, markersLeft);
}

void TestMainWindow::deviceImportExplainsAMissingProgram()
{
    const QString missing = QDir::homePath() + QStringLiteral("/no-device-program");
    QVERIFY(CUtils::setAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath"), missing));
    auto window = shownWindow();

    // From the menu and from the workspace's Device button alike.
    for (int way = 0; way < 2; ++way) {
        const std::shared_ptr<QString> text = answerNextBox(QMessageBox::Ok);
        if (way == 0)
            actionOf(*window, QStringLiteral("actionImport_From_Device"))->trigger();
        else
            s_workspace->startDeviceProcess();
        QVERIFY2(text->contains(missing), qPrintable(*text));
    }
    QVERIFY(!window->deviceLauncher().process());
}

void TestMainWindow::deviceChannelReachesTheWorkspace()
{
    // The window's own channel: "done" makes the workspace look at the camera roll, and its flag decides the
    // answer to "status".
    auto window = shownWindow();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, qEnvironmentVariableIntValue("PELICANSTONE_DEVICE_PORT"));
    QVERIFY(socket.waitForConnected(5000));
    const auto ask = [&socket](const QByteArray &request, int size) {
        socket.write(request);
        QByteArray reply;
        if (!QTest::qWaitFor([&] { return (reply += socket.readAll()).size() >= size; }, 10000))
            qWarning() << "no whole reply to" << request;
        return reply;
    };
    QCOMPARE(ask("done", 6), QByteArray("Thanks"));
    QTRY_COMPARE(s_workspace->calls, QStringList(QStringLiteral("checkCameraRoll")));
    QCOMPARE(ask("status", 4), QByteArray("wait"));
    s_workspace->batchTakenIn = true;
    emit s_workspace->cameraRollImportStarting();
    emit s_workspace->cameraRollTakenIn();
    QVERIFY(!s_workspace->batchTakenIn); // the channel reports it from now on
    QCOMPARE(ask("status", 2), QByteArray("ok"));
    QCOMPARE(ask("status", 4), QByteArray("wait"));
}

void TestMainWindow::helpPagesOpenInTheBrowser()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto window = shownWindow();
    actionOf(*window, QStringLiteral("actionOnline_Tutorials"))->trigger();
    actionOf(*window, QStringLiteral("actionCheck_for_Updates"))->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls.at(0).path(), QStringLiteral("/learn.html"));
    QCOMPARE(catcher.urls.at(1).path(), QStringLiteral("/products/"));
    QCOMPARE(catcher.urls.at(0).host(), QUrl(CMainWindow::productSiteUrl()).host());
}

void TestMainWindow::aboutBoxIsMadeOnceAndShownAgain()
{
    auto window = shownWindow();
    actionOf(*window, QStringLiteral("actionAbout"))->trigger();
    auto *about = window->findChild<CAboutWidget *>();
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblBuildDate"))->text(), QStringLiteral("Version : v12.11.21"));
    QCOMPARE(about->objectName(), QStringLiteral("this"));
    QVERIFY(about->styleSheet().contains(QStringLiteral("rgb(76, 76, 76)")));

    QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    actionOf(*window, QStringLiteral("actionAbout"))->trigger();
    QCOMPARE(window->findChildren<CAboutWidget *>().size(), 1);
    QVERIFY(about->isVisible());
}

void TestMainWindow::sequenceWatermarkFollowsTheCheck()
{
    auto window = shownWindow();
    QAction *sequence = actionOf(*window, QStringLiteral("actionAdd_Sequence_Watermark"));
    QVERIFY(sequence->isCheckable());
    sequence->trigger();
    sequence->trigger();
    sequence->trigger();
    // Leaving the edit page drops the sequence numbers and unticks the action.
    Q_EMIT s_workspace->resetSeqWatermark();
    QVERIFY(!sequence->isChecked());
    QCOMPARE(s_workspace->calls, QStringList({"addSequenceWatermarks", "removeSequenceWatermarks", "addSequenceWatermarks",
                                              "removeSequenceWatermarks"}));
}

void TestMainWindow::noShortcutDoesTwoThings()
{
    auto window = shownWindow();
    QHash<QKeySequence, QString> seen;
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!seen.contains(action->shortcut()),
                     qPrintable(action->objectName() + QStringLiteral(" and ") + seen.value(action->shortcut())));
            seen.insert(action->shortcut(), action->objectName());
        }
    }
    QVERIFY(seen.size() > 20);
}

void TestMainWindow::splashAndAboutShowTheirPictures()
{
    CSplashWidget splash;
    QVERIFY(splash.windowFlags() & Qt::SplashScreen);
    QCOMPARE(splash.windowTitle(), QStringLiteral("Pelicanstone"));
    QCOMPARE(splash.findChild<QLabel *>(QStringLiteral("lblSplash"))->pixmap().size(), QSize(400, 200));
    CAboutWidget about;
    QVERIFY(!about.findChild<QLabel *>(QStringLiteral("lblIcon"))->pixmap().isNull());
}

void TestMainWindow::scaleImageZoomsTheTilePictures()
{
    auto window = shownWindow();
    const QString photo = QDir::homePath() + QStringLiteral("/zoomed.png");
    QVERIFY(TestFixtures::markerImage(300, 200).save(photo));
    CLibraryItemThumbnail tile;
    tile.setImagePath(photo);
    s_workspace->tiles = {&tile};
    auto *label = tile.findChild<QLabel *>();
    QVERIFY(label);

    // factor: the label's size, from the tile's 137 x 135 (halves away from zero); the tile keeps its size.
    const struct { int factor; QSize label; } rows[] = {
        {0, QSize(137, 135)}, {10, QSize(274, 270)}, {5, QSize(206, 203)}, {-5, QSize(68, 67)}};
    for (const auto &row : rows) {
        window->scaleImage(row.factor);
        QCOMPARE(tile.size(), QSize(137, 135));
        QCOMPARE(label->size(), row.label);
        QCOMPARE(label->pixmap().size(), row.label);
    }
    // A photo that cannot be read leaves the picture as it was.
    tile.setImagePath(QDir::homePath() + QStringLiteral("/missing.png"));
    window->scaleImage(0);
    QCOMPARE(label->size(), QSize(137, 135));
    QCOMPARE(label->pixmap().size(), QSize(68, 67));
    s_workspace->tiles.clear();
}

void TestMainWindow::exitWaitsForTheOpenPanel_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("answer");
    for (const char *panel : ToolPanels) {
        // A picked effect is on the photo at once: the close asks about the edited photo instead (see
        // leavingEditedPhotosAsksOnce).
        if (QLatin1String(panel) == QLatin1String("effects"))
            continue;
        // The crop panel does not ask: its band goes back with the close-time work.
        const QList<const char *> answers = QLatin1String(panel) == QLatin1String("crop")
                                                ? QList<const char *>{"none"}
                                                : QList<const char *>{"btnApply", "btnDontApply", "btnCancel"};
        for (const char *answer : answers)
            QTest::addRow("%s, %s", panel, answer) << panel << answer;
    }
}

// Exit with a tool panel open and changed: the panel's sheet asks while the main window stays; after Apply or
// Don't Apply the window closes with its close-time work and the event loop ends, after Cancel everything
// stays open and a later Exit asks again.
void TestMainWindow::exitWaitsForTheOpenPanel()
{
    QFETCH(QString, panel);
    QFETCH(QString, answer);
    WindowWithPhotos shown;
    CMainWindow &window = *shown.window;
    QWidget *opened = openChanged(shown.page.workspace, panel);
    QVERIFY(opened && opened->isVisible());
    const std::function<bool()> held = changeHeld(shown.page, panel);
    QAction *exit = actionOf(window, QStringLiteral("actionExit"));
    QString question;

    exit->trigger();
    if (answer == QLatin1String("none")) {
        QVERIFY(!shownSheet());
    } else {
        CAlertSheetWidget *sheet = shownSheet();
        QVERIFY(sheet);
        QVERIFY(window.isVisible());
        QVERIFY(opened->isVisible());
        QVERIFY(!geometryStored());
        if (answer == QLatin1String("btnCancel")) {
            control<QPushButton>(sheet, answer)->click();
            QCoreApplication::processEvents();
            QVERIFY(window.isVisible());
            QVERIFY(opened->isVisible());
            if (held)
                QVERIFY(held());
            exit->trigger();
            sheet = shownSheet();
            QVERIFY(sheet);
            answer = QStringLiteral("btnDontApply");
        }
        // An applied change makes the photo an edited one: the close then asks about it once more.
        if (answer == QLatin1String("btnApply"))
            ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"), &question);
        // Straight into the loop: the close goes on from there.
        control<QPushButton>(sheet, answer)->click();
    }
    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(!question.isEmpty(), answer == QLatin1String("btnApply"));
    QVERIFY(!window.isVisible());
    QVERIFY(!opened->isVisible());
    QVERIFY(!shownSheet());
    QVERIFY(geometryStored());
    if (held)
        QCOMPARE(held(), answer == QLatin1String("btnApply"));
    if (panel == QLatin1String("crop"))
        QVERIFY(shown.page.isOriginal(0));
}

void TestMainWindow::closeAppDropsPanelChanges_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("before");
    for (const char *panel : ToolPanels) {
        QTest::addRow("%s open", panel) << panel << "nothing";
        if (QLatin1String(panel) == QLatin1String("crop"))
            continue;
        // With a picked effect on the photo, Exit asks about the edited photo, not through the sheet.
        if (QLatin1String(panel) != QLatin1String("effects"))
            QTest::addRow("%s, sheet up after Exit", panel) << panel << "exit";
        QTest::addRow("%s, sheet up after the panel's close", panel) << panel << "panel close";
    }
}

// "close_app" asks nobody: every open panel drops its changes as Don't Apply does, a sheet that is up goes,
// the window's close-time work runs and the event loop ends.
void TestMainWindow::closeAppDropsPanelChanges()
{
    QFETCH(QString, panel);
    QFETCH(QString, before);
    WindowWithPhotos shown;
    CMainWindow &window = *shown.window;
    QWidget *opened = openChanged(shown.page.workspace, panel);
    QVERIFY(opened && opened->isVisible());
    const std::function<bool()> held = changeHeld(shown.page, panel);
    if (before == QLatin1String("exit"))
        actionOf(window, QStringLiteral("actionExit"))->trigger();
    else if (before == QLatin1String("panel close"))
        QVERIFY(!opened->close());
    QCOMPARE(shownSheet() != nullptr, before != QLatin1String("nothing"));

    window.closeForMessage();
    QVERIFY(!shownSheet());
    QVERIFY(!opened->isVisible());
    QVERIFY(!window.isVisible());
    QVERIFY(geometryStored());
    if (held)
        QVERIFY(!held());
    QCOMPARE(runEventLoop(), 0);
}

namespace {
// Every road that leaves the edit page or changes the current library, with what it does once let through.
// ExportsAlbum: an export with "Create Album" wrote every edited photo with its edits; the album it makes
// becomes the current library.
enum class RoadEnd { LeavesPage, ClosesWindow, SwitchesLibrary, DeletesCurrent, DeletesAll, ImportsLibrary, ExportsAlbum };
struct LeavingRoad {
    const char *name;
    RoadEnd end;
};
const LeavingRoad LeavingRoads[] = {
    {"Cancel button", RoadEnd::LeavesPage},
    {"Cancel action", RoadEnd::LeavesPage},
    {"Exit", RoadEnd::ClosesWindow},
    {"another library", RoadEnd::SwitchesLibrary},
    {"Delete Selected Library", RoadEnd::DeletesCurrent},
    {"Delete All Library", RoadEnd::DeletesAll},
    {"library tile's Delete", RoadEnd::DeletesCurrent},
    {"drop on the window", RoadEnd::ImportsLibrary},
    {"drop on the library panel", RoadEnd::ImportsLibrary},
    {"photos from the device", RoadEnd::ImportsLibrary},
    {"Facebook album", RoadEnd::ImportsLibrary},
    {"Import window's Import", RoadEnd::ImportsLibrary},
    {"export with Create Album", RoadEnd::ExportsAlbum},
    // Of the library's two photos the second cannot be read when the export runs: its edits would be lost.
    {"export with Create Album, a photo not written", RoadEnd::ExportsAlbum},
};

RoadEnd roadEnd(const QString &name)
{
    for (const LeavingRoad &road : LeavingRoads) {
        if (name == QLatin1String(road.name))
            return road.end;
    }
    return RoadEnd::LeavesPage;
}
} // namespace

void TestMainWindow::leavingEditedPhotosAsksOnce_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<QString>("answer"); // the question's button; "untouched": the photo carries no edit
    QTest::addColumn<bool>("panelOpen"); // the effects panel is open with a change it has not applied
    QTest::addColumn<bool>("watermarked"); // the edit is a watermark, which a project keeps; else a flip
    for (const LeavingRoad &road : LeavingRoads) {
        // The project's own answers go through the same question on every road: the first four try them.
        const bool firstRoads = road.end == RoadEnd::LeavesPage || road.end == RoadEnd::ClosesWindow
                                || road.end == RoadEnd::SwitchesLibrary;
        // The export put the edits into the files it wrote: there is nothing to ask, unless a photo was not
        // written.
        const bool everyPhotoWritten = road.end == RoadEnd::ExportsAlbum && !QByteArray(road.name).contains("not written");
        const QList<const char *> answers = firstRoads ? QList<const char *>{"Save as Project...", "save dialog cancelled",
                                                                             "Drop Edits", "Stay", "untouched"}
                                            : everyPhotoWritten ? QList<const char *>{"exported", "untouched"}
                                                                : QList<const char *>{"Drop Edits", "Stay", "untouched"};
        for (const char *answer : answers)
            QTest::addRow("%s, %s", road.name, answer) << road.name << answer << false << true;
    }
    for (const char *answer : {"Drop Edits", "Stay"})
        QTest::addRow("Exit with a panel open, %s", answer) << "Exit" << answer << true << true;
    // A project keeps watermarks: for a photo without one the question offers no save that would refuse.
    for (const char *leaving : {"Cancel button", "another library", "Delete Selected Library", "drop on the window"}) {
        for (const char *answer : {"Drop Edits", "Stay"})
            QTest::addRow("%s, flipped only, %s", leaving, answer) << leaving << answer << false << false;
    }
    QTest::addRow("export with Create Album, flipped only, exported") << "export with Create Album" << "exported" << false << false;
}

// Every road off the edit page, and every change of the current library, drops every edit of the photos
// being edited: when a photo carries one the user is asked once, and may save the edits as a project, drop
// them or stay. Staying leaves everything as it was (no library deleted or imported, the page and its edits
// kept); letting go ends editing whole before the road goes on (the tool panels close, the photos get back
// what they were), so no road leaves a page without its library or shows another library while an edit set
// is held. A close that asked does not ask again through an open panel's sheet.
void TestMainWindow::leavingEditedPhotosAsksOnce()
{
    QFETCH(QString, leaving);
    QFETCH(QString, answer);
    QFETCH(bool, panelOpen);
    QFETCH(bool, watermarked);
    const RoadEnd end = roadEnd(leaving);
    const bool photoNotWritten = leaving.endsWith(QLatin1String("not written"));
    LibraryFixtures::resetDataFolder();
    LibraryFixtures::addLibrary(QStringLiteral("Trips"),
                                photoNotWritten ? QList<QSize>{QSize(40, 30), QSize(40, 30)} : QList<QSize>{QSize(40, 30)});
    LibraryFixtures::addLibrary(QStringLiteral("Family"), {QSize(40, 30)});
    WindowWithPhotos shown;
    CMainWindow &window = *shown.window;
    CCentralWidget &workspace = shown.page.workspace;
    CRootNodeWidget *libraries = CAppModel::getInstance()->getLibraryRootNodeWidget();
    QVERIFY(libraries && libraries->getLibraryThumbnailCount() == 2);
    CLibraryThumbnail *first = libraries->getNthLibraryThumbnail(0);
    CLibraryThumbnail *other = libraries->getNthLibraryThumbnail(1);
    QCOMPARE(workspace.currentLibrary(), first);
    QTRY_COMPARE_WITH_TIMEOUT(workspace.m_listLibraryItems.size(), photoNotWritten ? 2 : 1, 30000);
    auto loaded = [&workspace] {
        return (!workspace.m_progressBar || workspace.m_progressBar->isHidden()) && !workspace.m_loaderThread.isRunning();
    };
    CImageInfo *photo = shown.page.record(0);
    if (end == RoadEnd::ExportsAlbum) {
        // An export takes the current library's photos: the edit set is the one Edit makes of its photo.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 30000);
        workspace.onClickEditButton();
        QTRY_VERIFY_WITH_TIMEOUT(loaded() && workspace.m_pSelectedViewerThumb, 30000);
        photo = workspace.m_pSelectedViewerThumb->getLibItemThumbnail()->getImageInfo();
        QCOMPARE(workspace.m_pSelectedViewerThumb->getLibItemThumbnail(), first->getLibraryItemThumbnailList().value(0));
    }
    // The user selected the photos before pressing Edit: the outputs are open.
    window.handleMenuState(SelectAllPressed);
    window.handleMenuState(EditPressed);
    const QStringList markers = QDir(CUtils::getImportDirPath()).entryList(QDir::Files);

    const bool edited = answer != QLatin1String("untouched");
    if (edited && watermarked) {
        // A watermark applied through its editor.
        workspace.onClickTextWatermarkButton();
        workspace.m_pTextWatermarkWidget->onClickOK();
        QVERIFY(workspace.m_pTextWatermarkWidget->close());
        QCOMPARE(photo->getWatermarks().size(), 1);
    } else if (edited) {
        workspace.onClickFlipHButton();
        QVERIFY(photo->getFlipHorizontal());
    }
    auto editHeld = [&] { return watermarked ? photo->getWatermarks().size() == 1 : photo->getFlipHorizontal(); };
    QWidget *panel = panelOpen ? openChanged(workspace, QStringLiteral("effects")) : nullptr;
    // An untouched panel open beside the edited photos, which the end of editing closes with the others.
    QPointer<QWidget> rotate;
    if (end != RoadEnd::ClosesWindow) {
        workspace.onClickRotatetButton();
        rotate = workspace.m_pRotateWidget;
        QVERIFY(rotate && rotate->isVisible());
    }

    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("edits.wlt"));
    // A photo to bring in on the roads that import one, where each road finds it.
    QString arriving = dir.filePath(QStringLiteral("arriving.jpg"));
    if (leaving == QLatin1String("photos from the device")) {
        QDir().mkpath(CUtils::getCameraRollDirPathNoCreate());
        arriving = CUtils::getCameraRollDirPath() + QStringLiteral("/arriving.jpg");
    }
    QVERIFY(TestFixtures::markerImage(40, 30).save(arriving, "JPEG"));

    // Answers the question about the edits, if one comes, and says yes to a deletion's own question; it
    // goes with the row, so it cannot reach into the next one.
    QString question;
    QStringList buttons;
    QStringList told; // the other message boxes
    const QString button = answer == QLatin1String("save dialog cancelled") ? QStringLiteral("Save as Project...") : answer;
    QTimer answering;
    connect(&answering, &QTimer::timeout, &answering, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (!box->text().contains(QLatin1String("dropped when you leave them"))) {
            told << box->text();
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->close();
            return;
        }
        if (!question.isEmpty())
            return;
        question = box->text();
        for (QAbstractButton *choice : box->buttons())
            buttons << choice->text();
        for (QAbstractButton *choice : box->buttons()) {
            if (choice->text() == button) {
                choice->click();
                return;
            }
        }
        box->close();
    });
    answering.start(10);
    if (answer == QLatin1String("Save as Project..."))
        ModalDialogs::pickFileInNextDialog(project);
    else if (answer == QLatin1String("save dialog cancelled"))
        ModalDialogs::whenShown("QFileDialog", [](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });

    if (leaving == QLatin1String("Cancel button")) {
        workspace.m_pDoneButton->click();
    } else if (leaving == QLatin1String("Cancel action")) {
        actionOf(window, QStringLiteral("actionDone"))->trigger();
    } else if (leaving == QLatin1String("another library")) {
        QTest::mouseClick(other, Qt::LeftButton);
    } else if (leaving == QLatin1String("Exit")) {
        actionOf(window, QStringLiteral("actionExit"))->trigger();
    } else if (leaving == QLatin1String("Delete Selected Library")) {
        actionOf(window, QStringLiteral("actionDelete_Selected_Library"))->trigger();
    } else if (leaving == QLatin1String("Delete All Library")) {
        actionOf(window, QStringLiteral("actionDelete_All_Library"))->trigger();
    } else if (leaving == QLatin1String("library tile's Delete")) {
        first->deleteSelectedLibrary();
    } else if (leaving == QLatin1String("drop on the window")) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(arriving)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
    } else if (leaving == QLatin1String("drop on the library panel")) {
        emit workspace.m_pLibraryTree->setDroppedPath({arriving}, false);
    } else if (leaving == QLatin1String("photos from the device")) {
        workspace.checkCameraRoll();
    } else if (leaving == QLatin1String("Facebook album")) {
        workspace.handleFacebookImport({arriving}, QStringLiteral("Album"));
    } else if (leaving == QLatin1String("Import window's Import")) {
        workspace.onClick_ImportButton();
        workspace.m_pImportWidget->droppedPath({arriving}, false);
    } else if (leaving.startsWith(QLatin1String("export with Create Album"))) {
        if (photoNotWritten)
            QVERIFY(QFile::remove(first->getLibraryItemThumbnailList().value(1)->getImagePath()));
        ModalDialogs::whenShown("CExportImages", [](QWidget *widget) {
            auto *dialog = static_cast<CExportImages *>(widget);
            dialog->chkDestFolder->setChecked(false);
            dialog->chkAlbum->setChecked(true);
            dialog->btnExport->click();
        });
        actionOf(window, QStringLiteral("actionExport"))->trigger();
    }

    const bool asked = edited && (end != RoadEnd::ExportsAlbum || photoNotWritten);
    QCOMPARE(!question.isEmpty(), asked);
    if (asked) {
        QVERIFY2(question.contains(QLatin1String("dropped when you leave them")), qPrintable(question));
        // A project is offered only where it keeps something: the photo's watermarks.
        QCOMPARE(buttons.contains(QStringLiteral("Save as Project...")), watermarked);
    }
    // One question: no panel asks after it.
    QVERIFY(!shownSheet());
    const bool stays = answer == QLatin1String("Stay") || answer == QLatin1String("save dialog cancelled");
    QCOMPARE(QFileInfo::exists(project), answer == QLatin1String("Save as Project..."));
    if (QFileInfo::exists(project))
        QCOMPARE(QSettings(project, QSettings::IniFormat).value(QStringLiteral("Count/Value")).toInt(), 1);
    if (end == RoadEnd::ClosesWindow) {
        QCOMPARE(window.isVisible(), stays);
        if (panel)
            QCOMPARE(panel->isVisible(), stays);
        if (!stays)
            QCOMPARE(runEventLoop(), 0);
        return;
    }
    // Staying keeps the page with its edits; leaving ends editing: no photo is left in the edit set.
    QCOMPARE(workspace.m_pStackedWidget->currentIndex(), stays ? 1 : 0);
    QCOMPARE(workspace.isEditing(), stays);
    QCOMPARE(CAppModel::getInstance()->getSelectedImages().isEmpty(), !stays);
    if (edited)
        QCOMPARE(editHeld(), stays);
    QCOMPARE(rotate && rotate->isVisible(), stays);
    if (leaving == QLatin1String("Cancel action"))
        QCOMPARE(window.menuState(), stays ? EditPressed : ClearAllPressed); // Done ends with Clear All

    // The libraries as the road left them: nothing deleted or imported while the user stays.
    const int kept = libraries->getLibraryThumbnailCount();
    if (stays) {
        QCOMPARE(kept, 2);
        QCOMPARE(workspace.currentLibrary(), first);
        QCOMPARE(QDir(CUtils::getImportDirPath()).entryList(QDir::Files), markers);
        // A batch from the device waits in the camera roll for the next one, and the window says so: the
        // device-import program tells its user the window does.
        QCOMPARE(QFileInfo::exists(arriving), true);
        if (leaving == QLatin1String("photos from the device"))
            QTRY_VERIFY(told.contains(CCameraRollIntake::waitingWhileEditingReport()));
        // An export whose edits the user stays with makes no album.
        if (end == RoadEnd::ExportsAlbum)
            QCOMPARE(CAppModel::getInstance()->getAlbumRootNodeWidget()->getLibraryThumbnailCount(), 0);
    } else if (end == RoadEnd::SwitchesLibrary) {
        QCOMPARE(workspace.currentLibrary(), other);
    } else if (end == RoadEnd::DeletesCurrent) {
        QCOMPARE(kept, 1);
        QCOMPARE(workspace.currentLibrary(), libraries->getNthLibraryThumbnail(0));
        QVERIFY(workspace.currentLibrary() != first);
    } else if (end == RoadEnd::DeletesAll) {
        QCOMPARE(kept, 0);
        QVERIFY(!workspace.currentLibrary());
    } else if (end == RoadEnd::ImportsLibrary) {
        QCOMPARE(kept, 3);
        QCOMPARE(workspace.currentLibrary(), libraries->getNthLibraryThumbnail(2));
    } else if (end == RoadEnd::ExportsAlbum) {
        QCOMPARE(kept, 2);
        CRootNodeWidget *albums = CAppModel::getInstance()->getAlbumRootNodeWidget();
        QVERIFY(albums && albums->getLibraryThumbnailCount() == 1);
        QCOMPARE(workspace.currentLibrary(), albums->getNthLibraryThumbnail(0));
        // Nothing is held any more: going back to the library asks nothing.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(), 30000);
        question.clear();
        workspace.setSelectedLibrary(first);
        QVERIFY(question.isEmpty());
        QCOMPARE(workspace.currentLibrary(), first);
    }
    if (!stays && end == RoadEnd::SwitchesLibrary)
        QCOMPARE(other->isSelected(), true);
    // The library made current has loaded before its files go with the next row's data folder.
    QTRY_VERIFY_WITH_TIMEOUT(!workspace.m_progressBar || workspace.m_progressBar->isHidden(), 30000);
    workspace.m_loaderThread.wait();
}

void TestMainWindow::closePutsBackOnlyWhatACropCut_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("crop panel opened and closed") << false;
    QTest::newRow("photo cut") << true;
}

// The library holds "photo0.jpg" and the user's own "Cropphoto0.jpg", two photos. Whether the crop panel only
// came and went or cut photo0.jpg, the close leaves both photos as they were before: the user's photo is
// never taken for a backup, moved over photo0.jpg or removed.
void TestMainWindow::closePutsBackOnlyWhatACropCut()
{
    QFETCH(bool, cut);
    WindowWithPhotos shown;
    CCentralWidget &workspace = shown.page.workspace;
    const QString photo = shown.page.photos.path(0);
    shown.page.photos.add(QStringLiteral("Crop") + QFileInfo(photo).fileName(), TestFixtures::flatImage(64, 48, Qt::darkGreen));
    const QString usersPhoto = shown.page.photos.path(1);
    const QByteArray usersBytes = TestFixtures::fileBytes(usersPhoto);

    workspace.onClickCropButton();
    QVERIFY(workspace.m_pCropWidget && workspace.m_pCropWidget->isVisible());
    if (cut) {
        workspace.handleCropWidgetApplySignal(QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), QString(), 0);
        QVERIFY(!shown.page.isOriginal(0));
    }
    workspace.m_pCropWidget->cropDialog()->close();
    QVERIFY(!workspace.m_pCropWidget->isVisible());
    QCOMPARE(TestFixtures::fileBytes(usersPhoto), usersBytes);

    // A cut photo is an edited one: the close asks about it first.
    QString question;
    if (cut)
        ModalDialogs::clickInNextMessageBox(QStringLiteral("Drop Edits"), &question);
    actionOf(*shown.window, QStringLiteral("actionExit"))->trigger();
    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(!question.isEmpty(), cut);
    QVERIFY(shown.page.isOriginal(0));
    QCOMPARE(TestFixtures::fileBytes(usersPhoto), usersBytes);
    QCOMPARE(QDir(shown.page.photos.folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QFileInfo(usersPhoto).fileName(), QFileInfo(photo).fileName()}));
}

// A photo cut earlier and not in the edit set is put back by the close, its proofs read on the pool: while the
// pool is held the window's event loop turns and the photo is still cut; once free, the close ends with it back.
void TestMainWindow::closePutsBackPhotosCutEarlierBesideTheWindow()
{
    WindowWithPhotos shown;
    const QString path = shown.page.photos.path(0);
    const QByteArray original = TestFixtures::fileBytes(path);
    CImageInfo elsewhere;
    QString error;
    const CCropRequest request{QRect(0, 0, 400, 300), QRect(0, 0, 200, 150), CEditScope::CurrentPhoto, QRect()};
    QVERIFY2(CCropEdit::cropPhoto(&elsewhere, path, request, &error).isValid(), qPrintable(error));
    QVERIFY(TestFixtures::fileBytes(path) != original);

    BusyThreadPool busy;
    int turnsWhileCut = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        if (TestFixtures::fileBytes(path) != original && ++turnsWhileCut == 5)
            busy.release();
    });
    ticker.start(1);
    actionOf(*shown.window, QStringLiteral("actionExit"))->trigger();
    QCOMPARE(runEventLoop(), 0);
    QVERIFY(turnsWhileCut >= 5);
    QCOMPARE(TestFixtures::fileBytes(path), original);
}

// A photo of the library being edited is cut; the library is deleted (every deletion ends in the catalogue's
// removal of the library and its folder) and a library of the same name imported, bringing "photo0.jpg" and
// the user's own "Cropphoto0.jpg". The close leaves both as they came: no crop of the deleted library is
// undone over them.
void TestMainWindow::closeLeavesALibraryImportedInPlaceOfADeletedOne()
{
    WindowWithPhotos shown;
    CCentralWidget &workspace = shown.page.workspace;
    const QString photo = shown.page.photos.path(0);
    const QString folder = shown.page.photos.folder();
    CLibraryEntry library;
    library.id = QUuid::createUuid().toString();
    library.name = QStringLiteral("Trip");
    library.libDirPath = folder;
    library.photos = {CPhotoEntry{photo, false, QString()}};
    QVERIFY(CCatalogueFile::addLibraryToCatalogue(library, 0).ok);

    workspace.onClickCropButton();
    workspace.handleCropWidgetApplySignal(QRect(0, 0, 200, 150), QRect(0, 0, 100, 75), QString(), 0);
    QVERIFY(!shown.page.isOriginal(0));
    workspace.m_pCropWidget->cropDialog()->close();

    bool folderDeleted = false;
    QVERIFY(CCatalogueFile::removeLibraryFromCatalogue(library.id, folder, 0, &folderDeleted).ok);
    QVERIFY(folderDeleted);
    QVERIFY(QDir().mkpath(folder));
    TestFixtures::writeImage(TestFixtures::flatImage(80, 60, Qt::darkBlue), photo);
    TestFixtures::writeImage(TestFixtures::flatImage(64, 48, Qt::darkGreen), folder + QStringLiteral("/Cropphoto0.jpg"));
    const QMap<QString, QByteArray> imported = TestFixtures::folderContents(folder);

    // The close asks about the cut photo, and has nothing more to say: every box shown is answered and kept.
    QStringList shownTexts;
    QTimer answering;
    connect(&answering, &QTimer::timeout, &answering, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shownTexts << box->text();
        for (QAbstractButton *choice : box->buttons()) {
            if (choice->text() == QLatin1String("Drop Edits")) {
                choice->click();
                return;
            }
        }
        box->close();
    });
    answering.start(10);
    actionOf(*shown.window, QStringLiteral("actionExit"))->trigger();
    QCOMPARE(runEventLoop(), 0);
    QCOMPARE(TestFixtures::folderContents(folder), imported);
    QCOMPARE(shownTexts.size(), 1);
    QVERIFY2(shownTexts.first().contains(QLatin1String("dropped when you leave them")), qPrintable(shownTexts.first()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
