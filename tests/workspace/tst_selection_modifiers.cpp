// Whether a click on a selected photo's entry adds it to the selection or shows it alone follows the Ctrl key
// of that click, in the real main window with the real workspace, whatever key presses came before.
#include "LibraryFixtures.h"
#include "ModalDialogs.h"

#include "app/CMainWindow.h"
#include "library/CSession.h"
#include "library/CViewerThumbnail.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImagePreviewLabel.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLayout>
#include <QProgressDialog>
#include <QSettings>
#include <QTest>

#include <memory>

namespace {

constexpr int Patience = 60000;

// The fixture photo whose colour the preview shows; -1 when none does.
int shownPhoto(const CCentralWidget &workspace, int photos)
{
    QLayoutItem *item = workspace.m_pMiddleLayout->itemAt(0);
    auto *label = item ? qobject_cast<CImagePreviewLabel *>(item->widget()) : nullptr;
    if (!label || label->pixmap().isNull())
        return -1;
    const QImage picture = label->pixmap().toImage();
    const QColor shown = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    for (int i = 0; i < photos; ++i) {
        const QColor colour = LibraryFixtures::photoColour(i);
        if (qAbs(shown.red() - colour.red()) + qAbs(shown.green() - colour.green()) + qAbs(shown.blue() - colour.blue()) < 30)
            return i;
    }
    return -1;
}

} // namespace

class TestSelectionModifiers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("PELICANSTONE_STARTUP_DELAY_MS", "0");
        QSettings(QStringLiteral("Pelicanstone"), QStringLiteral("wizard")).setValue(QStringLiteral("wizard/CheckState"), 2);
    }

    // A Ctrl shortcut opens a dialog; Ctrl is let go while the dialog has the keyboard. The next plain click
    // shows that one photo, and a click with Ctrl still adds one.
    void aClickFollowsItsOwnCtrlKey_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+S, save watermark") << "actionSave_Watermark" << int(Qt::Key_S);
        QTest::newRow("Ctrl+L, load watermark") << "actionLoad_Watermark" << int(Qt::Key_L);
    }
    void aClickFollowsItsOwnCtrlKey()
    {
        QFETCH(QString, action);
        QFETCH(int, key);
        LibraryFixtures::resetDataFolder();
        constexpr int Photos = 3;
        LibraryFixtures::addLibrary(QStringLiteral("Trip"), {QSize(64, 48), QSize(48, 64), QSize(50, 50)});
        CSession session;
        CMainWindow::setWorkspaceFactory([] { return new CCentralWidget(); });
        CMainWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible() && window.workspace(), Patience);
        auto &workspace = *static_cast<CCentralWidget *>(window.workspace());
        QTRY_COMPARE_WITH_TIMEOUT(workspace.m_listLibraryItems.size(), Photos, Patience);
        auto idle = [&workspace] { return !workspace.m_progressBar || workspace.m_progressBar->isHidden(); };
        QTRY_VERIFY_WITH_TIMEOUT(idle(), Patience);

        window.findChild<QAction *>(QStringLiteral("actionEdit"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(workspace.m_pSelectedViewsLayout->count() == Photos && idle(), Patience);
        QList<CViewerThumbnail *> views;
        for (int i = 0; i < Photos; ++i)
            views << qobject_cast<CViewerThumbnail *>(workspace.m_pSelectedViewsLayout->itemAt(i)->widget());
        QVERIFY(!views.contains(nullptr));
        QVERIFY(window.findChild<QAction *>(action)->isEnabled());

        // The shortcut as the keyboard gives it: Ctrl and the key go down over the main window (keyPress with
        // a modifier presses the modifier first), and both releases reach the dialog that opened.
        bool dialogShown = false;
        ModalDialogs::whenShown("QFileDialog", [&](QWidget *dialog) {
            dialogShown = true;
            QTest::keyRelease(dialog, Qt::Key(key), Qt::ControlModifier);
            static_cast<QFileDialog *>(dialog)->reject();
        });
        // A window shortcut reaches only the active window.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyPress(&window, Qt::Key(key), Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(dialogShown && !QApplication::activeModalWidget(), Patience);

        QTest::mouseClick(views.at(2), Qt::LeftButton);
        QCOMPARE(workspace.m_listSelectedViewerThumbs, QList<CViewerThumbnail *>{views.at(2)});
        QCOMPARE(workspace.m_pSelectedViewerThumb, views.at(2));
        for (int i = 0; i < Photos; ++i)
            QCOMPARE(views.at(i)->isSelected(), i == 2);
        QCOMPARE(shownPhoto(workspace, Photos), 2);

        // Ctrl held at a click adds the photo; the one shown stays.
        QTest::mouseClick(views.at(0), Qt::LeftButton, Qt::ControlModifier);
        QCOMPARE(workspace.m_listSelectedViewerThumbs, (QList<CViewerThumbnail *>{views.at(2), views.at(0)}));
        QVERIFY(views.at(2)->isSelected() && views.at(0)->isSelected() && !views.at(1)->isSelected());
        QCOMPARE(shownPhoto(workspace, Photos), 2);

        // And a plain click afterwards is one photo again.
        QTest::mouseClick(views.at(1), Qt::LeftButton);
        QCOMPARE(workspace.m_listSelectedViewerThumbs, QList<CViewerThumbnail *>{views.at(1)});
        for (int i = 0; i < Photos; ++i)
            QCOMPARE(views.at(i)->isSelected(), i == 1);
        QCOMPARE(shownPhoto(workspace, Photos), 1);
    }
};

QTEST_MAIN(TestSelectionModifiers)
#include "tst_selection_modifiers.moc"
