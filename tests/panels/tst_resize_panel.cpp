// The resize panel: the size the controls work out and what Apply and Restore send to the workspace.
#include "ModalDialogs.h"
#include "PanelControls.h"
#include "SelectedPhotos.h"
#include "TestFixtures.h"

#include "library/CUtils.h"
#include "model/CImageInfo.h"
#include "panels/CResizeWidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using namespace TestFixtures;

namespace {
QSize destination(const CResizeWidget &panel)
{
    return QSize(control<QLineEdit>(panel, "destinationWidthLineEdit")->text().toInt(),
                 control<QLineEdit>(panel, "destinationHeightLineEdit")->text().toInt());
}

// The arguments of one apply signal: source, destination, preset, scope, resolution, percent flag, percent,
// aspect-ratio lock.
QVariantList applied(const CResizeWidget &panel)
{
    QSignalSpy spy(&panel, &CResizeWidget::broadcastResizeWidgetApplySignal);
    control<QPushButton>(panel, "applyBtn")->click();
    return spy.count() == 1 ? spy.at(0) : QVariantList();
}
} // namespace

class TestResizePanel : public QObject
{
    Q_OBJECT
private slots:
    void lockedWidthKeepsTheProportions();
    void aSideTypedPastTheBoxIsRefusedAloud();
    void presetsSetTheirSize_data();
    void presetsSetTheirSize();
    void percentIsTakenOfTheLastAppliedSize();
    void resolutionSizesFromTheFile();
    void restoreSendsTheOwnSizeAndClearsTheControls();
    void loadsThePhotosRecord();
    void settersAndSingleImageMode();
};

void TestResizePanel::lockedWidthKeepsTheProportions()
{
    CResizeWidget panel(nullptr, 4000, 3000);
    QCOMPARE(control<QLineEdit>(panel, "originalWidthLineEdit")->text(), QStringLiteral("4000"));
    QCOMPARE(destination(panel), QSize(4000, 3000));
    QVERIFY(!control<QSpinBox>(panel, "resizeHeightSpinBox")->isEnabled());

    control<QSpinBox>(panel, "resizeWidthSpinBox")->setValue(800);
    QCOMPARE(control<QSpinBox>(panel, "resizeHeightSpinBox")->value(), 600);
    QCOMPARE(applied(panel), QVariantList({QSize(4000, 3000), QSize(800, 600), 0, 0, 0, false, 0, true}));

    // Unlocked, the height is the user's.
    control<QCheckBox>(panel, "lockAspectRatioCheckBox")->setChecked(false);
    control<QSpinBox>(panel, "resizeHeightSpinBox")->setValue(700);
    control<QSpinBox>(panel, "resizeWidthSpinBox")->setValue(900);
    QCOMPARE(destination(panel), QSize(900, 700));
    QCOMPARE(applied(panel).at(7).toBool(), false);
}

void TestResizePanel::aSideTypedPastTheBoxIsRefusedAloud()
{
    CResizeWidget panel(nullptr, 4000, 3000);
    auto *width = control<QSpinBox>(panel, "resizeWidthSpinBox");
    width->setValue(800);
    width->selectAll();

    // A plain spin box drops the last keystroke: 2000000000 would quietly become 200000000.
    QString message;
    ModalDialogs::closeNextMessageBox(&message);
    QTest::keyClicks(width, QStringLiteral("2000000000"));
    QVERIFY2(message.contains(QStringLiteral("2000000000")) && message.contains(QStringLiteral("over the limit")),
             qPrintable(message));
    // Nothing the user did not type is left behind: the box and the destination are as before the typing.
    QCOMPARE(width->value(), 800);
    QCOMPARE(width->text(), QStringLiteral("800"));
    QCOMPARE(destination(panel), QSize(800, 600));

    // A size the box takes is typed as ever, also one past what the renderer makes (Apply says so).
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("70000"));
    QCOMPARE(width->value(), 70000);
    QCOMPARE(destination(panel), QSize(70000, 52500));
}

void TestResizePanel::presetsSetTheirSize_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::newRow("e-mail") << "emailResizelRadioBtn" << 1 << QSize(320, 240);
    QTest::newRow("Facebook") << "facebookResizeRadioBtn" << 3 << QSize(320, 240);
    QTest::newRow("eBay") << "ebayResizeRadioBtn" << 6 << QSize(320, 240);
    QTest::newRow("frame") << "frameResizeRadioBtn" << 8 << QSize(640, 480);
}

void TestResizePanel::presetsSetTheirSize()
{
    QFETCH(QString, button);
    QFETCH(int, mode);
    QFETCH(QSize, size);
    CResizeWidget panel(nullptr, 1000, 1000);
    control<QRadioButton>(panel, "printDPIBtn")->click();
    panel.findChild<QRadioButton *>(button)->click();

    // A preset is its own size, whatever the lock, and goes back to the photo's own resolution.
    QCOMPARE(destination(panel), size);
    QVERIFY(control<QRadioButton>(panel, "originalDPIBtn")->isChecked());
    QCOMPARE(applied(panel), QVariantList({QSize(1000, 1000), size, mode, 0, 0, false, 0, true}));

    // Typing a size makes it a custom one.
    control<QSpinBox>(panel, "resizeWidthSpinBox")->setValue(500);
    QVERIFY(control<QRadioButton>(panel, "customResizeRadioBtn")->isChecked());
    QCOMPARE(applied(panel).at(2).toInt(), 0);
}

void TestResizePanel::percentIsTakenOfTheLastAppliedSize()
{
    CResizeWidget panel(nullptr, 1000, 750);
    auto *percent = control<QSpinBox>(panel, "resizePercentSpinBox");
    QVERIFY(!percent->isEnabled());
    control<QRadioButton>(panel, "resizePercentRadioBtn")->click();
    QVERIFY(percent->isEnabled());
    percent->setValue(150);
    QCOMPARE(destination(panel), QSize(1500, 1125));
    QCOMPARE(applied(panel), QVariantList({QSize(1000, 750), QSize(1500, 1125), 9, 0, 0, true, 150, true}));

    percent->setValue(50);
    QCOMPARE(destination(panel), QSize(750, 563));

    // A resolution and a percent exclude each other: a resolution puts the percent back at 100, a percent
    // puts the resolution back at the file's own.
    control<QRadioButton>(panel, "printDPIBtn")->click();
    QCOMPARE(percent->value(), 100);
    percent->setValue(120);
    QVERIFY(control<QRadioButton>(panel, "originalDPIBtn")->isChecked());
    QCOMPARE(applied(panel).at(4).toInt(), 0);
}

void TestResizePanel::resolutionSizesFromTheFile()
{
    SelectedPhotos photos;
    QImage picture = markerImage(300, 200);
    picture.setDotsPerMeterX(qRound(72 / 0.0254));
    picture.setDotsPerMeterY(qRound(72 / 0.0254));
    photos.add(QStringLiteral("print.png"), picture);
    CResizeWidget panel(nullptr, 300, 200);
    panel.setLibraryItem(photos.tile(0));

    // As large on paper at 300 dpi as the file is at its 72.
    control<QRadioButton>(panel, "printDPIBtn")->click();
    QCOMPARE(destination(panel), QSize(1250, 833));
    QCOMPARE(applied(panel), QVariantList({QSize(300, 200), QSize(1250, 833), 0, 0, 4, false, 0, true}));

    control<QRadioButton>(panel, "originalDPIBtn")->click();
    QCOMPARE(destination(panel), QSize(1250, 833));
    QCOMPARE(applied(panel).at(4).toInt(), 0);

    // A photo turned on its side is sized as it is shown.
    photos.record(0)->setRotateAngle(-90);
    panel.setLibraryItem(photos.tile(0));
    QCOMPARE(control<QLineEdit>(panel, "originalWidthLineEdit")->text(), QStringLiteral("200"));
    QCOMPARE(control<QLineEdit>(panel, "originalHeightLineEdit")->text(), QStringLiteral("300"));
    control<QRadioButton>(panel, "printDPIBtn")->click();
    QCOMPARE(destination(panel), QSize(833, 1250));

    // A file whose resolution cannot be read leaves the size as it is.
    QFile::resize(photos.path(0), 10);
    control<QRadioButton>(panel, "webDPIBtn")->click();
    QCOMPARE(destination(panel), QSize(833, 1250));
}

void TestResizePanel::restoreSendsTheOwnSizeAndClearsTheControls()
{
    CResizeWidget panel(nullptr, 1000, 750);
    control<QRadioButton>(panel, "allSameSizeImagesRadioBtn")->click();
    control<QRadioButton>(panel, "twitterResizeRadioBtn")->click();
    auto *restore = control<QPushButton>(panel, "restoreBtn");
    QVERIFY(!restore->isEnabled());
    applied(panel);
    QVERIFY(restore->isEnabled());

    QSignalSpy restored(&panel, &CResizeWidget::broadcastResizeWidgetRestoreSignal);
    restore->click();
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0), QVariantList({QSize(1000, 750), 1}));
    QCOMPARE(destination(panel), QSize(1000, 750));
    QVERIFY(control<QRadioButton>(panel, "customResizeRadioBtn")->isChecked());
    QVERIFY(!restore->isEnabled());
    QVERIFY(!control<QPushButton>(panel, "applyBtn")->isEnabled());
}

void TestResizePanel::loadsThePhotosRecord()
{
    SelectedPhotos photos;
    photos.add(QStringLiteral("a.png"), markerImage(400, 300));
    CImageInfo *record = photos.record(0);
    CResizeWidget panel(nullptr, 10, 10);

    record->setDestWidth(640);
    record->setDestHeight(480);
    record->setPublishingMode(8);
    record->setDpiMode(2);
    panel.setLibraryItem(photos.tile(0));
    QCOMPARE(control<QLineEdit>(panel, "originalWidthLineEdit")->text(), QStringLiteral("400"));
    QCOMPARE(destination(panel), QSize(640, 480));
    QVERIFY(control<QRadioButton>(panel, "frameResizeRadioBtn")->isChecked());
    QVERIFY(control<QRadioButton>(panel, "projectionDPIBtn")->isChecked());
    QVERIFY(control<QPushButton>(panel, "restoreBtn")->isEnabled());

    // Not resized: the destination is the photo's own size.
    record->setDestWidth(0);
    record->setDestHeight(0);
    record->setPublishingMode(9);
    panel.setLibraryItem(photos.tile(0));
    QCOMPARE(destination(panel), QSize(400, 300));
    QVERIFY(control<QSpinBox>(panel, "resizePercentSpinBox")->isEnabled());
    QVERIFY(!control<QPushButton>(panel, "restoreBtn")->isEnabled());
    panel.setLibraryItem(nullptr);
    QCOMPARE(destination(panel), QSize(400, 300));
}

void TestResizePanel::settersAndSingleImageMode()
{
    CResizeWidget panel(nullptr, 1000, 750);
    panel.setOriginalWidth(0);
    panel.setDestinationHeight(0);
    QCOMPARE(panel.m_nOriginalWidth, 1000);
    QCOMPARE(destination(panel), QSize(1000, 750));
    panel.setDestinationWidth(321);
    QCOMPARE(destination(panel), QSize(321, 750));

    control<QRadioButton>(panel, "allImagesRadioBtn")->click();
    panel.setSingleImageMode(true);
    QVERIFY(control<QRadioButton>(panel, "onlyCurrentImageRadioBtn")->isChecked());
    QVERIFY(!control<QRadioButton>(panel, "allImagesRadioBtn")->isEnabled());
    QVERIFY(!control<QRadioButton>(panel, "allSameSizeImagesRadioBtn")->isEnabled());
    // The workspace sets the photo's own size directly; Apply sends it.
    panel.m_nOriginalWidth = 2000;
    QCOMPARE(applied(panel).first().toSize(), QSize(2000, 750));
    panel.setSingleImageMode(false);
    QVERIFY(control<QRadioButton>(panel, "allImagesRadioBtn")->isEnabled());
}

QTEST_MAIN(TestResizePanel)
#include "tst_resize_panel.moc"
