// The tool panels and editor windows as windows: each stays above the main window, opens beside the photo
// preview, keeps the place the user gave it for the session (on a screen that is there), and pressing its
// button while it is open brings it to the front with the focus.
#include "PanelOpeners.h"
#include "WorkspaceEditPage.h"

#include "workspace/CRightMiddleWidget.h"
#include "workspace/core/CPanelPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>


namespace {
QRect globalRect(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// The workspace as the main window on the whole screen, on its edit page.
struct ShownWorkspace : WorkspaceEditPage {
    ShownWorkspace()
        : WorkspaceEditPage({QSize(400, 300)})
    {
        workspace.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        workspace.show();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace));
    }
};
} // namespace

class TestPanelWindows : public QObject
{
    Q_OBJECT

private slots:
    void anOpenPanelComesBackToTheFront_data()
    {
        QTest::addColumn<QString>("panel");
        // The crop tool's dialog comes and goes with its overlay.
        for (const QString &panel : PanelOpeners::names())
            if (panel != QLatin1String("crop"))
                QTest::newRow(qPrintable(panel)) << panel;
    }

    void anOpenPanelComesBackToTheFront()
    {
        QFETCH(QString, panel);
        ShownWorkspace page;
        CCentralWidget &workspace = page.workspace;
        QWidget *opened = PanelOpeners::open(workspace, panel);
        QVERIFY(opened && opened->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), opened);
        // A window of its own that the window system keeps above the main window.
        QVERIFY(opened->isWindow());
        QVERIFY(opened->windowHandle());
        QCOMPARE(opened->windowHandle()->transientParent(), workspace.windowHandle());

        // A click on a photo makes the main window the active one; the button brings the panel back.
        workspace.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &workspace);
        QCOMPARE(PanelOpeners::open(workspace, panel), opened);
        QTRY_COMPARE(QApplication::activeWindow(), opened);
        QVERIFY(opened->isVisible());
    }

    void aPanelOpensBesideThePreviewAndKeepsItsPlace()
    {
        ShownWorkspace page;
        CCentralWidget &workspace = page.workspace;
        const QRect preview = globalRect(workspace.pRightMiddleWidget);
        const QRect library = globalRect(workspace.pLeftUpperWidget).united(globalRect(workspace.pLeftLowerWidget));
        QWidget *rotate = PanelOpeners::open(workspace, QStringLiteral("rotate"));
        const QRect first = rotate->frameGeometry();
        QVERIFY2(!first.intersects(library), "the panel covers the library panel");
        QVERIFY2(!first.contains(preview.topLeft() + QPoint(20, 20)), "the panel covers the preview's top-left corner");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(first));

        // Where the user puts it, it opens again.
        const QPoint chosen = screen.topLeft() + QPoint(30, 40);
        rotate->move(chosen);
        rotate->hide();
        QCOMPARE(PanelOpeners::open(workspace, QStringLiteral("rotate")), rotate);
        QCOMPARE(rotate->pos(), chosen);

        // A place no screen shows any more (a screen unplugged) is brought back onto one.
        rotate->move(screen.right() + 5000, screen.bottom() + 5000);
        rotate->hide();
        PanelOpeners::open(workspace, QStringLiteral("rotate"));
        QVERIFY(screen.contains(rotate->frameGeometry()));
    }

    void placementRules_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("photo");
        QTest::addColumn<QList<QRect>>("open");
        QTest::addColumn<QPoint>("place");
        // The screen is 1920 x 1080, the panel 300 x 400. The main window has the library on its left, the
        // preview in the middle (below a strip 50 high) and the photo list on its right, 270 wide.
        const QRect maximised(0, 0, 1920, 1080);
        QTest::newRow("beside the main window") << QRect(400, 100, 1000, 700) << QRect(700, 150, 300, 600)
                                                << QList<QRect>() << QPoint(1408, 150);
        QTest::newRow("maximised: beside a tall photo, not over the photo list")
            << maximised << QRect(750, 50, 450, 1030) << QList<QRect>() << QPoint(1208, 50);
        QTest::newRow("maximised: left of a tall photo when the right is too narrow")
            << maximised << QRect(1000, 50, 550, 1030) << QList<QRect>() << QPoint(692, 50);
        // A landscape photo as wide as the preview: the library gives way before the photo does.
        QTest::newRow("maximised: a landscape photo") << maximised << QRect(300, 250, 1350, 600) << QList<QRect>()
                                                      << QPoint(0, 50);
        // Panels open already: the next one keeps clear of them where there is room, else cascades below the
        // title bar of the one it covers.
        QTest::newRow("beside an open panel") << maximised << QRect(750, 50, 450, 1030)
                                              << QList<QRect>{QRect(1208, 50, 300, 400)} << QPoint(1208, 680);
        QTest::newRow("cascading below an open panel's title bar")
            << maximised << QRect(500, 50, 800, 1030) << QList<QRect>{QRect(1308, 50, 300, 400), QRect(1308, 680, 300, 400)}
            << QPoint(1308, 74);
    }

    void placementRules()
    {
        QFETCH(QRect, window);
        QFETCH(QRect, photo);
        QFETCH(QList<QRect>, open);
        QFETCH(QPoint, place);
        CPanelPlacement::Scene scene;
        scene.screen = QRect(0, 0, 1920, 1080);
        scene.window = window;
        const int strip = 50;
        scene.preview = QRect(window.left() + 300, window.top() + strip, window.width() - 300 - 270, window.height() - strip);
        scene.photo = photo;
        scene.library = QRect(window.left(), window.top(), 300, window.height());
        scene.keepClear = {QRect(window.right() + 1 - 270, window.top() + strip, 270, window.height() - strip)};
        for (const QRect &frame : open) {
            scene.openPanels << frame;
            scene.titleBars << QRect(frame.topLeft(), QSize(frame.width(), 24));
        }
        const QPoint placed = CPanelPlacement::firstPlace(scene, QSize(300, 400));
        QCOMPARE(placed, place);
        // Whatever the scene, the panel lies on the screen.
        QVERIFY(scene.screen.contains(QRect(placed, QSize(300, 400))));
    }

    void whatGivesWayWhenTheScreenIsTooSmall_data()
    {
        QTest::addColumn<QRect>("library");
        QTest::addColumn<QRect>("photo");
        QTest::addColumn<QRect>("photoList");
        QTest::addColumn<QRect>("mustNotCover");
        // An 800 x 600 screen filled by the main window; the panel is 300 x 400.
        QTest::newRow("the library before the photo") << QRect(0, 0, 300, 600) << QRect(300, 0, 500, 600) << QRect()
                                                      << QRect(300, 0, 500, 600);
        QTest::newRow("the photo before the photo list") << QRect() << QRect(0, 0, 550, 600) << QRect(550, 0, 250, 600)
                                                         << QRect(550, 0, 250, 600);
    }

    void whatGivesWayWhenTheScreenIsTooSmall()
    {
        QFETCH(QRect, library);
        QFETCH(QRect, photo);
        QFETCH(QRect, photoList);
        QFETCH(QRect, mustNotCover);
        CPanelPlacement::Scene scene;
        scene.screen = QRect(0, 0, 800, 600);
        scene.window = scene.screen;
        scene.preview = QRect(library.isValid() ? 300 : 0, 0, library.isValid() ? 500 : 550, 600);
        scene.photo = photo;
        scene.library = library;
        if (photoList.isValid())
            scene.keepClear << photoList;
        const QRect placed(CPanelPlacement::firstPlace(scene, QSize(300, 400)), QSize(300, 400));
        QVERIFY(scene.screen.contains(placed));
        QVERIFY(!placed.intersects(mustNotCover));
    }

    void panelsLeaveTheMenusAndTheWorkInView_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("photo");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<bool>("room"); // whether the screen has room that leaves the work in view
        // A main window with a title and menu bar 40 high, the library 250 wide, the photo list 270 wide and a
        // tool bar 75 high below; the text watermark editor's frame is 571 x 427, the effects panel's 476 x 622.
        QTest::newRow("1600 x 1000, first size, photo filling the preview")
            << QRect(0, 0, 1600, 1000) << QRect(300, 167, 1000, 705) << QRect(550, 307, 480, 300) << QSize(571, 427) << false;
        QTest::newRow("1600 x 1000, maximised, tall photo")
            << QRect(0, 0, 1600, 1000) << QRect(0, 0, 1600, 1000) << QRect(700, 140, 300, 700) << QSize(476, 622) << true;
        QTest::newRow("1280 x 800, maximised, landscape photo")
            << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800) << QRect(250, 200, 760, 475) << QSize(571, 427) << false;
        QTest::newRow("1280 x 800, first size, landscape photo")
            << QRect(0, 0, 1280, 800) << QRect(140, 48, 1000, 705) << QRect(390, 200, 480, 300) << QSize(476, 622) << false;
    }

    void panelsLeaveTheMenusAndTheWorkInView()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, window);
        QFETCH(QRect, photo);
        QFETCH(QSize, panel);
        QFETCH(bool, room);
        CPanelPlacement::Scene scene;
        scene.screen = screen;
        scene.window = window;
        const QRect menus(window.topLeft(), QSize(window.width(), 40));
        const QRect toolBar(window.left(), window.bottom() + 1 - 75, window.width(), 75);
        scene.bars = {menus, toolBar};
        scene.library = QRect(window.left(), menus.bottom() + 1, 250, toolBar.top() - menus.bottom() - 1);
        scene.preview = QRect(scene.library.right() + 1, scene.library.top(), window.width() - 250 - 270, scene.library.height());
        scene.keepClear = {QRect(scene.preview.right() + 1, scene.preview.top(), 270, scene.preview.height())};
        scene.photo = photo;
        // The panels' forms scroll: a panel may be cut down to 264 high, and is then a scroll bar wider.
        constexpr int Shortest = 264;
        constexpr int ScrollBar = 16;
        QRect placed = CPanelPlacement::firstFrame(scene, panel, Shortest, ScrollBar);
        QCOMPARE(CPanelPlacement::leavesWorkInView(scene, placed), room);
        if (!room) {
            // The preview gives up a column on its left, as wide as the panel needs beside the library.
            const int width = CPanelPlacement::columnWidth(scene, panel.width());
            scene.column = QRect(scene.preview.left(), scene.preview.top(), width, scene.preview.height());
            scene.preview.setLeft(scene.column.right() + 1);
            scene.photo = QRect(scene.preview.left() + 4, photo.top(), qMin(photo.width(), scene.preview.width() - 8), photo.height());
            placed = CPanelPlacement::firstFrame(scene, panel, Shortest, ScrollBar);
            QVERIFY2(!placed.intersects(scene.photo), qPrintable(QStringLiteral("%1,%2").arg(placed.x()).arg(placed.y())));
        }
        QVERIFY(screen.contains(placed));
        QVERIFY(!placed.intersects(menus));
        QVERIFY(!placed.intersects(toolBar));
        QVERIFY(!placed.intersects(scene.keepClear.first()));
        // A panel is cut only where the room is lower than the panel, and then to end at the tool bar.
        if (panel.height() <= toolBar.top() - menus.bottom() - 1) {
            QCOMPARE(placed.size(), panel);
        } else {
            QCOMPARE(placed.width(), panel.width() + ScrollBar);
            QCOMPARE(placed.bottom() + 1, toolBar.top());
        }
    }

    void aPanelTallerThanTheRoomIsCutBelowTheOpenTitleBars_data()
    {
        QTest::addColumn<int>("open");
        QTest::newRow("alone") << 0;
        QTest::newRow("two open already") << 2;
        QTest::newRow("five open already") << 5;
    }

    // The effects panel (476 x 622) on a 1280 x 800 screen, the main window at its first size with the
    // room between its menus and its tool bar 590 high, beside panels open already (cascaded across the
    // middle of the screen): it covers neither a bar nor a title bar, and is cut no shorter than the room
    // below its top edge leaves it.
    void aPanelTallerThanTheRoomIsCutBelowTheOpenTitleBars()
    {
        QFETCH(int, open);
        CPanelPlacement::Scene scene;
        scene.screen = QRect(0, 0, 1280, 800);
        scene.window = QRect(140, 48, 1000, 705);
        const QRect menus(140, 48, 1000, 40);
        const QRect toolBar(140, 678, 1000, 75);
        scene.bars = {menus, toolBar};
        scene.library = QRect(140, 88, 250, 590);
        scene.preview = QRect(390, 88, 480, 590);
        scene.keepClear = {QRect(870, 88, 270, 590)};
        scene.photo = QRect(390, 200, 480, 300);
        for (int i = 0; i < open; ++i) {
            const QRect frame(80 + 120 * i, 88 + 24 * i, 700, 560 - 24 * i);
            scene.openPanels << frame;
            scene.titleBars << QRect(frame.topLeft(), QSize(frame.width(), 24));
        }
        const QSize panel(476, 622);
        const QRect placed = CPanelPlacement::firstFrame(scene, panel, 264, 16);
        const QString where = QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height());
        QVERIFY2(scene.screen.contains(placed), qPrintable(where));
        for (const QRect &bar : scene.bars + scene.titleBars)
            QVERIFY2(!placed.intersects(bar), qPrintable(where));
        QVERIFY(!placed.intersects(scene.keepClear.first()));
        QCOMPARE(placed.width(), panel.width() + 16);
        QVERIFY2(placed.height() >= 264 && placed.bottom() + 1 == toolBar.top(), qPrintable(where));
    }

    void panelsOpenedTogetherKeepEachOthersButtonsInReach_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("column"); // the preview gave up a column for the panels
        QTest::addColumn<QList<QRect>>("open");
        QTest::addColumn<QList<QRect>>("buttons"); // the open panels' buttons in view
        QTest::addColumn<QSize>("panel");
        // The main window at its first size. Frame shows Add and Delete halfway down (its Apply scrolled out of
        // view), Resize its Restore and Apply along its bottom edge; Resize's frame is 566 x 448, Effects'
        // 478 x 628.
        QTest::newRow("1280 x 800, resize after frame in the column")
            << QRect(0, 0, 1280, 800) << QRect(140, 48, 1000, 705) << true << QList<QRect>{QRect(0, 96, 321, 438)}
            << QList<QRect>{QRect(119, 282, 80, 22), QRect(205, 282, 80, 22)} << QSize(566, 448);
        QTest::newRow("1280 x 800, effects after frame and resize")
            << QRect(0, 0, 1280, 800) << QRect(140, 48, 1000, 705) << true
            << QList<QRect>{QRect(0, 96, 321, 438), QRect(286, 116, 580, 418)}
            << QList<QRect>{QRect(119, 282, 80, 22), QRect(205, 282, 80, 22), QRect(688, 502, 80, 22), QRect(774, 502, 80, 22)}
            << QSize(478, 628);
        QTest::newRow("1600 x 1000, effects after frame and resize beside the window")
            << QRect(0, 0, 1600, 1000) << QRect(300, 167, 1000, 705) << false
            << QList<QRect>{QRect(0, 298, 321, 438), QRect(329, 295, 564, 445)}
            << QList<QRect>{QRect(119, 484, 80, 22), QRect(205, 484, 80, 22), QRect(717, 704, 80, 22), QRect(803, 704, 80, 22)}
            << QSize(478, 628);
    }

    // A panel opened while others are open covers none of their title bars and buttons (their Apply stays in
    // reach), nor a bar or the photo list.
    void panelsOpenedTogetherKeepEachOthersButtonsInReach()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, window);
        QFETCH(bool, column);
        QFETCH(QList<QRect>, open);
        QFETCH(QList<QRect>, buttons);
        QFETCH(QSize, panel);
        CPanelPlacement::Scene scene;
        scene.screen = screen;
        scene.window = window;
        const QRect menus(window.topLeft(), QSize(window.width(), 40));
        const QRect toolBar(window.left(), window.bottom() + 1 - 75, window.width(), 75);
        scene.bars = {menus, toolBar};
        scene.library = QRect(window.left(), menus.bottom() + 1, 250, toolBar.top() - menus.bottom() - 1);
        scene.preview = QRect(scene.library.right() + 1, scene.library.top(), window.width() - 250 - 270, scene.library.height());
        scene.keepClear = {QRect(scene.preview.right() + 1, scene.preview.top(), 270, scene.preview.height())};
        if (column) {
            const int width = CPanelPlacement::columnWidth(scene, 321);
            scene.column = QRect(scene.preview.left(), scene.preview.top(), width, scene.preview.height());
            scene.preview.setLeft(scene.column.right() + 1);
        }
        scene.photo = scene.preview.adjusted(4, 60, -4, -60);
        for (const QRect &frame : std::as_const(open)) {
            scene.openPanels << frame;
            scene.titleBars << QRect(frame.topLeft(), QSize(frame.width(), 20));
        }
        scene.panelButtons = buttons;
        const QRect placed = CPanelPlacement::firstFrame(scene, panel, 264, 16);
        const QString where = QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height());
        QVERIFY2(screen.contains(placed), qPrintable(where));
        for (const QRect &kept : scene.bars + scene.titleBars + scene.keepClear + scene.panelButtons)
            QVERIFY2(!placed.intersects(kept), qPrintable(where));
    }

    void aWindowAButtonOpensIsClearOfTheMenus_data()
    {
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("place");
        // A 1280 x 800 screen; the main window's title and menu bars are the top 40 of (140, 48, 1000, 705).
        QTest::newRow("centred on the main window") << QRect(140, 48, 1000, 705) << QSize(528, 212) << QPoint(376, 294);
        QTest::newRow("taller than the room below the menus: kept whole on the screen")
            << QRect(140, 48, 1000, 705) << QSize(541, 780) << QPoint(369, 20);
        QTest::newRow("a dialog of a panel at the top of the screen: below the title bar")
            << QRect(0, 0, 571, 427) << QSize(541, 532) << QPoint(15, 88);
    }

    void aWindowAButtonOpensIsClearOfTheMenus()
    {
        QFETCH(QRect, over);
        QFETCH(QSize, window);
        QFETCH(QPoint, place);
        const QRect screen(0, 0, 1280, 800);
        const QRect bars(140, 48, 1000, 40);
        QCOMPARE(CPanelPlacement::ownedWindowPlace(screen, over, bars, window), place);
    }

    void aKeptPlaceLandsOnAScreenThatIsThere()
    {
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        const QSize panel(300, 400);
        // On the second screen: stays.
        QCOMPARE(CPanelPlacement::onVisibleScreen(QPoint(2000, 100), panel, screens), QPoint(2000, 100));
        // Half off the right edge of the second screen: pulled onto it.
        QCOMPARE(CPanelPlacement::onVisibleScreen(QPoint(3100, 900), panel, screens), QPoint(2900, 624));
        // On a screen that is gone: onto the first.
        QCOMPARE(CPanelPlacement::onVisibleScreen(QPoint(-3000, 200), panel, screens), QPoint(0, 200));
    }
};

QTEST_MAIN(TestPanelWindows)
#include "tst_panel_windows.moc"
