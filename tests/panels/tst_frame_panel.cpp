// The frame panel: what its controls write into the photo's record, Apply and Restore over the edit set,
// and the frame a close without Apply leaves.
#include "ModalDialogs.h"
#include "PanelControls.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "panels/CColorWellLabel.h"
#include "panels/CFrameWidget.h"
#include "panels/CPictureTileGrid.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace TestFixtures;

namespace {
// The panel opened on the first photo as the workspace opens it.
void open(CFrameWidget &panel, SelectedPhotos &photos, bool single = false)
{
    // Selection comes first, then the record's frame is loaded into the controls, then the scope.
    // Opening broadcasts an update of its own, so a test that counts only later edits must create
    // its spy after this call.
    panel.setSelectedImage(photos.entry(0));
    panel.loadFrameSettings(photos.tile(0));
    panel.setSingleImageMode(single);
}

// Patterns are compared by the last part of their path, since the folder in front of it differs
// between machines.
QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

// Each slot builds its own photos and panel, so records and control states are not carried from
// one test to the next.
class TestFramePanel : public QObject
{
    Q_OBJECT
private slots:
    void controlsShowTheRecord();
    void editsGoIntoTheRecordAndThePreview();
    void patternsAndTemplates();
    void applyAndRestoreOverTheEditSet();
    void closingWithoutApplyPutsTheFrameBack();
};

void TestFramePanel::controlsShowTheRecord()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageInfo *record = photos.record(0);
    // The values differ from what an untouched record holds (size 10, opacity 10), so a control
    // that merely kept its default would fail the checks below.
    record->setFrameSize(40);
    record->setFrameOpacity(6);
    record->setShapeType(2);
    record->setInnerStroke(true);
    record->setInnerStrokeWidth(7);
    // This flag marks the frame as applied: Apply sets it and Restore clears it. The check that
    // Restore is enabled depends on it.
    record->setFrameSettingChanged(true);
    CFrameWidget panel;
    QCOMPARE(panel.windowTitle(), QStringLiteral("Frame"));
    // The spy has to exist before the panel is opened, because the update it counts is sent during
    // opening.
    QSignalSpy updates(&panel, &CFrameWidget::boradcastFrameUpdateSignal);
    open(panel, photos, true);

    // One update for the whole opening, although several controls are filled: setting them from
    // the record must not broadcast once per control.
    QCOMPARE(updates.count(), 1);
    QVERIFY(control<QRadioButton>(panel, "radColor")->isChecked());
    QCOMPARE(control<QSpinBox>(panel, "spinSize")->value(), 40);
    QCOMPARE(control<QSpinBox>(panel, "spinOpacity")->value(), 6);
    QCOMPARE(control<QComboBox>(panel, "cmbFrameShape")->currentIndex(), 2);
    QVERIFY(control<QCheckBox>(panel, "chkInnerStroke")->isChecked());
    QCOMPARE(control<QSpinBox>(panel, "spinInnerStrokeWidth")->value(), 7);
    // Only the inner stroke was switched on in the record, so the width of the outer one stays
    // locked.
    QVERIFY(!control<QSpinBox>(panel, "spinOuterStrokeWidth")->isEnabled());
    // Showing writes nothing back.
    QCOMPARE(record->getFrameSize(), 40);
    QCOMPARE(updates.count(), 1);
    // Single-image mode: "Current Image" only; Restore offered for a photo with a frame.
    QVERIFY(control<QRadioButton>(panel, "radCurrentImageApply")->isChecked());
    QVERIFY(!control<QRadioButton>(panel, "radAllImagesApply")->isEnabled());
    QVERIFY(control<QPushButton>(panel, "btnRestore")->isEnabled());
}

void TestFramePanel::editsGoIntoTheRecordAndThePreview()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageInfo *record = photos.record(0);
    CFrameWidget panel;
    open(panel, photos);
    // Created after opening, so the count further down covers the edits alone.
    QSignalSpy updates(&panel, &CFrameWidget::boradcastFrameUpdateSignal);

    control<QSpinBox>(panel, "spinSize")->setValue(60);
    control<QSpinBox>(panel, "spinOpacity")->setValue(3);
    control<QComboBox>(panel, "cmbFrameShape")->setCurrentIndex(1);
    control<CColorWellLabel>(panel, "frmOuterStrokeColor")->setColor(Qt::red);
    control<QCheckBox>(panel, "chkOuterStroke")->setChecked(true);
    control<QSpinBox>(panel, "spinOuterStrokeWidth")->setValue(2);
    // The stroke widths step by ten.
    control<QSpinBox>(panel, "spinOuterStrokeWidth")->stepUp();
    // The handler is registered before the click because the colour dialog is modal: the click
    // returns only once the dialog is closed, and accepting it here is what closes it.
    ModalDialogs::onNextModal([](QWidget *dialog) {
        auto *colours = qobject_cast<QColorDialog *>(dialog);
        colours->setCurrentColor(Qt::blue);
        colours->accept();
    });
    QTest::mouseClick(control<CColorWellLabel>(panel, "frmModeColor"), Qt::LeftButton);

    QCOMPARE(record->getFrameSize(), 60);
    QCOMPARE(record->getFrameOpacity(), 3);
    QCOMPARE(record->getShapeType(), 1);
    QVERIFY(record->getOuterStroke());
    QCOMPARE(record->getOuterStrokeColor(), QColor(Qt::red));
    // Set to 2 and stepped up once: 2 + 10 = 12.
    QCOMPARE(record->getOuterStrokeWidth(), 12);
    QCOMPARE(record->getFrameColor(), QColor(Qt::blue));
    // Eight changes are made above but seven updates are expected, so the count is not simply one
    // per action. A control that starts or stops broadcasting shows up here.
    QCOMPARE(updates.count(), 7);
    // Still only previewed: the frame is not applied yet.
    QVERIFY(!record->getFrameSettingChanged());
}

void TestFramePanel::patternsAndTemplates()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageInfo *record = photos.record(0);
    CFrameWidget panel;
    open(panel, photos);
    auto *pictures = control<CPictureTileGrid>(panel, "frameTiles");

    control<QRadioButton>(panel, "radPattern")->click();
    // The built-in patterns are put into the data folder, and the first becomes the photo's.
    QCOMPARE(QDir(CUtils::getFrameDirPath()).entryList(QDir::Files).size(), 50);
    // One tile for each file found in the folder.
    QCOMPARE(pictures->count(), 50);
    QCOMPARE(record->getFrameMode(), 5);
    QCOMPARE(fileName(record->getPatternImagePath()), QStringLiteral("01.bmp"));
    QVERIFY(control<QPushButton>(panel, "btnAdd")->isEnabled());
    // Tiles count from 0 and the files from 01, so tile 4 is 05.bmp.
    QTest::mouseClick(pictures->tiles().at(4), Qt::LeftButton);
    QCOMPARE(fileName(record->getPatternImagePath()), QStringLiteral("05.bmp"));

    // A template needs the photo at the template's size: agreeing asks the workspace for that resize, which
    // keeps the photo's own resize mode.
    record->setPublishingMode(3);
    QSignalSpy resize(&panel, &CFrameWidget::broadcastResizeWidgetApplySignal);
    QString question;
    // The answer is arranged before the click, since the message box holds the click until it is
    // closed. The text it showed is left in the string passed along.
    ModalDialogs::answerNextMessageBox(QMessageBox::Yes, &question);
    control<QRadioButton>(panel, "radTemplate")->click();
    QCOMPARE(question, QStringLiteral("Do you wish to resize your image to fit the frame you've selected?"));
    QCOMPARE(resize.count(), 1);
    // The photo's present size, the template's size, and as third value the 3 set on the record
    // above, which shows that the photo's own mode is passed on.
    QCOMPARE(resize.at(0), QVariantList({QSize(300, 200), QSize(640, 480), 3, 0}));
    // Patterns and templates share one grid, so the 15 templates replace the 50 patterns.
    QCOMPARE(pictures->count(), 15);
    QCOMPARE(record->getFrameMode(), 7);
    // Choosing a template also overwrites the frame size; going back to a plain colour below
    // returns it to 10.
    QCOMPARE(record->getFrameSize(), 240);
    QCOMPARE(fileName(record->getPatternImagePath()), QStringLiteral("frame1.png"));
    QVERIFY(!control<QPushButton>(panel, "btnAdd")->isEnabled());

    // A photo at the template's size is not asked about.
    control<QRadioButton>(panel, "radColor")->click();
    QCOMPARE(record->getFrameSize(), 10);
    // The signal is only spied on here and nothing resizes the photo, so its size is set by hand
    // to the template's 640 x 480.
    record->setDestWidth(640);
    record->setDestHeight(480);
    control<QRadioButton>(panel, "radTemplate")->click();
    // Still the one request from before. No answer is arranged for a second question either.
    QCOMPARE(resize.count(), 1);
}

void TestFramePanel::applyAndRestoreOverTheEditSet()
{
    SelectedPhotos photos;
    for (const char *name : {"a.png", "b.png", "c.png"})
        photos.add(name, markerImage(300, 200));
    CFrameWidget panel;
    // Opened outside single-image mode, because there "All Images" is disabled and clicking it
    // would do nothing.
    open(panel, photos);
    control<QRadioButton>(panel, "radAllImagesApply")->click();
    control<QSpinBox>(panel, "spinSize")->setValue(50);
    control<QPushButton>(panel, "btnApply")->click();
    // Applied: nothing left to apply until a control changes, the scope included.
    QVERIFY(!control<QPushButton>(panel, "btnApply")->isEnabled());
    control<QRadioButton>(panel, "radCurrentImageApply")->click();
    QVERIFY(control<QPushButton>(panel, "btnApply")->isEnabled());
    // The scope goes back to all images so that Restore further down reaches all three photos.
    control<QRadioButton>(panel, "radAllImagesApply")->click();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(photos.record(i)->getFrameSettingChanged());
        QCOMPARE(photos.record(i)->getFrameSize(), 50);
        QCOMPARE(photos.record(i)->getFrameSetting(), 2);
        // isHidden reads the button's own state, whereas isVisible would also need the entry
        // around it to be on screen.
        QVERIFY(!photos.entry(i)->findChild<QPushButton *>(QStringLiteral("frame"))->isHidden());
    }

    QSignalSpy updates(&panel, &CFrameWidget::boradcastFrameUpdateSignal);
    control<QPushButton>(panel, "btnRestore")->click();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!photos.record(i)->getFrameSettingChanged());
        QCOMPARE(photos.record(i)->getFrameSize(), 10);
        QVERIFY(photos.entry(i)->findChild<QPushButton *>(QStringLiteral("frame"))->isHidden());
    }
    // Three records are reset, yet the preview is asked to redraw once.
    QCOMPARE(updates.count(), 1);
    QCOMPARE(control<QSpinBox>(panel, "spinSize")->value(), 10);
    QVERIFY(!control<QPushButton>(panel, "btnRestore")->isEnabled());

    // "Current Image" leaves the other photos alone.
    control<QRadioButton>(panel, "radCurrentImageApply")->click();
    // With the scope on the current image, the 30 goes to the first photo alone; the second keeps
    // its restored state.
    control<QSpinBox>(panel, "spinSize")->setValue(30);
    control<QPushButton>(panel, "btnApply")->click();
    QVERIFY(photos.record(0)->getFrameSettingChanged());
    QVERIFY(!photos.record(1)->getFrameSettingChanged());
}

void TestFramePanel::closingWithoutApplyPutsTheFrameBack()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(300, 200));
    CImageInfo *record = photos.record(0);
    CFrameWidget panel;
    open(panel, photos);
    panel.show();
    // What the preview is asked to draw: an unapplied frame must not stay on the photo once the panel goes.
    int shownOpacity = -1;
    // The opacity is read at the moment of each update, because the record may change again right
    // after it. The start value of -1 matches no expected opacity, so a missing update cannot pass
    // for one.
    connect(&panel, &CFrameWidget::boradcastFrameUpdateSignal, this,
            [&] { shownOpacity = record->getFrameOpacity(); });
    // Changed and closed, it asks; Don't Apply puts the photo's frame back.
    control<QSpinBox>(panel, "spinSize")->setValue(60);
    // The close is refused while the question is open. The sheet does not block, so the test
    // carries on and presses its button itself.
    QVERIFY(!panel.close());
    QVERIFY(shownSheet());
    shownSheet()->findChild<QPushButton *>(QStringLiteral("btnDontApply"))->click();
    QVERIFY(!panel.isVisible());
    // The last update was sent with opacity 0, so the preview drew no frame; only afterwards did
    // the record get its 10 back.
    QCOMPARE(shownOpacity, 0);
    QCOMPARE(record->getFrameOpacity(), 10);
    QVERIFY(!record->getFrameSettingChanged());

    // An applied frame stays, and shows.
    panel.show();
    open(panel, photos);
    control<QSpinBox>(panel, "spinSize")->setValue(70);
    control<QPushButton>(panel, "btnApply")->click();
    // Nothing is left unapplied, so the panel closes at once without asking.
    QVERIFY(panel.close());
    QCOMPARE(shownOpacity, 10);
    QCOMPARE(record->getFrameSize(), 70);
    QVERIFY(record->getFrameSettingChanged());
    // The panel's position is kept as text in the settings, hence the conversion before comparing.
    QCOMPARE(CUtils::getAppSetting(QStringLiteral("Frame"), QStringLiteral("xPos")), QString::number(panel.pos().x()));
}

QTEST_MAIN(TestFramePanel)
#include "tst_frame_panel.moc"
