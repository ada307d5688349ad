// The workspace as it is built: which library is current at start, the state of its bars, the busy dialog,
// the shared selection helpers and the sequence watermarks.
#include "LibraryFixtures.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CLibraryThumbnail.h"
#include "library/CRootNodeWidget.h"
#include "library/CSession.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "model/CTextWatermark.h"
#include "panels/CTextWatermarkWidget.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CRightMiddleWidget.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// Stands in for the preview label, which shows its picture scaled to its own size and so asks for it.
class SizedLabel : public QLabel
{
public:
    // An empty QLabel would give a hint unrelated to its size. Here a preview resized to 10 x 10
    // asks the layout for exactly 10 x 10.
    QSize sizeHint() const override { return size(); }

protected:
    // The real label scales its picture anew on resize, which asks the layout to look again.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        updateGeometry();
    }
};

// Select all has to stay first, because a test skips it with mid(1). The export button is not in
// the list and is checked separately.
QList<QPushButton *> browseBarButtons(CCentralWidget &workspace)
{
    return {workspace.selectAllButton, workspace.clearAllButton, workspace.deleteButton, workspace.editButton,
            workspace.viewerButton,    workspace.mySpaceButton,  workspace.twitterButton, workspace.faceBookButton,
            workspace.flickrButton,    workspace.ebayButton,     workspace.emailButton,   workspace.printButton};
}
} // namespace

// Each private slot is run by Qt Test as a test of its own. Those that need a workspace create the
// CSession before the CCentralWidget, so the workspace is also destroyed first, and then look at
// its members directly.
class TestWorkspaceAssembly : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and again before each data row, so the libraries one row adds are not
    // found by the next.
    void init() { LibraryFixtures::resetDataFolder(); }

    void startsOnTheBrowsePageWithTheEditControlsHidden()
    {
        CSession session;
        CCentralWidget workspace;
        QCOMPARE(workspace.m_pStackedWidget->currentIndex(), 0);
        for (QPushButton *button : browseBarButtons(workspace))
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        // The workspace is never shown here, so isVisible() would be false for every child.
        // isHidden() still tells a control that is itself hidden from one that only waits for its
        // parent.
        QVERIFY(workspace.m_pDoneButton->isHidden());
        QVERIFY(workspace.ebayButton->isHidden());
        QVERIFY(workspace.findChild<QPushButton *>(QStringLiteral("rotateRightButton"))->isHidden());
        QVERIFY(workspace.m_pWatermarkListScrollArea->isHidden());
        QVERIFY(workspace.m_pImageWatermarkWidget && workspace.m_pTextWatermarkWidget);
        QVERIFY(workspace.m_pTextWatermarkWidget->isHidden());
        QVERIFY(workspace.m_pTextWatermarkWidget->windowFlags().testFlag(Qt::Window));
        QVERIFY(workspace.m_progressBar && workspace.m_progressBar->isHidden());
    }

    // With albums alone the first album is current and export stays disabled. Once there are
    // libraries too, the first library goes before the albums and export is enabled.
    void currentLibraryAtStart_data()
    {
        QTest::addColumn<int>("libraries");
        QTest::addColumn<int>("albums");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("exportEnabled");
        QTest::addColumn<int>("state");
        QTest::newRow("nothing") << 0 << 0 << QString() << false << int(NothingLoaded);
        QTest::newRow("albums only") << 0 << 2 << QStringLiteral("Album 0") << false << int(LibraryState);
        QTest::newRow("libraries first") << 2 << 2 << QStringLiteral("Library 0") << true << int(LibraryState);
    }

    void currentLibraryAtStart()
    {
        QFETCH(int, libraries);
        QFETCH(int, albums);
        QFETCH(QString, current);
        QFETCH(bool, exportEnabled);
        QFETCH(int, state);
        // Libraries and albums are added before the session and workspace exist, since the test
        // checks what they choose by themselves while being built.
        for (int i = 0; i < libraries; ++i)
            LibraryFixtures::addLibrary(QStringLiteral("Library %1").arg(i), {QSize(40, 30)}, 0);
        for (int i = 0; i < albums; ++i)
            LibraryFixtures::addLibrary(QStringLiteral("Album %1").arg(i), {QSize(40, 30)}, 1);
        CSession session;
        CCentralWidget workspace;
        QSignalSpy states(&workspace, &CCentralWidget::handleMenuState);

        // No current library counts as false, which is right only for the row that names none. The
        // other rows need a library that also has its name label.
        QCOMPARE(workspace.currentLibrary() ? workspace.currentLibrary()->getNameLabel() != nullptr : false,
                 !current.isEmpty());
        if (!current.isEmpty()) {
            QCOMPARE(QFileInfo(workspace.currentLibrary()->getLibDirPath()).fileName(), current);
            QVERIFY(workspace.currentLibrary()->isSelected());
            // Counts over both rows of tiles, so a library and an album selected together would
            // fail. In the last data row exactly one of the four tiles may be selected.
            int selectedTiles = 0;
            CAppModel *model = CAppModel::getInstance();
            for (CRootNodeWidget *row : {model->getLibraryRootNodeWidget(), model->getAlbumRootNodeWidget()})
                for (int i = 0; i < row->getLibraryThumbnailCount(); ++i)
                    selectedTiles += row->getNthLibraryThumbnail(i)->isSelected() ? 1 : 0;
            QCOMPARE(selectedTiles, 1);
        }
        QCOMPARE(workspace.pExportButton->isEnabled(), exportEnabled);
        // The spy was attached after construction and missed anything emitted then. This call
        // makes the workspace report its state, and last() reads the newest report.
        workspace.emitLibraryState();
        QCOMPARE(states.last().at(0).value<ButtonPressed>(), ButtonPressed(state));
    }

    void outputButtonsFollowTheSelectionButSelectAllStays()
    {
        CSession session;
        CCentralWidget workspace;
        QSignalSpy states(&workspace, &CCentralWidget::handleMenuState);
        workspace.setOutputButtonsEnabled(true);
        for (QPushButton *button : browseBarButtons(workspace))
            QVERIFY(button->isEnabled());
        workspace.setOutputButtonsEnabled(false);
        // Select all remains usable with nothing selected, as it is the way to start a selection.
        // The other buttons need one.
        QVERIFY(workspace.selectAllButton->isEnabled());
        for (QPushButton *button : browseBarButtons(workspace).mid(1))
            QVERIFY(!button->isEnabled());
        QVERIFY(!workspace.pExportButton->isEnabled());
        // One signal for each call: the first belongs to enabling, the second to disabling.
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(0).at(0).value<ButtonPressed>(), ItemsSelected);
        QCOMPARE(states.at(1).at(0).value<ButtonPressed>(), NoneSelected);
    }

    void busyDialogIsOneDialogWithTheLatestLabel()
    {
        CSession session;
        CCentralWidget workspace;
        workspace.showProgress(QStringLiteral("First"), 3);
        // Kept to show that the second call reuses this dialog and does not put up another one.
        QProgressDialog *dialog = workspace.m_progressBar;
        workspace.showProgress(QStringLiteral("Second"), 5);
        QCOMPARE(workspace.m_progressBar, dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("Second"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // The 3 and 5 passed above do not become the maximum. A QProgressDialog whose minimum and
        // maximum are both 0 shows a busy indicator without a percentage.
        QCOMPARE(dialog->maximum(), 0);
    }

    void selectionHelpersOverTheModelsPhotoViews()
    {
        CSession session;
        CCentralWidget workspace;
        QCOMPARE(workspace.countSelectedItems(), 0);
        SelectedPhotos photos;
        for (int i = 0; i < 3; ++i)
            photos.add(QStringLiteral("p%1.png").arg(i), TestFixtures::flatImage(30, 20, Qt::red));
        QCOMPARE(workspace.countSelectedItems(), 0); // photo views exist: nothing is counted

        // Selected beforehand so that the next call has something to clear: without its second
        // argument, markCurrentSelected leaves only the given photo selected.
        photos.entry(1)->setSelected(true);
        workspace.markCurrentSelected(photos.entry(0));
        QVERIFY(photos.entry(0)->isSelected());
        QVERIFY(!photos.entry(1)->isSelected());

        photos.entry(2)->setSelected(true);
        // With true as second argument the selection is added to, so the third photo stays
        // selected beside the first.
        workspace.markCurrentSelected(photos.entry(0), true);
        QVERIFY(photos.entry(0)->isSelected());
        QVERIFY(photos.entry(2)->isSelected());
    }

    void sequenceWatermarksNumberThePhotosInListOrder()
    {
        CSession session;
        CCentralWidget workspace;
        workspace.addSequenceWatermarks(); // no photos: nothing happens
        QVERIFY(workspace.m_listSeqWatermarks.isEmpty());

        SelectedPhotos photos;
        for (int i = 0; i < 3; ++i)
            photos.add(QStringLiteral("p%1.png").arg(i), TestFixtures::flatImage(30, 20, Qt::red));
        workspace.addSequenceWatermarks();
        for (int i = 0; i < 3; ++i) {
            const QList<CWatermarkPtr> list = photos.record(i)->getWatermarks();
            QCOMPARE(list.size(), 1);
            // The cast gives null for any other kind of watermark, and the check after it ends the
            // test before the pointer is used.
            auto *text = dynamic_cast<CTextWatermark *>(list.first().data());
            QVERIFY(text);
            // Numbers start at 1 while the photos are indexed from 0, so the three photos carry
            // "1", "2" and "3".
            QCOMPARE(text->getText(), QString::number(i + 1));
            QCOMPARE(text->getAlign(), 3);
            QCOMPARE(text->getFontSize(), 72);
        }
        workspace.removeSequenceWatermarks();
        for (int i = 0; i < 3; ++i)
            QVERIFY(photos.record(i)->getWatermarks().isEmpty());
        // Removal has to empty the workspace's own list as well as the photos' records.
        QVERIFY(workspace.m_listSeqWatermarks.isEmpty());
    }

    void previewFollowsTheWorkspaceSizeOnlyOnTheEditPage()
    {
        CSession session;
        CCentralWidget workspace;
        workspace.resize(900, 600);
        // Qt holds back the resize events of a hidden widget until it is shown, so without this
        // the resize below would not arrive as one.
        workspace.show();
        auto *preview = new SizedLabel();
        preview->resize(10, 10);
        workspace.m_pMiddleLayout->addWidget(preview);
        workspace.resize(1000, 700);
        // Lets queued layout work run first, so that a late change of the preview's size would be
        // caught too.
        QCoreApplication::processEvents();
        QCOMPARE(preview->size(), QSize(10, 10));

        workspace.m_pStackedWidget->setCurrentIndex(1);
        // Read after the page switch and before the event, so it is the size the panel has when
        // the workspace handles the resize.
        const QSize panel = workspace.pRightMiddleWidget->size();
        // The event is made by hand and sent directly, so it is handled before sendEvent returns
        // and the workspace's real size does not change. The preview must take the panel's size,
        // not the 1100 x 750 named here.
        QResizeEvent resize(QSize(1100, 750), workspace.size());
        QCoreApplication::sendEvent(&workspace, &resize);
        QCOMPARE(preview->size(), panel);
    }

    void clearLayoutDeletesTheWidgets()
    {
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        // A QPointer turns null when its object is deleted, which makes the deletion visible to
        // the test.
        QPointer<QLabel> label = new QLabel();
        layout->addWidget(label);
        // A stretch is a layout item without a widget, so clearing must also cope with items that
        // have none to delete.
        layout->addStretch();
        CCentralWidget::clearLayout(layout);
        QCOMPARE(layout->count(), 0);
        // A widget passed to deleteLater() lives until its deferred delete event is handled. No
        // event loop runs here, so those events are sent explicitly before the label is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(label.isNull());
        // A null layout must be accepted; the test passes if the call simply returns.
        CCentralWidget::clearLayout(nullptr);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestWorkspaceAssembly)
#include "tst_workspace_assembly.moc"
