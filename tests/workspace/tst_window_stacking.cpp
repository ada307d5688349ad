// What a real window manager makes of the tool panels: each panel and the crop dialog is a transient window of
// the main window (WM_TRANSIENT_FOR on its X window), so the window manager keeps it above the main window
// when the user clicks there; the unapplied-changes sheet belongs to its panel the same way. The offscreen
// platform has no window manager: this runs on Xvfb under openbox (run-test.cmake) and reads the properties
// with xprop, as any X client sees them.
#include "ModalDialogs.h"
#include "PanelOpeners.h"
#include "TestFixtures.h"
#include "WorkspaceEditPage.h"

#include "app/CMainWindow.h"
#include "library/CImportWidget.h"
#include "library/CUtils.h"
#include "publish/CFacebook.h"
#include "publish/Ctwitter.h"
#include "panels/CCropWidget.h"
#include "panels/CRotate.h"
#include "widgets/CAlertSheetWidget.h"
#include "workspace/CImagePreviewLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrl>
#include <QSettings>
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

// The real main window (menu bar included) with its workspace on the edit page, under the window manager:
// maximised, at its first size (1000 x 665 in the middle of the screen), or at that size in the screen's top
// left corner; showing a tall photo or a landscape one.
enum class WindowSize { Maximised, FirstSize, Small };

struct MainWindowHolder {
    std::unique_ptr<CMainWindow> window;
};

struct ShownWorkspace : MainWindowHolder, WorkspaceEditPage {
    explicit ShownWorkspace(WindowSize windowSize = WindowSize::Maximised, const QSize &photoSize = QSize(300, 600))
        : WorkspaceEditPage({photoSize}, [this]() -> CCentralWidget & {
            CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
            window = std::make_unique<CMainWindow>();
            if (!QTest::qWaitFor([&] { return window->isVisible() && window->workspace(); }, 30000))
                qWarning() << "the main window did not show itself";
            return *static_cast<CCentralWidget *>(window->workspace());
        })
        , main(*window)
    {
        // A tall photo: the wide preview shows it with room beside it. A landscape one fills the preview's width.
        workspace.findChild<CImagePreviewLabel *>()->showPixmap(
            QPixmap::fromImage(TestFixtures::markerImage(photoSize.width(), photoSize.height())));
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The preview fits the photo to its panel, as once the workspace has its size.
        workspace.onClickFitButton();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        if (windowSize == WindowSize::Small)
            main.move(screen.topLeft());
        if (windowSize != WindowSize::Maximised) {
            // The window manager frames it first, so that panels are placed knowing its frame.
            QTRY_VERIFY(main.frameGeometry().top() < main.geometry().top());
            if (windowSize == WindowSize::Small)
                QTRY_COMPARE(main.pos(), screen.topLeft());
            QTRY_VERIFY(photoFitted());
            return;
        }
        main.showMaximized();
        // The window manager settles the maximised size before the panels are placed beside the preview.
        QTRY_VERIFY(isMaximisedSize());
        QTRY_VERIFY(photoFitted());
    }
    bool isMaximisedSize() const
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        return main.frameGeometry().width() > screen.width() * 9 / 10 && main.frameGeometry().left() <= screen.left();
    }
    // The photo fills its preview's width or height: the preview has settled on the window's size.
    bool photoFitted() const
    {
        const QSize room = workspace.pMiddleScrollArea->viewport()->size();
        const QSize shown = photo().size();
        return shown.width() > 100 && (qAbs(shown.width() - room.width()) <= 2 || qAbs(shown.height() - room.height()) <= 2);
    }
    // The photo in the preview, in global coordinates.
    QRect photo() const
    {
        const CImagePreviewLabel *preview = workspace.findChild<CImagePreviewLabel *>();
        return QRect(preview->mapToGlobal(preview->pictureRect().topLeft()), preview->pictureRect().size());
    }
    // The visible part of the photo list right of the preview.
    QRect photoList() const
    {
        const QWidget *list = workspace.pMiddleRightMostWidget->parentWidget();
        return QRect(list->mapToGlobal(QPoint(0, 0)), list->size());
    }
    // The main window's title and menu bars, above the workspace.
    QRect menus() const
    {
        const QRect frame = main.frameGeometry();
        return QRect(frame.topLeft(), QSize(frame.width(), workspace.mapToGlobal(QPoint(0, 0)).y() - frame.top()));
    }
    // The workspace's tool bars shown on the edit page: the edit bar and the left bar with its Cancel button.
    QList<QRect> toolBars() const
    {
        QList<QRect> bars;
        for (const QWidget *bar : {workspace.pRightLowerWidget3, workspace.pLeftLowerWidget})
            bars << QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        return bars;
    }
    QWidget &main;
};

// Stands in for the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

// The window's title bar as the window manager draws it, in global coordinates.
QRect titleBar(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return QRect(frame.left(), frame.top(), frame.width(), window->geometry().top() - frame.top());
}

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
        qputenv("PELICANSTONE_STARTUP_DELAY_MS", "0");
        qputenv("PELICANSTONE_DEVICE_PORT", QByteArray::number(TestFixtures::freeLocalPort()));
        // The guide would wait for a click one second after every main window shows.
        QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")).setValue(QStringLiteral("wizard/CheckState"), 2);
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
        QCOMPARE(transientFor(opened), page.main.winId());

        // A click into the maximised main window raises it, and the window manager keeps the panel above.
        QVERIFY(clickIntoMainWindow(page.main));
        QVERIFY(stackedAbove(opened, &page.main));
        QVERIFY(opened->isVisible());

        // Beside the photo, not over it: beside the small photo of this page, or in the room the preview gave
        // up for it (the photo then moves over).
        QVERIFY(!page.photo().isEmpty());
        QTRY_VERIFY2(!opened->frameGeometry().intersects(page.photo()),
                     qPrintable(QStringLiteral("the panel %1 covers the photo %2").arg(describe(opened->frameGeometry()), describe(page.photo()))));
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
        ShownWorkspace page(WindowSize::Small);
        CCentralWidget &workspace = page.workspace;
        QWidget *opened = PanelOpeners::open(workspace, panel);
        QVERIFY(opened);
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        const QPoint besideTheSmallWindow = opened->pos();

        // The preview grows and the photo moves to its middle: a panel left where it opened would cover it.
        page.main.showMaximized();
        QTRY_VERIFY(page.isMaximisedSize());
        QTRY_VERIFY2(!opened->frameGeometry().intersects(page.photo()),
                     qPrintable(QStringLiteral("the panel %1 covers the photo %2").arg(describe(opened->frameGeometry()), describe(page.photo()))));
        QVERIFY(opened->isVisible());

        // A place the user gave the panel is the user's: restoring the window leaves it there.
        const QPoint chosen = besideTheSmallWindow + QPoint(0, 40);
        opened->move(chosen);
        QTRY_COMPARE(opened->pos(), chosen);
        page.main.showNormal();
        QTRY_VERIFY(!page.isMaximisedSize());
        QTest::qWait(500); // longer than the host waits for the layout to settle
        QCOMPARE(opened->pos(), chosen);
        opened->hide();
    }

    void aPanelMovesAsideWhenThePhotoTurns_data()
    {
        QTest::addColumn<int>("windowSize");
        QTest::newRow("first size") << int(WindowSize::FirstSize);
        QTest::newRow("maximised") << int(WindowSize::Maximised);
    }

    // A tall photo leaves room beside it for the rotate panel; turned, it fills the preview's width and the
    // panel, left where it was, would cover it.
    void aPanelMovesAsideWhenThePhotoTurns()
    {
        QFETCH(int, windowSize);
        ShownWorkspace page(WindowSize(windowSize), QSize(300, 600));
        CCentralWidget &workspace = page.workspace;
        QWidget *rotate = PanelOpeners::open(workspace, QStringLiteral("rotate"));
        QVERIFY(rotate);
        QVERIFY(QTest::qWaitForWindowExposed(rotate));
        QTRY_VERIFY(!rotate->frameGeometry().intersects(page.photo()));
        const QSize tall = page.photo().size();

        emit workspace.m_pRotateWidget->handleRotateSignal(1, 0);
        QTRY_VERIFY(page.photo().width() > page.photo().height());
        QVERIFY(page.photo().size() != tall);
        QTRY_VERIFY2(!rotate->frameGeometry().intersects(page.photo()),
                     qPrintable(QStringLiteral("the panel %1 covers the photo %2").arg(describe(rotate->frameGeometry()), describe(page.photo()))));
        QVERIFY(rotate->isVisible());
        rotate->hide();
    }

    void panelsOpenedTogetherLeaveTheWorkInView_data()
    {
        QTest::addColumn<int>("windowSize");
        QTest::addColumn<QSize>("photoSize");
        QTest::newRow("first size, landscape photo") << int(WindowSize::FirstSize) << QSize(800, 300);
        QTest::newRow("first size, tall photo") << int(WindowSize::FirstSize) << QSize(300, 600);
        QTest::newRow("maximised, landscape photo") << int(WindowSize::Maximised) << QSize(800, 300);
        QTest::newRow("maximised, tall photo") << int(WindowSize::Maximised) << QSize(300, 600);
    }

    void panelsOpenedTogetherLeaveTheWorkInView()
    {
        QFETCH(int, windowSize);
        QFETCH(QSize, photoSize);
        ShownWorkspace page(WindowSize(windowSize), photoSize);
        CCentralWidget &workspace = page.workspace;
        const QRect photoList = page.photoList();
        const QRect menus = page.menus();
        const QList<QRect> toolBars = page.toolBars();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(!page.photo().isEmpty() && !photoList.isEmpty() && !menus.isEmpty());
        QList<QWidget *> opened;
        for (const QString &name : PanelOpeners::names()) {
            QWidget *panel = PanelOpeners::open(workspace, name);
            QVERIFY(panel);
            QVERIFY(QTest::qWaitForWindowExposed(panel));
            // The next panel is placed knowing this one's frame.
            QTRY_VERIFY(panel->frameGeometry().top() < panel->geometry().top());
            const QRect frame = panel->frameGeometry();
            const QString where = name + QStringLiteral(" at ") + describe(frame) + QStringLiteral(" covers ");
            QVERIFY2(screen.contains(frame), qPrintable(where + QStringLiteral("the screen's edge")));
            QVERIFY2(!frame.intersects(photoList), qPrintable(where + QStringLiteral("the photo list ") + describe(photoList)));
            // File, Edit and Image stay in reach, and so do the tool bars with Cancel and the turn buttons: a
            // panel taller than the room between them is made shorter, its form scrolls.
            QVERIFY2(!frame.intersects(menus), qPrintable(where + QStringLiteral("the menu bar ") + describe(menus)));
            for (const QRect &bar : toolBars)
                QVERIFY2(!frame.intersects(bar), qPrintable(where + QStringLiteral("a tool bar ") + describe(bar)));
            // The first panel leaves the whole photo in view, and so the watermark it places: where the screen
            // has no room, the preview gives up room beside the photo.
            if (opened.isEmpty())
                QTRY_VERIFY2(!frame.intersects(page.photo()), qPrintable(where + QStringLiteral("the photo ") + describe(page.photo())));
            opened << panel;
        }
        // Each panel keeps its title bar in view under the ones opened after it.
        for (qsizetype i = 0; i < opened.size(); ++i) {
            for (qsizetype j = i + 1; j < opened.size(); ++j) {
                QVERIFY2(!opened[j]->frameGeometry().intersects(titleBar(opened[i])),
                         qPrintable(QStringLiteral("%1 at %2 covers the title bar of %3 at %4")
                                        .arg(PanelOpeners::names().at(j), describe(opened[j]->frameGeometry()),
                                             PanelOpeners::names().at(i), describe(titleBar(opened[i])))));
            }
        }
        for (QWidget *panel : std::as_const(opened))
            panel->hide();
    }

    void panelsOpenedTogetherLeaveEachOthersButtonsInReach_data()
    {
        QTest::addColumn<QSize>("photoSize");
        QTest::newRow("first size, landscape photo") << QSize(800, 300);
        QTest::newRow("first size, tall photo") << QSize(300, 600);
    }

    // Frame, Resize and Effects opened one after the other at the window's first size: each keeps its Apply
    // (and every other button it shows) clear of the panels opened after it, and its title bar too.
    void panelsOpenedTogetherLeaveEachOthersButtonsInReach()
    {
        QFETCH(QSize, photoSize);
        ShownWorkspace page(WindowSize::FirstSize, photoSize);
        const QStringList names{QStringLiteral("frame"), QStringLiteral("resize"), QStringLiteral("effects")};
        QList<QWidget *> opened;
        for (const QString &name : names) {
            QWidget *panel = PanelOpeners::open(page.workspace, name);
            QVERIFY(panel);
            QVERIFY(QTest::qWaitForWindowExposed(panel));
            QTRY_VERIFY(panel->frameGeometry().top() < panel->geometry().top());
            opened << panel;
        }
        // The buttons as the panel shows them, in global coordinates (a button scrolled out of view is not seen).
        const auto buttonsOf = [](const QWidget *panel) {
            QList<QRect> shown;
            for (const QPushButton *button : panel->findChildren<QPushButton *>()) {
                if (!button->isVisible())
                    continue;
                const QRect rect = button->visibleRegion().boundingRect();
                if (!rect.isEmpty())
                    shown << QRect(button->mapToGlobal(rect.topLeft()), rect.size());
            }
            return shown;
        };
        for (qsizetype i = 0; i < opened.size(); ++i) {
            const QList<QRect> buttons = buttonsOf(opened[i]);
            QVERIFY2(!buttons.isEmpty(), qPrintable(names.at(i) + QStringLiteral(" shows no button")));
            for (qsizetype j = i + 1; j < opened.size(); ++j) {
                const QRect over = opened[j]->frameGeometry();
                const QString what = QStringLiteral("%1 at %2 covers ").arg(names.at(j), describe(over));
                QVERIFY2(!over.intersects(titleBar(opened[i])),
                         qPrintable(what + QStringLiteral("the title bar of ") + names.at(i)));
                for (const QRect &button : buttons)
                    QVERIFY2(!over.intersects(button),
                             qPrintable(what + QStringLiteral("a button of %1 at %2").arg(names.at(i), describe(button))));
            }
        }
        for (QWidget *panel : std::as_const(opened))
            panel->hide();
    }

    void theCropDialogsStoredPlaceLeavesThePhotoInView_data()
    {
        QTest::addColumn<QSize>("photoSize");
        QTest::newRow("landscape photo") << QSize(800, 300);
        QTest::newRow("tall photo") << QSize(300, 600);
    }

    void theCropDialogsStoredPlaceLeavesThePhotoInView()
    {
        QFETCH(QSize, photoSize);
        ShownWorkspace page(WindowSize::Maximised, photoSize);
        CCentralWidget &workspace = page.workspace;
        const QRect photo = page.photo();
        const auto coveredOfPhoto = [&](const QRect &frame) {
            const QRect covered = frame.intersected(photo);
            return covered.isEmpty() ? 0 : covered.width() * covered.height();
        };

        // Stored over the middle of the photo (a place from another photo's session): the dialog opens
        // where it covers less of the band, which starts on the whole photo.
        const QPoint overThePhoto = photo.center() - QPoint(100, 100);
        CUtils::saveWindowPosition(QStringLiteral("Crop"), overThePhoto.x(), overThePhoto.y());
        QWidget *dialog = PanelOpeners::open(workspace, QStringLiteral("crop"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(dialog->pos() != overThePhoto);
        QVERIFY2(coveredOfPhoto(dialog->frameGeometry()) < coveredOfPhoto(QRect(overThePhoto, dialog->frameGeometry().size())),
                 qPrintable(describe(dialog->frameGeometry())));
        workspace.m_pCropWidget->hide();
        // The room the preview gave up for the dialog, if any, comes back.
        QTRY_VERIFY(workspace.m_pPanelColumn->isHidden());
        QTRY_VERIFY(page.photoFitted());
        const QRect photoNow = page.photo();

        // Stored clear of the photo: the user's place is kept.
        const QSize size = dialog->frameGeometry().size();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A corner of the screen the photo does not reach.
        QPoint clear;
        for (const int x : {screen.left(), screen.right() + 1 - size.width()}) {
            for (const int y : {screen.top(), screen.bottom() + 1 - size.height()}) {
                if (clear.isNull() && !QRect(QPoint(x, y), size).intersects(photoNow))
                    clear = QPoint(x, y);
            }
        }
        // A landscape photo on the small screen leaves no corner the dialog fits in.
        if (clear.isNull())
            return;
        CUtils::saveWindowPosition(QStringLiteral("Crop"), clear.x(), clear.y());
        QCOMPARE(PanelOpeners::open(workspace, QStringLiteral("crop")), dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // At the screen's edge the window manager may keep the dialog whole by its border's width.
        QTRY_VERIFY2((dialog->pos() - clear).manhattanLength() <= 4,
                     qPrintable(QStringLiteral("%1,%2").arg(dialog->pos().x()).arg(dialog->pos().y())));
        workspace.m_pCropWidget->hide();
    }

    void theCropDialogReopensWhereItWasLeft()
    {
        QPoint first;
        {
            ShownWorkspace page;
            auto *dialog = qobject_cast<QDialog *>(PanelOpeners::open(page.workspace, QStringLiteral("crop")));
            QVERIFY(dialog);
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            QTRY_VERIFY(dialog->frameGeometry().top() < dialog->geometry().top());
            first = dialog->pos();
            // Closed (it stores its place) and opened again, twice.
            for (int round = 0; round < 2; ++round) {
                dialog->reject();
                QTRY_VERIFY(!dialog->isVisible());
                QCOMPARE(PanelOpeners::open(page.workspace, QStringLiteral("crop")), dialog);
                QVERIFY(QTest::qWaitForWindowExposed(dialog));
                QTRY_COMPARE(dialog->pos(), first);
            }
            dialog->reject();
        }
        // The next session's workspace reads the stored place.
        ShownWorkspace next;
        QWidget *again = PanelOpeners::open(next.workspace, QStringLiteral("crop"));
        QVERIFY(again);
        QVERIFY(QTest::qWaitForWindowExposed(again));
        QTRY_COMPARE(again->pos(), first);
        next.workspace.m_pCropWidget->hide();
    }

    void aWindowAButtonOpensStaysAboveClearOfTheMenus_data()
    {
        QTest::addColumn<int>("windowSize");
        QTest::addColumn<QString>("button");
        for (const WindowSize size : {WindowSize::FirstSize, WindowSize::Maximised}) {
            const QString sizeName = size == WindowSize::Maximised ? QStringLiteral("maximised") : QStringLiteral("first size");
            for (const QString &button : {QStringLiteral("Twitter"), QStringLiteral("Facebook"), QStringLiteral("Import")})
                QTest::newRow(qPrintable(button + QStringLiteral(", ") + sizeName)) << int(size) << button;
        }
    }

    void aWindowAButtonOpensStaysAboveClearOfTheMenus()
    {
        QFETCH(int, windowSize);
        QFETCH(QString, button);
        // No request leaves the machine, and the first Facebook action's browser page is caught here.
        qputenv("PELICANSTONE_WEBSERVICE_ROOT", "https://127.0.0.1:9");
        UrlCatcher browser;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        ShownWorkspace page{WindowSize(windowSize)};
        CCentralWidget &workspace = page.workspace;
        QWidget *window = nullptr;
        if (button == QLatin1String("Twitter")) {
            workspace.onClickTwitterButton();
            window = workspace.m_pTwitterWidget;
        } else if (button == QLatin1String("Facebook")) {
            workspace.onClickFaceBookButton();
            window = workspace.m_pFacebookWidget;
        } else {
            workspace.onClick_ImportButton();
            window = workspace.m_pImportWidget;
        }
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(window->frameGeometry().top() < window->geometry().top());
        const QRect frame = window->frameGeometry();
        QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(frame), qPrintable(describe(frame)));
        QVERIFY2(!frame.intersects(page.menus()), qPrintable(describe(frame) + QStringLiteral(" covers the menu bar ") + describe(page.menus())));
        QCOMPARE(transientFor(window), page.main.winId());
        QVERIFY(clickIntoMainWindow(page.main));
        QVERIFY(stackedAbove(window, &page.main));
        window->close();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void theTemplateDialogOpensWholeOnTheScreen()
    {
        ShownWorkspace page(WindowSize::FirstSize);
        QWidget *editor = PanelOpeners::open(page.workspace, QStringLiteral("text watermark"));
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The editor at the top of the screen, where a dialog centred on it reaches above the screen.
        editor->move(screen.topLeft());
        QTRY_COMPARE(editor->pos(), screen.topLeft());
        QRect seen;
        WId owner = 0;
        ModalDialogs::onNextModal([&](QWidget *dialog) {
            if (QTest::qWaitForWindowExposed(dialog)
                && QTest::qWaitFor([&] { return dialog->frameGeometry().top() < dialog->geometry().top(); }, 30000)) {
                seen = dialog->frameGeometry();
                owner = transientFor(dialog);
            }
            dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        });
        editor->findChild<QPushButton *>(QStringLiteral("btnEXIFTemplate"))->click();
        QVERIFY2(screen.contains(seen), qPrintable(describe(seen)));
        QCOMPARE(owner, editor->winId());
        editor->hide();
    }

    void theMainWindowOpensWholeOnTheScreen_data()
    {
        QTest::addColumn<QRect>("stored");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Closed on a larger screen than this one; closed with its client area at the screen's top edge.
        QTest::newRow("from a larger screen") << QRect(screen.left() + 200, screen.top() + 150, screen.width() + 300, screen.height() + 200);
        QTest::newRow("at the top edge") << QRect(screen.left() + 40, screen.top(), 1000, 665);
        QTest::newRow("fits: where it was left") << QRect(screen.left() + 50, screen.top() + 60, 1000, 665);
    }

    void theMainWindowOpensWholeOnTheScreen()
    {
        QFETCH(QRect, stored);
        const int values[] = {stored.x(), stored.y(), stored.width(), stored.height()};
        const char *keys[] = {"xPos", "yPos", "width", "height"};
        for (int i = 0; i < 4; ++i)
            CUtils::setAppSetting(QStringLiteral("MainWindow"), QLatin1String(keys[i]), QString::number(values[i]));
        CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
        CMainWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 30000);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(window.frameGeometry().top() < window.geometry().top());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(describe(window.frameGeometry())));
        if (QTest::currentDataTag() == QByteArray("fits: where it was left"))
            QCOMPARE(window.geometry(), stored);
        CUtils::setAppSetting(QStringLiteral("MainWindow"), QStringLiteral("xPos"), QString());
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
        QTRY_VERIFY(stackedAbove(rotate, &page.main));
        sheet->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
    }
};

QTEST_MAIN(TestWindowStacking)
#include "tst_window_stacking.moc"
