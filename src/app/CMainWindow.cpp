/*
 * Builds the main window's actions and menus from tables of names and passes most clicks on to a
 * workspace widget that a factory supplies later. The constructor sets up menus, the device-import
 * server and the close flow; a one-shot timer then runs initMainWindow, which creates the
 * workspace, connects its signals, restores the geometry and shows the window. Until then
 * pCentralWidget is null, so code that needs the workspace checks for it first. Menu states come
 * back from the workspace to handleMenuState, which enables or disables actions by a table row.
 * Closing goes through several stages, and an early stage may refuse the event and call close()
 * again when its work is over.
 */
#include "app/CMainWindow.h"

#include "app/CAboutWidget.h"
#include "app/CWorkspaceInterface.h"
#include "app/Wizard.h"
#include "app/core/CImportMarkerFiles.h"
#include "app/core/CMenuStateTable.h"
#include "app/core/CShellEnvironment.h"
#include "app/core/CWindowGeometry.h"
#include "library/CLibraryItemThumbnail.h"
#include "widgets/CMessageBoxes.h"
#include "library/CUtils.h"
#include "render/CCropWriter.h"
#include "render/CPhotoReader.h"
#include "storage/CBackgroundWait.h"
#include "workspace/CLibraryDeletion.h"
#include "workspace/CPhotoBatchRun.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

// The default level is warning, so the qCDebug lines below stay silent until the category is
// enabled through Qt's logging rules.
Q_LOGGING_CATEGORY(lcMainWindow, "pelicanstone.app", QtWarningMsg)

namespace {

// The name ties everything together: action() finds the QAction by it, the menu lists and Forwards
// refer to it, and a slot called on_<name>_triggered is connected through it. The text is the
// untranslated source string, and a null shortcut or tool tip leaves that property as it is.
struct ActionText {
    const char *name;
    const char *text;
    const char *shortcut;
    const char *toolTip;
};

// Every action of the window. Export keeps Ctrl+Shift+E; Email gets Ctrl+M so that no key does two things.
// Ebay is in no menu: only the menu states reach it.
const ActionText Actions[] = {
    {"actionImport", QT_TRANSLATE_NOOP("CMainWindow", "Import..."), "Ctrl+Shift+I", nullptr},
    {"actionImport_Facebook_Album", QT_TRANSLATE_NOOP("CMainWindow", "Import Facebook Album..."), nullptr, nullptr},
    {"actionImport_From_Device", QT_TRANSLATE_NOOP("CMainWindow", "Import From Device..."), nullptr, nullptr},
    {"actionExport", QT_TRANSLATE_NOOP("CMainWindow", "Export..."), "Ctrl+Shift+E", nullptr},
    {"actionLoad_Watermark", QT_TRANSLATE_NOOP("CMainWindow", "Load Watermark"), "Ctrl+L", nullptr},
    {"actionSave_Watermark", QT_TRANSLATE_NOOP("CMainWindow", "Save Watermark"), "Ctrl+S", nullptr},
    {"actionEmail", QT_TRANSLATE_NOOP("CMainWindow", "Email"), "Ctrl+M", nullptr},
    {"actionMySpace", QT_TRANSLATE_NOOP("CMainWindow", "Myspace"), "Ctrl+Shift+M", QT_TRANSLATE_NOOP("CMainWindow", "Myspace")},
    {"actionTwitter", QT_TRANSLATE_NOOP("CMainWindow", "Twitter"), "Ctrl+Shift+T", nullptr},
    {"actionFaceBook", QT_TRANSLATE_NOOP("CMainWindow", "Facebook"), "Ctrl+Shift+F", QT_TRANSLATE_NOOP("CMainWindow", "Facebook")},
    {"actionFlickr", QT_TRANSLATE_NOOP("CMainWindow", "Flickr"), "Alt+Shift+F", nullptr},
    {"actionPrint_Preview", QT_TRANSLATE_NOOP("CMainWindow", "Print Preview"), "Ctrl+Shift+P", nullptr},
    {"actionPrint", QT_TRANSLATE_NOOP("CMainWindow", "Print"), "Ctrl+P", nullptr},
    {"actionExit", QT_TRANSLATE_NOOP("CMainWindow", "Exit"), nullptr, nullptr},
    {"actionSelect_All", QT_TRANSLATE_NOOP("CMainWindow", "Select All"), "Ctrl+A", nullptr},
    {"actionClear_All", QT_TRANSLATE_NOOP("CMainWindow", "Clear All"), "Ctrl+Shift+C", nullptr},
    {"actionEdit", QT_TRANSLATE_NOOP("CMainWindow", "Edit"), "Ctrl+E", nullptr},
    {"actionDone", QT_TRANSLATE_NOOP("CMainWindow", "Cancel"), "Ctrl+D", nullptr},
    {"actionDelete", QT_TRANSLATE_NOOP("CMainWindow", "Delete"), "Ctrl+Shift+D", nullptr},
    {"actionDelete_Selected_Library", QT_TRANSLATE_NOOP("CMainWindow", "Delete Selected Library"), nullptr, nullptr},
    {"actionDelete_All_Library", QT_TRANSLATE_NOOP("CMainWindow", "Delete All Library"), nullptr, nullptr},
    {"actionDelete_Selected_Album", QT_TRANSLATE_NOOP("CMainWindow", "Delete Selected Album"), nullptr, nullptr},
    {"actionDelete_All_Albums", QT_TRANSLATE_NOOP("CMainWindow", "Delete All Albums"), nullptr, nullptr},
    {"actionRotate_Left", QT_TRANSLATE_NOOP("CMainWindow", "Rotate"), "Alt+L", nullptr},
    {"actionFit", QT_TRANSLATE_NOOP("CMainWindow", "Fit"), "Alt+F", nullptr},
    {"actionActual_Size", QT_TRANSLATE_NOOP("CMainWindow", "Actual Size"), "Alt+A", nullptr},
    {"actionFlip_Horizantal", QT_TRANSLATE_NOOP("CMainWindow", "Flip Horizantal"), "Alt+H", nullptr},
    {"actionFlip_Vertical", QT_TRANSLATE_NOOP("CMainWindow", "Flip Vertical"), "Alt+V", nullptr},
    {"actionImage_Watermark", QT_TRANSLATE_NOOP("CMainWindow", "Image Watermark"), "Ctrl+I", nullptr},
    {"actionText_Watermark", QT_TRANSLATE_NOOP("CMainWindow", "Text Watermark"), "Ctrl+T", nullptr},
    {"actionAdd_Sequence_Watermark", QT_TRANSLATE_NOOP("CMainWindow", "Add Sequence Watermark"), nullptr, nullptr},
    {"actionCrop", QT_TRANSLATE_NOOP("CMainWindow", "Crop"), "Ctrl+C", nullptr},
    {"actionResize", QT_TRANSLATE_NOOP("CMainWindow", "Resize"), "Ctrl+R", nullptr},
    {"actionFrame", QT_TRANSLATE_NOOP("CMainWindow", "Frame"), "Ctrl+F", nullptr},
    {"actionRename", QT_TRANSLATE_NOOP("CMainWindow", "Rename"), "Ctrl+Shift+R", nullptr},
    {"actionQuick_Start_Guide", QT_TRANSLATE_NOOP("CMainWindow", "Quick Start Guide"), nullptr, nullptr},
    {"actionOnline_Tutorials", QT_TRANSLATE_NOOP("CMainWindow", "Online Tutorials"), nullptr, nullptr},
    {"actionCheck_for_Updates", QT_TRANSLATE_NOOP("CMainWindow", "Check for Updates"), nullptr, nullptr},
    {"actionAbout", QT_TRANSLATE_NOOP("CMainWindow", "About"), nullptr, nullptr},
    {"actionEbay", QT_TRANSLATE_NOOP("CMainWindow", "Ebay"), "Ctrl+Shift+E, Return", nullptr},
};

struct MenuText {
    const char *name;
    const char *title;
};

// retranslateUi looks up each of these menus and uses the result unchecked, so every name here
// needs a menu made in setupUi.
const MenuText Menus[] = {
    {"menuFile", QT_TRANSLATE_NOOP("CMainWindow", "File")},
    {"menuEdit", QT_TRANSLATE_NOOP("CMainWindow", "Edit")},
    {"menuImage", QT_TRANSLATE_NOOP("CMainWindow", "Image")},
    {"menuView", QT_TRANSLATE_NOOP("CMainWindow", "View")},
    {"menuHelp", QT_TRANSLATE_NOOP("CMainWindow", "Help")},
    {"menuPublish", QT_TRANSLATE_NOOP("CMainWindow", "Publish")},
    {"menuWatermark", QT_TRANSLATE_NOOP("CMainWindow", "Watermark")},
};

// Actions that only pass the click on to the workspace; some then set the menu state themselves.
struct Forward {
    // Has to match a name in Actions exactly, since the lookup is by string.
    const char *action;
    void (CWorkspaceInterface::*slot)();
    int stateAfter; // -1: none
};

// Actions left out of this table are served by on_..._triggered slots, which connectSlotsByName
// attaches. An action given both a row here and such a slot would act twice on one click.
const Forward Forwards[] = {
    {"actionImport", &CWorkspaceInterface::onClick_ImportButton, -1},
    {"actionImport_Facebook_Album", &CWorkspaceInterface::openFacebookImport, -1},
    {"actionExport", &CWorkspaceInterface::onClickExportButton, -1},
    {"actionLoad_Watermark", &CWorkspaceInterface::loadWatermarkProject, -1},
    {"actionSave_Watermark", &CWorkspaceInterface::saveWatermarkProject, -1},
    {"actionEmail", &CWorkspaceInterface::onClickEmailButton, -1},
    {"actionMySpace", &CWorkspaceInterface::onClickMySpaceButton, -1},
    {"actionTwitter", &CWorkspaceInterface::onClickTwitterButton, -1},
    {"actionFaceBook", &CWorkspaceInterface::onClickFaceBookButton, -1},
    {"actionFlickr", &CWorkspaceInterface::onClickFlickrButton, -1},
    {"actionPrint_Preview", &CWorkspaceInterface::onPrintPreviewActionTriggered, -1},
    {"actionPrint", &CWorkspaceInterface::onClickPrintButton, -1},
    {"actionSelect_All", &CWorkspaceInterface::onClickSelectAllButton, SelectAllPressed},
    {"actionClear_All", &CWorkspaceInterface::onClickClearAllButton, ClearAllPressed},
    {"actionEdit", &CWorkspaceInterface::onClickEditButton, -1},
    // The workspace sends DonePressed itself once editing has ended: the user may choose to stay.
    {"actionDone", &CWorkspaceInterface::onClickDoneButton, -1},
    {"actionDelete", &CWorkspaceInterface::onClickDeleteButton, -1},
    {"actionRotate_Left", &CWorkspaceInterface::onClickRotatetButton, -1},
    {"actionFit", &CWorkspaceInterface::onClickFitButton, -1},
    {"actionActual_Size", &CWorkspaceInterface::onClickActualSizeButton, -1},
    {"actionFlip_Horizantal", &CWorkspaceInterface::onClickFlipHButton, -1},
    {"actionFlip_Vertical", &CWorkspaceInterface::onClickFlipVButton, -1},
    {"actionImage_Watermark", &CWorkspaceInterface::onClickImageWatermarkButton, -1},
    {"actionText_Watermark", &CWorkspaceInterface::onClickTextWatermarkButton, -1},
    {"actionCrop", &CWorkspaceInterface::onClickCropButton, -1},
    {"actionResize", &CWorkspaceInterface::onClickResizeButton, -1},
    {"actionFrame", &CWorkspaceInterface::onClickFrameButton, -1},
    {"actionRename", &CWorkspaceInterface::onClickRenameButton, -1},
    {"actionEbay", &CWorkspaceInterface::onClickEbayButton, -1},
};

// These are switched together by the output column of a menu state. A new action that sends photos
// out belongs here too, or it keeps its enabled state whatever the menu state says.
const char *const OutputActions[] = {"actionExport", "actionEmail", "actionPrint", "actionPrint_Preview", "actionMySpace",
                                     "actionTwitter", "actionFaceBook", "actionFlickr", "actionEbay"};
// Switched together by the editing column of a menu state.
const char *const EditingActions[] = {"actionRotate_Left", "actionFit", "actionActual_Size", "actionFlip_Horizantal",
                                      "actionFlip_Vertical", "actionResize", "actionCrop", "actionFrame",
                                      "actionText_Watermark", "actionImage_Watermark", "actionAdd_Sequence_Watermark",
                                      "actionRename", "actionSave_Watermark", "actionLoad_Watermark"};

// Neither an action name nor one with the "menu" prefix, so fillMenu can tell the three kinds of
// entry apart.
const char *const Separator = "-";
const QString MainWindowGroup = QStringLiteral("MainWindow");
// The order is a contract with storeWindowGeometry, which writes x, y, width and height by index,
// and with the list that restoreWindowGeometry passes on.
const QStringList GeometryKeys = {QStringLiteral("xPos"), QStringLiteral("yPos"), QStringLiteral("width"), QStringLiteral("height")};

// The crop restore of every photo on the way out: a null rectangle and all photos.
constexpr int AllPhotos = 2;
// Counted from the moment the window is shown, not from program start.
constexpr int WizardDelayMs = 1000;

// Three-way switch: Keep leaves the actions as they were, On enables them, and the remaining case
// disables them. A menu state can therefore change one group without knowing the present state of
// the others.
void apply(CMenuStateTable::Switch state, const QList<QAction *> &actions)
{
    if (state == CMenuStateTable::Keep)
        return;
    for (QAction *action : actions)
        action->setEnabled(state == CMenuStateTable::On);
}

} // namespace

CMainWindow::WorkspaceFactory CMainWindow::s_workspaceFactory;

// Has to be called before the start-up timer fires, because initMainWindow reads the factory once.
// With no factory set the window comes up with an empty placeholder in place of the workspace.
void CMainWindow::setWorkspaceFactory(WorkspaceFactory factory)
{
    s_workspaceFactory = std::move(factory);
}

// Only the frame of the window is made here; the workspace follows when the timer runs out. The
// server is started already, so its signals can arrive while pCentralWidget is still null.
CMainWindow::CMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setupUi();
    setWindowTitle(tr("Pelicanstone"));
    m_initTimer.setSingleShot(true);
    m_initTimer.setInterval(CShellEnvironment::startupDelayMs());
    connect(&m_initTimer, &QTimer::timeout, this, &CMainWindow::initMainWindow);
    m_initTimer.start();
    startTcpServer();
    // The window filters its own events, so eventFilter sees the key presses that reach the window
    // itself, including those a focused child left unaccepted.
    installEventFilter(this);
    // The close flow becomes a child of the window and is deleted with it. Both callbacks look at
    // pCentralWidget when they are called, not now, so a close before the workspace exists finds
    // no panels and nothing to lose.
    m_pCloseFlow = new CCloseFlow(this, [this] { return pCentralWidget ? pCentralWidget->toolPanels() : QList<QWidget *>(); });
    m_pCloseFlow->setEditsQuestion([this] {
        return pCentralWidget ? pCentralWidget->askAboutEditedPhotos() : CWorkspaceInterface::EditsVerdict::NothingToLose;
    });
}

// The workspace is deleted here, while the members of this class still exist. Left to the QWidget
// destructor, which deletes the remaining children, it would go only after m_deviceServer and the
// other members were destroyed.
CMainWindow::~CMainWindow()
{
    delete pCentralWidget;
    pCentralWidget = nullptr;
}

// The order matters: the actions come first because the groups and menus look them up, the menus
// come before fillMenu because submenus are found by name, and the texts and connections come last
// because they need both.
void CMainWindow::setupUi()
{
    setObjectName(QStringLiteral("CMainWindow"));
    setStyleSheet(CUtils::mainWindowStyleSheet());

    for (const ActionText &text : Actions) {
        // Each action is a child of the window and carries its object name, which
        // connectSlotsByName needs in order to find it.
        auto *newAction = new QAction(this);
        newAction->setObjectName(QLatin1String(text.name));
        m_actions.append(newAction);
    }
    // Qt flips the check mark before it emits triggered, so the slot can read the new state from
    // isChecked().
    action("actionAdd_Sequence_Watermark")->setCheckable(true);
    for (const char *name : OutputActions)
        m_outputActions.append(action(name));
    for (const char *name : EditingActions)
        m_editingActions.append(action(name));

    m_pCentralArea = new QWidget(this);
    m_pCentralArea->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(m_pCentralArea);

    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    setMenuBar(bar);
    QMenu *file = addMenu(bar, "menuFile");
    QMenu *edit = addMenu(bar, "menuEdit");
    QMenu *image = addMenu(bar, "menuImage");
    QMenu *view = addMenu(bar, "menuView");
    QMenu *help = addMenu(bar, "menuHelp");
    // The two submenus are parented to the menus that hold them and are not added to the bar.
    // Their entries come from fillMenu, through "menuPublish" and "menuWatermark" in the lists
    // below.
    QMenu *publish = addMenu(file, "menuPublish");
    QMenu *watermark = addMenu(view, "menuWatermark");
    for (QMenu *menu : {file, edit, image, view, help})
        bar->addAction(menu->menuAction());

    fillMenu(file, {"actionImport", "actionImport_Facebook_Album", "actionImport_From_Device", Separator, "actionExport",
                    Separator, "actionLoad_Watermark", "actionSave_Watermark", Separator, "actionEmail", "menuPublish",
                    Separator, "actionPrint_Preview", "actionPrint", Separator, "actionExit"});
    fillMenu(publish, {"actionMySpace", "actionTwitter", "actionFaceBook", "actionFlickr"});
    fillMenu(edit, {"actionSelect_All", "actionClear_All", Separator, "actionEdit", "actionDone", Separator, "actionDelete",
                    "actionDelete_Selected_Library", "actionDelete_All_Library", "actionDelete_Selected_Album",
                    "actionDelete_All_Albums"});
    fillMenu(image, {"actionRotate_Left", Separator, "actionFit", "actionActual_Size", Separator, "actionFlip_Horizantal",
                     "actionFlip_Vertical"});
    fillMenu(view, {"menuWatermark", "actionCrop", "actionResize", "actionFrame", "actionRename"});
    fillMenu(watermark, {"actionImage_Watermark", "actionText_Watermark", "actionAdd_Sequence_Watermark"});
    fillMenu(help, {"actionQuick_Start_Guide", "actionOnline_Tutorials", "actionCheck_for_Updates", "actionAbout"});

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    status->setStyleSheet(QStringLiteral(
        "background-image: url(:/images/pelicanstone_images/MainWindow/ToolbarButtonBackgroundPushed.png);"));
    setStatusBar(status);

    retranslateUi();
    connectForwardingActions();
    // Attaches the on_..._triggered slots, such as on_actionExit_triggered to actionExit. An
    // action or slot renamed on one side only loses its connection without a compile error.
    QMetaObject::connectSlotsByName(this);
}

QMenu *CMainWindow::addMenu(QWidget *parent, const char *objectName)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(objectName));
    return menu;
}

// Entries are added in list order. "-" gives a separator, a name that starts with "menu" a
// submenu, and anything else an action, so "menuPublish" becomes a submenu and "actionExit" a
// plain entry. An action whose name began with "menu" would be looked up as a QMenu.
void CMainWindow::fillMenu(QMenu *menu, const QList<const char *> &entries)
{
    for (const char *entry : entries) {
        const QLatin1String name(entry);
        if (name == QLatin1String(Separator)) {
            menu->addSeparator();
        } else if (name.startsWith(QLatin1String("menu"))) {
            // findChild searches the whole tree below the window, so it finds nested menus as
            // well. The result is used unchecked: the menu has to exist by now.
            menu->addAction(findChild<QMenu *>(name)->menuAction());
        } else {
            menu->addAction(action(entry));
        }
    }
}

// Runs once from setupUi and again on each language change, so it may only set properties, never
// create or connect anything.
void CMainWindow::retranslateUi()
{
    setWindowTitle(tr("Pelicanstone"));
    for (const ActionText &text : Actions) {
        QAction *target = action(text.name);
        // The string comes from a table, so the translation tools can't collect it from this call.
        // They find it through QT_TRANSLATE_NOOP, whose context has to be "CMainWindow" to match
        // the one tr() looks in.
        target->setText(tr(text.text));
        if (text.shortcut)
            target->setShortcut(QKeySequence(QLatin1String(text.shortcut)));
        if (text.toolTip)
            target->setToolTip(tr(text.toolTip));
    }
    for (const MenuText &text : Menus)
        findChild<QMenu *>(QLatin1String(text.name))->setTitle(tr(text.title));
}

// Compares object names one by one, with case. A name not in Actions stops a debug build at the
// assertion; elsewhere the result is null, and callers use it without a check, so names passed in
// have to come from the table.
QAction *CMainWindow::action(const char *objectName) const
{
    const QLatin1String name(objectName);
    for (QAction *candidate : m_actions) {
        if (candidate->objectName() == name)
            return candidate;
    }
    Q_ASSERT_X(false, "CMainWindow::action", objectName);
    return nullptr;
}

void CMainWindow::connectForwardingActions()
{
    for (const Forward &forward : Forwards) {
        // The lambda holds its own copy of the row and asks for the workspace at each click, since
        // none exists when the connections are made.
        connect(action(forward.action), &QAction::triggered, this, [this, forward] {
            CWorkspaceInterface *workspace = workspaceFor(forward.action);
            if (!workspace)
                return;
            (workspace->*forward.slot)();
            // The state is set only after the workspace slot has returned, so it overrides a state
            // the slot itself sent. A row with -1 leaves the menu state to the workspace.
            if (forward.stateAfter >= 0)
                handleMenuState(static_cast<ButtonPressed>(forward.stateAfter));
        });
    }
}

// The one place that reports a missing workspace: the caller's name goes to the log and null is
// returned, which callers have to test before use.
CWorkspaceInterface *CMainWindow::workspaceFor(const char *caller) const
{
    if (!pCentralWidget)
        qCDebug(lcMainWindow).noquote() << QStringLiteral("CMainWindow::%1:CCentralWidget pCentralWidget is NULL").arg(QLatin1String(caller));
    return pCentralWidget;
}

void CMainWindow::startTcpServer()
{
    m_deviceServer.startTcpServer(CShellEnvironment::deviceImportPort());
    // A delivery that arrives before initMainWindow has made the workspace ends in
    // importCameraRoll with a log line only.
    connect(&m_deviceServer, &CDeviceImportServer::cameraRollDelivered, this, &CMainWindow::importCameraRoll);
    // A run that made no library says why in its own words (no camera mounted, nothing readable), and any run
    // names the photos it left on the card: never silence.
    connect(&m_deviceLauncher, &CDeviceImportLauncher::deviceProcessEnded, this, [this](int exitCode, const QString &output) {
        // endMessage receives the address of this string for the longer text. Whether the server
        // is listening is asked when the process ends, not when the connection is made.
        QString details;
        const QString message = CDeviceImportLauncher::endMessage(exitCode, output, m_deviceServer.isListening(), &details);
        if (!message.isEmpty())
            CMessageBoxes::showInformationLater(message, details);
    });
}

void CMainWindow::importCameraRoll()
{
    if (CWorkspaceInterface *workspace = workspaceFor("importCameraRoll"))
        workspace->checkCameraRoll();
}

// Second half of the construction, run from the timer. The flag lets it run once only, since a
// second run would create another workspace and connect everything again. closeEvent reads the
// same flag to learn whether there is a geometry worth storing.
void CMainWindow::initMainWindow()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    setAcceptDrops(true);
    // Set before restoreWindowGeometry, which passes minimumSize() on as a limit for the restored
    // size.
    setMinimumSize(1000, 665);
    // QWIDGETSIZE_MAX is Qt's value for no upper limit, so the window can be enlarged freely.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The widget gets its parent only when the layout is set on m_pCentralArea below.
    pCentralWidget = s_workspaceFactory ? s_workspaceFactory() : nullptr;
    if (pCentralWidget) {
        layout->addWidget(pCentralWidget);
        // All connections are made before emitLibraryState is called further down, so whatever the
        // workspace sends from there already reaches the window.
        connect(pCentralWidget, &CWorkspaceInterface::handleMenuState, this, &CMainWindow::handleMenuState);
        connect(pCentralWidget, &CWorkspaceInterface::resetSeqWatermark, this, &CMainWindow::resetSeqWatermark);
        // The workspace's request takes the same path as the menu entry, including the message
        // when the start fails.
        connect(pCentralWidget, &CWorkspaceInterface::startDeviceProcessRequested, this,
                &CMainWindow::on_actionImport_From_Device_triggered);
        connect(pCentralWidget, &CWorkspaceInterface::cameraRollImportStarting, &m_deviceServer,
                &CDeviceImportServer::beginTakingIn);
        connect(pCentralWidget, &CWorkspaceInterface::cameraRollTakenIn, this, [this] {
            // The channel reports it from now on, to the device-import program that announced the batch.
            pCentralWidget->setCameraRollImport(false);
            m_deviceServer.batchTakenIn();
        });
        connect(pCentralWidget, &CWorkspaceInterface::cameraRollNotTakenIn, &m_deviceServer,
                &CDeviceImportServer::batchNotTakenIn);
        connect(pCentralWidget, &CWorkspaceInterface::cameraRollEmpty, &m_deviceServer,
                &CDeviceImportServer::nothingToTakeIn);
    } else {
        // Fills the central area when there is no workspace. The first menu state then has to be
        // set by hand below, as nobody else will send one.
        auto *placeholder = new QWidget;
        placeholder->setObjectName(QStringLiteral("workspacePlaceholder"));
        layout->addWidget(placeholder);
    }
    m_pCentralArea->setLayout(layout);
    if (pCentralWidget)
        pCentralWidget->emitLibraryState();
    else
        handleMenuState(NothingLoaded);

    // Saved watermarks belong to one run.
    QFile::remove(CUtils::getWatermarkSettingsFilePath());

    // Done before show(), so the window appears in its place instead of jumping there. The window
    // manager has normally not framed it yet, which is why expectedFrame has an estimate to offer.
    restoreWindowGeometry();
    show();
    qCDebug(lcMainWindow) << "CMainWindow::initMainWindow: the main window is shown";
    // Which device-import program "Import From Device..." would start, so an installed tree can be checked.
    const QString devicePath = CDeviceImportLauncher::programPath();
    qCDebug(lcMainWindow).noquote() << "CMainWindow::initMainWindow: the device-import program is" << devicePath
                                    << (CDeviceImportLauncher::isRunnable(devicePath) ? "(found)" : "(missing)");
    Q_EMIT stopProcess();
    // With the window as context object, the call is dropped if the window is destroyed within
    // that second.
    QTimer::singleShot(WizardDelayMs, this, &CMainWindow::startQuickGuid);
}

// Collects what the calculation needs and leaves the decision to CWindowGeometry: the four stored
// texts, the usable area of each screen, the minimum size and the expected frame. The texts are
// passed on unparsed, whatever the settings returned for a key.
void CMainWindow::restoreWindowGeometry()
{
    QStringList stored;
    for (const QString &key : GeometryKeys)
        stored.append(CUtils::getAppSetting(MainWindowGroup, key));
    QList<QRect> screens;
    // The primary screen goes first in the list, and the loop below skips it so that it isn't
    // entered twice. With no screen at all the list stays empty.
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    }
    setGeometry(CWindowGeometry::restoredGeometry(stored, screens, minimumSize(), expectedFrame()));
}

QMargins CMainWindow::expectedFrame() const
{
    // Once the window manager framed the window its frame is known; before, its title bar is taken as high as
    // a title bar with this window's font, rather lower on the screen than with its title bar off the top.
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // Each margin is the distance between the outer and the inner edge. A frame starting at (100,
    // 100) around a client area at (104, 130) gives 4 on the left and 30 on top.
    if (frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                        frame.bottom() - client.bottom());
    // The larger of two guesses: with a style value of 24 and a font height of 16 the result is
    // max(24, 16 + 10) = 26.
    const int titleBar = qMax(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), fontMetrics().height() + 10);
    // Borders, and a bottom edge some window managers draw higher.
    return QMargins(4, titleBar, 4, 8);
}

// geometry() leaves the window frame out, and setGeometry in restoreWindowGeometry takes the same
// kind of rectangle. Storing frameGeometry() instead would shift the window by its frame at every
// start.
void CMainWindow::storeWindowGeometry()
{
    const QRect area = geometry();
    const int values[] = {area.x(), area.y(), area.width(), area.height()};
    for (int i = 0; i < GeometryKeys.size(); ++i)
        CUtils::setAppSetting(MainWindowGroup, GeometryKeys.at(i), QString::asprintf("%d", values[i]));
}

// Opens the guide through the same slot as the Help menu, unless the user has ticked it away.
void CMainWindow::startQuickGuid()
{
    if (!Wizard::isDontShowAgainChecked())
        on_actionQuick_Start_Guide_triggered();
}

// Turns a state into enabled actions and visible controls. It is reached from the workspace's
// signal, from the Forwards rows with a state, and from initMainWindow when there is no workspace.
// Columns set to Keep change nothing, so the result can depend on the states that came before.
void CMainWindow::handleMenuState(ButtonPressed button)
{
    // Remembered for eventFilter, which ignores the Delete key while the state is EditPressed.
    m_nMenuState = button;
    const CMenuStateTable::Row row = CMenuStateTable::rowFor(button);
    apply(row.selectAll, {action("actionSelect_All")});
    apply(row.clearAll, {action("actionClear_All")});
    apply(row.edit, {action("actionEdit")});
    apply(row.deleteAction, {action("actionDelete")});
    apply(row.import, {action("actionImport")});
    apply(row.output, m_outputActions);
    apply(row.editing, m_editingActions);
    apply(row.cancel, {action("actionDone")});
    // The actions are already switched at this point; only the workspace's own buttons are
    // skipped.
    if (row.buttons == CMenuStateTable::ButtonsKeep || !pCentralWidget)
        return;
    // The import controls and the Done button are opposites: ShowDoneOnly hides the first and
    // shows the second, and the other remaining value does the reverse.
    const bool editing = row.buttons == CMenuStateTable::ShowDoneOnly;
    for (QWidget *control : pCentralWidget->importControls())
        control->setVisible(!editing);
    if (QWidget *done = pCentralWidget->doneButton())
        done->setVisible(editing);
}

bool CMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl is not followed here: whether a click adds to the selection is read from the click itself, as a
    // remembered press goes stale when its release reaches a dialog a Ctrl shortcut opened.
    if (pCentralWidget && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // While photos are being edited the Delete key must not delete. The key press isn't
        // swallowed here; it still goes on to the base class.
        if (key->key() == Qt::Key_Delete && m_nMenuState != EditPressed)
            pCentralWidget->onClickDeleteButton();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Each stage either lets the close go on or ignores the event and returns. Work that has to stop
// first calls close() again when it is done, and that new event starts from the top, so every
// check has to be repeatable. Nothing is put back, stored or cleared until all of them have
// passed.
void CMainWindow::closeEvent(QCloseEvent *event)
{
    // A close that comes again while this close puts the photos back leaves that to this one.
    if (m_bPuttingBackOnClose) {
        event->ignore();
        return;
    }
    // Photos being worked on are stopped before the next one; the close then comes again and asks as usual.
    if (CPhotoBatchRun::isAnyRunning()) {
        event->ignore();
        // The callback runs a fresh close rather than continuing this one, because this event has
        // already been refused.
        CPhotoBatchRun::cancelAllThen(this, [this] { close(); });
        return;
    }
    // So are libraries being deleted: the one being deleted goes whole, the rest stay.
    if (CLibraryDeletion::isRunning()) {
        event->ignore();
        CLibraryDeletion::stopThen(this, [this] { close(); });
        return;
    }
    // Open tool panels go first; one that asks about unapplied changes keeps the window until it is answered.
    if (!m_pCloseFlow->closePanels()) {
        event->ignore();
        return;
    }
    // A window closed before its start-up timer fired would otherwise be initialised and shown
    // again afterwards.
    m_initTimer.stop();
    // Stays set while the restore below waits with the window still painting, a time in which
    // another close event can arrive. It has to be cleared again before the event handler ends, or
    // later closes would be refused.
    m_bPuttingBackOnClose = true;
    if (pCentralWidget)
        pCentralWidget->handleCropWidgetRestoreSignal(QRect(), AllPhotos);
    // Photos cut in this run that left the edit set (or were cut before the workspace was made) get their
    // originals back too; one that cannot is tried again at the next start, and one whose files changed is
    // left for the start to name.
    // Their proofs are files read whole: that is done on the pool while the window paints.
    QStringList cropFailures;
    // The lambda writes to the local list by reference and the lines below read that list, so this
    // relies on run() returning only after the work is finished.
    CBackgroundWait::run(
        [&cropFailures] { CCropWriter::restoreLeftBackups(&cropFailures, CCropWriter::KeepUnprovenForTheStart); });
    m_bPuttingBackOnClose = false;
    if (!cropFailures.isEmpty())
        qCDebug(lcMainWindow) << "CMainWindow::closeEvent: photos left cut:" << cropFailures;
    // A window that was never shown has no place of its own to remember.
    if (m_bInitialised)
        storeWindowGeometry();
    // Comes after the photos have been put back, so the cached images are still there while that
    // work runs.
    clearImageCache();
    QMainWindow::closeEvent(event);
    // The program ends with its window, whatever other window of it is still open.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// The factor counts steps of a tenth of the base tile: 0 gives 137 x 135, and 2 gives 137 + 27 =
// 164 by 135 + 27 = 162. The size is worked out from the base each time, not from the present
// size, so repeated calls don't add up.
void CMainWindow::scaleImage(int factor)
{
    CWorkspaceInterface *workspace = workspaceFor("scaleImage");
    if (!workspace)
        return;
    constexpr int TileWidth = 137;
    constexpr int TileHeight = 135;
    const QSize size(TileWidth + qRound(TileWidth * factor * 0.1), TileHeight + qRound(TileHeight * factor * 0.1));
    for (CLibraryItemThumbnail *tile : workspace->photoTiles()) {
        // A tile has a fixed size: only its picture label grows.
        tile->resize(size);
        // An empty name matches any name, so this takes a QLabel directly below the tile and
        // ignores labels nested deeper.
        auto *label = tile->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        if (!label)
            continue;
        label->resize(size);
        // The photo is read again from its file for the new size instead of enlarging the old
        // pixmap. It is then stretched to fill the label exactly, and if it can't be read the
        // label keeps the picture it had.
        const QImage photo = CPhotoReader::read(tile->getImagePath(), label->size());
        if (!photo.isNull())
            label->setPixmap(QPixmap::fromImage(photo.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
}

// The order is essential: dropPanels also tells the close flow to ask nobody, so the close that
// follows raises no question about panels or edited photos. That setting stays on, and a close
// repeated after a batch run was stopped is silent as well.
void CMainWindow::closeForMessage()
{
    m_pCloseFlow->dropPanels();
    close();
}

// Removes the files directly in the cache folder, hidden ones included, and leaves subfolders
// alone. A file that can't be removed is passed over without a message.
void CMainWindow::clearImageCache()
{
    const QFileInfoList files = QDir(CUtils::getCacheImageDirPath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : files)
        QFile::remove(file.absoluteFilePath());
}

void CMainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the format is tested here. Whether a URL names a local file is decided at the drop, so
    // a drag of web links is accepted at first and then comes to nothing.
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void CMainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        // In a mixed drop the local files are taken and the other URLs are skipped.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    if (CWorkspaceInterface *workspace = workspaceFor("dropEvent"))
        workspace->droppedPath(paths, false);
    event->acceptProposedAction();
}

void CMainWindow::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, so texts change without a
    // restart. Other change events go straight to the base class.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QMainWindow::changeEvent(event);
}

void CMainWindow::resetSeqWatermark()
{
    // setChecked() doesn't emit triggered, so the slot is called by hand. It then reads the
    // cleared check mark and removes the sequence watermarks.
    action("actionAdd_Sequence_Watermark")->setChecked(false);
    on_actionAdd_Sequence_Watermark_triggered();
}

void CMainWindow::on_actionExit_triggered()
{
    close();
}

void CMainWindow::on_actionImport_From_Device_triggered()
{
    // An empty text means that there is nothing to report about the start. How the run ended is
    // told later, by the deviceProcessEnded handler in startTcpServer.
    const QString problem = m_deviceLauncher.startDeviceProcess();
    if (!problem.isEmpty())
        CUtils::showInformation(problem);
}

// The check mark already shows the new state, so checked means add and unchecked means remove.
// resetSeqWatermark depends on this when it calls the slot directly.
void CMainWindow::on_actionAdd_Sequence_Watermark_triggered()
{
    CWorkspaceInterface *workspace = workspaceFor("on_actionAdd_Sequence_Watermark_triggered");
    if (!workspace)
        return;
    if (action("actionAdd_Sequence_Watermark")->isChecked())
        workspace->addSequenceWatermarks();
    else
        workspace->removeSequenceWatermarks();
}

// This slot and the next three differ only in the pair they pass on; the question, the checks and
// the clean-up are shared in deleteLibraries.
void CMainWindow::on_actionDelete_Selected_Library_triggered()
{
    deleteLibraries(Libraries, DeleteSelected);
}

void CMainWindow::on_actionDelete_All_Library_triggered()
{
    deleteLibraries(Libraries, DeleteAll);
}

void CMainWindow::on_actionDelete_Selected_Album_triggered()
{
    deleteLibraries(Albums, DeleteSelected);
}

void CMainWindow::on_actionDelete_All_Albums_triggered()
{
    deleteLibraries(Albums, DeleteAll);
}

// Nothing is touched until three conditions hold: there is a current library, the user has
// answered yes, and editing has been left. A current library is needed even to delete all of them,
// because it is passed to the workspace in both cases.
void CMainWindow::deleteLibraries(LibraryKind kind, ActionType type)
{
    CWorkspaceInterface *workspace = workspaceFor("deleteLibraries");
    if (!workspace || !workspace->currentLibrary())
        return;
    QString question;
    if (kind == Libraries)
        question = type == DeleteAll ? tr("Are you sure you want to delete all libraries with all their photos?")
                                     : tr("Are you sure you want to delete the selected library with all its photos?");
    else
        question = type == DeleteAll ? tr("Are you sure you want to delete all albums with all their photos?")
                                     : tr("Are you sure you want to delete the selected album with all its photos?");
    if (CUtils::askYesNo(this, question) != CMessageBoxes::ConfirmYes)
        return;
    // A deletion ends editing first; the user who stays with the edited photos keeps the libraries and
    // their import markers.
    if (!workspace->leaveEditedPhotos())
        return;

    // The folders of the libraries that may go, read before: their markers go once the folders are gone, so
    // a deletion cancelled or failed leaves a library its marker.
    const QString importDir = CUtils::getImportDirPath();
    // For a single deletion the folder name is taken from the cover's path: a cover at
    // Trip/cover.jpg gives "Trip". For all, every folder in the import directory is listed, hidden
    // ones too, whichever kind is being deleted.
    const QStringList folders = type == DeleteAll
        ? QDir(importDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)
        : QStringList{QFileInfo(workspace->currentLibraryCoverPath()).dir().dirName()};
    if (kind == Libraries)
        workspace->deleteLibrary(workspace->currentLibrary(), type);
    else
        workspace->deleteAlbum(workspace->currentLibrary(), type);
    // Works from the list made before the deletion, because a folder that is gone can no longer be
    // found by listing the directory.
    CImportMarkerFiles::removeMarkersOfGoneFolders(importDir, folders);
}

void CMainWindow::on_actionQuick_Start_Guide_triggered()
{
    // Has no parent, so it is a window of its own. exec() blocks this slot until the wizard is
    // closed, and the object is destroyed on return.
    Wizard wizard(nullptr);
    wizard.exec();
}

void CMainWindow::on_actionOnline_Tutorials_triggered()
{
    // The page is opened by the program the desktop has set for web addresses, outside this
    // application.
    QDesktopServices::openUrl(QUrl(productSiteUrl() + QStringLiteral("/learn.html")));
}

void CMainWindow::on_actionCheck_for_Updates_triggered()
{
    QDesktopServices::openUrl(QUrl(productSiteUrl() + QStringLiteral("/products/")));
}

// The widget is made on first use and kept: closing it only hides it, and the next call shows the
// same one again. As a child of the main window it is deleted together with it.
void CMainWindow::on_actionAbout_triggered()
{
    if (!m_pAboutWidget) {
        m_pAboutWidget = new CAboutWidget(this);
        // Qt::Window makes it a separate window although it has a parent. With CustomizeWindowHint
        // the default title bar hints are off, which leaves the close button as the only one asked
        // for. Changing the flags hides a widget, so this has to come before show().
        m_pAboutWidget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    }
    if (m_pAboutWidget->isHidden())
        m_pAboutWidget->show();
}
