// What a real window manager makes of the tool panels: each panel and the crop dialog is a transient window of
// the main window (WM_TRANSIENT_FOR on its X window), so the window manager keeps it above the main window
// when the user clicks there; the unapplied-changes sheet belongs to its panel the same way. The offscreen
// platform has no window manager: this runs on Xvfb under openbox (run-test.cmake) and reads the properties
// with xprop, as any X client sees them.
#include "PanelOpeners.h"
#include "TestFixtures.h"
#include "WorkspaceEditPage.h"

#include "workspace/CAlertSheetWidget.h"
#include "workspace/CImagePreviewLabel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>


namespace {
// An X property of a window (or of the root window for 0) as xprop prints it.
QString xprop(WId window, const char *property)
{
    QProcess process;
    QStringList arguments;
    if (window)
        arguments << QStringLiteral("-id") << QString::number(window);
    else
        arguments << QStringLiteral("-root");
    arguments << QLatin1String(property);
    process.start(QStringLiteral("xprop"), arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The windows an xprop answer names ("... window id # 0x1200007, 0x1400003").
QList<WId> windowsIn(const QString &answer)
{
    QList<WId> windows;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (const QRegularExpressionMatch &match : id.globalMatch(answer.section(QLatin1Char('#'), 1)))
        windows << WId(match.captured().toULongLong(nullptr, 16));
    return windows;
}

// The window WM_TRANSIENT_FOR names; 0 when there is none.
WId transientFor(const QWidget *window)
{
    const QList<WId> named = windowsIn(xprop(window->winId(), "WM_TRANSIENT_FOR"));
    return named.isEmpty() ? 0 : named.first();
}

// True when the window manager stacks the upper window above the lower one.
bool stackedAbove(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = windowsIn(xprop(0, "_NET_CLIENT_LIST_STACKING"));
    const qsizetype up = order.indexOf(upper->winId());
    const qsizetype low = order.indexOf(lower->winId());
    return up >= 0 && low >= 0 && up > low;
}

QString describe(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The workspace as the main window, on its edit page, under the window manager: maximised, or a small
// window in the screen's top left corner.
struct ShownWorkspace : WorkspaceEditPage {
    explicit ShownWorkspace(bool maximised = true)
        : WorkspaceEditPage({QSize(300, 600)})
    {
        // A tall photo: the wide preview shows it with room beside it.
        workspace.findChild<CImagePreviewLabel *>()->showPixmap(QPixmap::fromImage(TestFixtures::markerImage(300, 600)));
        if (!maximised) {
            workspace.setGeometry(QRect(QGuiApplication::primaryScreen()->availableGeometry().topLeft(), QSize(700, 600)));
            workspace.show();
            QVERIFY(QTest::qWaitForWindowExposed(&workspace));
            return;
        }
        workspace.showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&workspace));
        // The window manager settles the maximised size before the panels are placed beside the preview.
        QTRY_VERIFY(isMaximisedSize());
    }
    bool isMaximisedSize() const
    {
        // The small window is as narrow as the workspace can be, well under nine tenths of the screen.
        return workspace.frameGeometry().width() > QGuiApplication::primaryScreen()->availableGeometry().width() * 9 / 10;
    }
    // The photo in the preview, in global coordinates.
    QRect photo() const
    {
        const CImagePreviewLabel *preview = workspace.findChild<CImagePreviewLabel *>();
        return QRect(preview->mapToGlobal(preview->pictureRect().topLeft()), preview->pictureRect().size());
    }
};

// Raises the main window as a click into it does under the window manager, and waits until the window
// manager has done it: a plain window shown on top before is below the main window then.
bool clickIntoMainWindow(QWidget &main)
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.resize(200, 150);
    other.show();
    if (!QTest::qWaitForWindowExposed(&other) || !QTest::qWaitFor([&] { return stackedAbove(&other, &main); }, 20000))
        return false;
    main.raise();
    main.activateWindow();
    return QTest::qWaitFor([&] { return stackedAbove(&main, &other); }, 20000);
}
} // namespace

class TestWindowStacking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X server: run through ctest");
        QVERIFY2(!xprop(0, "_NET_SUPPORTING_WM_CHECK").isEmpty(), "needs a window manager: run through ctest");
    }

    void aPanelStaysAboveTheMainWindow_data()
    {
        QTest::addColumn<QString>("panel");
        for (const QString &panel : PanelOpeners::names())
            QTest::newRow(qPrintable(panel)) << panel;
    }

    void aPanelStaysAboveTheMainWindow()
    {
        QFETCH(QString, panel);
        ShownWorkspace page;
        CCentralWidget &workspace = page.workspace;
        QWidget *opened = PanelOpeners::open(workspace, panel);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QCOMPARE(transientFor(opened), workspace.winId());

        // A click into the maximised main window raises it, and the window manager keeps the panel above.
        QVERIFY(clickIntoMainWindow(workspace));
        QVERIFY(stackedAbove(opened, &workspace));
        QVERIFY(opened->isVisible());

        // Beside the photo, not over it: the screen has room beside the small photo of this page.
        const QRect photo = page.photo();
        QVERIFY(!photo.isEmpty());
        QVERIFY2(!opened->frameGeometry().intersects(photo),
                 qPrintable(QStringLiteral("the panel %1 covers the photo %2").arg(describe(opened->frameGeometry()), describe(photo))));
        opened->hide();
    }

    void aPanelMovesAsideWhenTheWindowIsMaximised_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::newRow("crop dialog") << QStringLiteral("crop");
        QTest::newRow("resize panel") << QStringLiteral("resize");
    }

    void aPanelMovesAsideWhenTheWindowIsMaximised()
    {
        QFETCH(QString, panel);
        ShownWorkspace page(false);
        CCentralWidget &workspace = page.workspace;
        QWidget *opened = PanelOpeners::open(workspace, panel);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        const QPoint besideTheSmallWindow = opened->pos();

        // The preview grows and the photo moves to its middle: a panel left where it opened would cover it.
        workspace.showMaximized();
        QTRY_VERIFY(page.isMaximisedSize());
        QTRY_VERIFY2(!opened->frameGeometry().intersects(page.photo()),
                     qPrintable(QStringLiteral("the panel %1 covers the photo %2").arg(describe(opened->frameGeometry()), describe(page.photo()))));
        QVERIFY(opened->isVisible());

        // A place the user gave the panel is the user's: restoring the window leaves it there.
        const QPoint chosen = besideTheSmallWindow + QPoint(0, 40);
        opened->move(chosen);
        QTRY_COMPARE(opened->pos(), chosen);
        workspace.showNormal();
        QTRY_VERIFY(!page.isMaximisedSize());
        QTest::qWait(500); // longer than the host waits for the layout to settle
        QCOMPARE(opened->pos(), chosen);
        opened->hide();
    }

    void theSheetStaysAboveItsPanel()
    {
        ShownWorkspace page;
        CCentralWidget &workspace = page.workspace;
        QWidget *rotate = PanelOpeners::open(workspace, QStringLiteral("rotate"));
        QVERIFY(QTest::qWaitForWindowExposed(rotate));
        // The rotate panel asks at a close that no Apply came before.
        rotate->close();
        CAlertSheetWidget *sheet = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *shown = qobject_cast<CAlertSheetWidget *>(window); shown && shown->isVisible())
                sheet = shown;
        }
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(transientFor(sheet), rotate->winId());
        QTRY_VERIFY(stackedAbove(sheet, rotate));
        QTRY_VERIFY(stackedAbove(rotate, &workspace));
        sheet->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
    }
};

QTEST_MAIN(TestWindowStacking)
#include "tst_window_stacking.moc"
