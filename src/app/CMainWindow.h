#pragma once

#include "app/CCloseFlow.h"
#include "app/core/ActionType.h"
#include "app/core/ButtonPressed.h"
#include "app/core/CDeviceImportLauncher.h"
#include "app/core/CDeviceImportServer.h"

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QTimer>

#include <functional>

class CAboutWidget;
class CWorkspaceInterface;
class QAction;
class QMenu;

// The one top-level window: the menu bar with every action, the workspace in the central area (built a few
// seconds after start so the splash shows meanwhile), the menu states that follow the workspace, the stored
// window geometry, dropped files, the Ctrl and Delete keys, the help pages, the about box, the
// getting-started guide and the device-import channel.
class CMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Builds the workspace when the window is initialised. Without one the central area stays empty.
    using WorkspaceFactory = std::function<CWorkspaceInterface *()>;
    static void setWorkspaceFactory(WorkspaceFactory factory);

    explicit CMainWindow(QWidget *parent = nullptr);
    ~CMainWindow() override;

    QSize sizeHint() const override { return QSize(400, 500); }
    QSize minimumSizeHint() const override { return QSize(1000, 665); }

    int menuState() const { return m_nMenuState; }
    CWorkspaceInterface *workspace() const { return pCentralWidget; }
    CDeviceImportLauncher &deviceLauncher() { return m_deviceLauncher; }

    // The address of the product's help pages.
    static QString productSiteUrl() { return QStringLiteral("https://www.pelicanstone.org"); }

Q_SIGNALS:
    // The window is on screen: the splash can go.
    void stopProcess();

public Q_SLOTS:
    void startQuickGuid();
    void handleMenuState(ButtonPressed button);
    // The single-instance "close_app" message: the open tool panels drop their unapplied changes without
    // asking, and the window closes with its close-time work.
    void closeForMessage();
    // Zooms the picture of every photo tile by factor tenths of the tile size; the tiles keep their size.
    void scaleImage(int factor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void initMainWindow();
    void resetSeqWatermark();
    void importCameraRoll();
    void on_actionExit_triggered();
    void on_actionImport_From_Device_triggered();
    void on_actionAdd_Sequence_Watermark_triggered();
    void on_actionDelete_Selected_Library_triggered();
    void on_actionDelete_All_Library_triggered();
    void on_actionDelete_Selected_Album_triggered();
    void on_actionDelete_All_Albums_triggered();
    void on_actionQuick_Start_Guide_triggered();
    void on_actionOnline_Tutorials_triggered();
    void on_actionCheck_for_Updates_triggered();
    void on_actionAbout_triggered();

private:
    enum LibraryKind { Libraries, Albums };

    void setupUi();
    void retranslateUi();
    QMenu *addMenu(QWidget *parent, const char *objectName);
    void fillMenu(QMenu *menu, const QList<const char *> &entries);
    void connectForwardingActions();
    void startTcpServer();
    // The frame the window manager draws around the client area (title bar, borders).
    QMargins expectedFrame() const;
    void restoreWindowGeometry();
    void storeWindowGeometry();
    void clearImageCache();
    void deleteLibraries(LibraryKind kind, ActionType type);
    // The workspace, or null (with a debug line naming the caller) while there is none.
    CWorkspaceInterface *workspaceFor(const char *caller) const;
    QAction *action(const char *objectName) const;

    static WorkspaceFactory s_workspaceFactory;

    QWidget *m_pCentralArea = nullptr; // object name "centralWidget"
    QList<QAction *> m_actions;
    QList<QAction *> m_outputActions;
    QList<QAction *> m_editingActions; // without Cancel

    CDeviceImportServer m_deviceServer;
    CDeviceImportLauncher m_deviceLauncher;
    CWorkspaceInterface *pCentralWidget = nullptr;
    CAboutWidget *m_pAboutWidget = nullptr;
    int m_nMenuState = NothingLoaded;
    QTimer m_initTimer;
    bool m_bInitialised = false;
    // The close is putting cut photos back (its steps wait beside the window).
    bool m_bPuttingBackOnClose = false;
    CCloseFlow *m_pCloseFlow = nullptr;
};
