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
        QTest::addColumn<QRect>("preview");
        QTest::addColumn<QRect>("library");
        QTest::addColumn<QRect>("photo");
        QTest::addColumn<QPoint>("place");
        // The screen is 1920 x 1080; the panel 300 x 400.
        QTest::newRow("room right of the preview") << QRect(200, 50, 1000, 800) << QRect(0, 50, 200, 800)
                                                   << QRect(400, 50, 600, 800) << QPoint(1208, 50);
        QTest::newRow("over the preview's right edge") << QRect(200, 50, 1720, 1000) << QRect(0, 50, 200, 1000)
                                                      << QRect() << QPoint(1612, 58);
        QTest::newRow("right of the photo") << QRect(200, 50, 1720, 1000) << QRect(0, 50, 200, 1000)
                                            << QRect(700, 50, 600, 1000) << QPoint(1308, 50);
        QTest::newRow("left of the photo") << QRect(200, 50, 1720, 1000) << QRect(0, 50, 200, 1000)
                                           << QRect(1000, 50, 700, 1000) << QPoint(692, 50);
        QTest::newRow("no room beside the photo") << QRect(200, 50, 1720, 1000) << QRect(0, 50, 200, 1000)
                                                  << QRect(400, 50, 1300, 1000) << QPoint(1612, 58);
        QTest::newRow("right of the library, inside the screen") << QRect(0, 0, 400, 600) << QRect(0, 0, 1700, 1080)
                                                << QRect() << QPoint(1620, 0);
        QTest::newRow("kept inside the screen") << QRect(300, 900, 1600, 900) << QRect() << QRect() << QPoint(1592, 680);
    }

    void placementRules()
    {
        QFETCH(QRect, preview);
        QFETCH(QRect, library);
        QFETCH(QRect, photo);
        QFETCH(QPoint, place);
        const QRect screen(0, 0, 1920, 1080);
        QCOMPARE(CPanelPlacement::besidePreview(preview, QSize(300, 400), library, screen, photo), place);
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
