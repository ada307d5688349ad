// The crop overlay over the preview and its dialog: the band the user drags or types, and what Apply,
// Restore and Reset report to the workspace.
#include "TestFixtures.h"

#include "library/CUtils.h"
#include "panels/CCropWidget.h"
#include "panels/CCropWidgetDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace TestFixtures;

namespace {
// A preview label of 400 x 300 showing nothing; the overlay lies over it.
struct Preview {
    QLabel label;
    Preview() { label.resize(400, 300); }
};

int field(const CCropWidget &crop, const char *name)
{
    return crop.cropDialog()->findChild<QSpinBox *>(QLatin1String(name))->value();
}

void click(const CCropWidget &crop, const char *name)
{
    crop.cropDialog()->findChild<QAbstractButton *>(QLatin1String(name))->click();
}

// A left-button drag straight to the overlay, wherever its window is.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    auto send = [widget](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}
} // namespace

class TestCropPanel : public QObject
{
    Q_OBJECT
private slots:
    void opensOnTheWholePreview();
    void draggingMovesOneCornerOrTheBand_data();
    void draggingMovesOneCornerOrTheBand();
    void typedValuesMoveTheBand();
    void typedNumbersAreThePhotosPixelsAndOnlyApplyCrops();
    void applySendsTheBandAndTheCutPicture();
    void applyCutsOnceUntilTheBandMoves();
    void restoreAndResetReport();
    void scopeChoicesAndSingleImageMode();
    void followsThePreviewSize();
    void dialogPositionIsKept_data();
    void dialogPositionIsKept();
};

void TestCropPanel::opensOnTheWholePreview()
{
    Preview preview;
    CCropWidget crop(&preview.label, QStringLiteral("/nowhere.jpg"), false);
    QCOMPARE(crop.parentWidget(), &preview.label);
    QCOMPARE(crop.size(), QSize(400, 300));
    QCOMPARE(crop.bandRect(), QRect(0, 0, 400, 300));
    QCOMPARE(field(crop, "leftSpinBox"), 0);
    QCOMPARE(field(crop, "topSpinBox"), 0);
    QCOMPARE(field(crop, "widthSpinBox"), 400);
    QCOMPARE(field(crop, "heightSpinBox"), 300);
    QCOMPARE(crop.cropDialog()->windowTitle(), QStringLiteral("Crop"));

    // Showing the overlay shows its dialog and records the band it was shown with.
    crop.setCropRect(QRect(40, 30, 200, 100));
    preview.label.show();
    crop.show();
    QVERIFY(crop.cropDialog()->isVisible());
    QCOMPARE(crop.getShownBandRect(), QRect(40, 30, 200, 100));
    crop.hide();
    QVERIFY(!crop.cropDialog()->isVisible());
}

void TestCropPanel::draggingMovesOneCornerOrTheBand_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("band");
    // The band starts at (100, 100) 200 x 100.
    // A corner moves as far as the pointer does, wherever on the handle it was taken.
    QTest::newRow("top-left handle") << QPoint(105, 105) << QPoint(60, 80) << QRect(QPoint(55, 75), QPoint(299, 199));
    QTest::newRow("top-left past the edge stops there") << QPoint(101, 101) << QPoint(-5, -7)
                                                        << QRect(QPoint(0, 0), QPoint(299, 199));
    QTest::newRow("bottom-right handle") << QPoint(295, 195) << QPoint(350, 250)
                                         << QRect(QPoint(100, 100), QPoint(354, 254));
    QTest::newRow("bottom-right past the edge stops there") << QPoint(295, 195) << QPoint(900, 900)
                                                            << QRect(QPoint(100, 100), QPoint(399, 299));
    QTest::newRow("a corner cannot pass the opposite one") << QPoint(295, 195) << QPoint(0, 0)
                                                           << QRect(100, 100, 20, 20);
    QTest::newRow("inside the band moves it") << QPoint(200, 150) << QPoint(230, 110) << QRect(130, 60, 200, 100);
    QTest::newRow("the band stays on the preview") << QPoint(200, 150) << QPoint(399, 150) << QRect(200, 100, 200, 100);
    QTest::newRow("outside the band nothing moves") << QPoint(10, 10) << QPoint(50, 50) << QRect(100, 100, 200, 100);
}

void TestCropPanel::draggingMovesOneCornerOrTheBand()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, band);
    Preview preview;
    CCropWidget crop(&preview.label, QString(), false);
    crop.setCropRect(QRect(100, 100, 200, 100));

    drag(&crop, from, to);

    QCOMPARE(crop.bandRect(), band);
    // The dialog's fields follow the band.
    QCOMPARE(QRect(field(crop, "leftSpinBox"), field(crop, "topSpinBox"), field(crop, "widthSpinBox"),
                   field(crop, "heightSpinBox")),
             band);
}

void TestCropPanel::typedValuesMoveTheBand()
{
    Preview preview;
    CCropWidget crop(&preview.label, QString(), false);
    auto *left = crop.cropDialog()->findChild<QSpinBox *>(QStringLiteral("leftSpinBox"));
    auto *width = crop.cropDialog()->findChild<QSpinBox *>(QStringLiteral("widthSpinBox"));
    width->setValue(150);
    left->setValue(120);
    QCOMPARE(crop.bandRect(), QRect(120, 0, 150, 300));
    // A band that would reach past the preview is cut at its edge.
    left->setValue(300);
    QCOMPARE(crop.bandRect(), QRect(300, 0, 100, 300));
}

void TestCropPanel::typedNumbersAreThePhotosPixelsAndOnlyApplyCrops()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    // 1600 x 1200 shown at 400 x 300: four photo pixels to a preview pixel.
    writeImage(markerImage(1600, 1200), path);
    Preview preview;
    preview.label.show();
    CCropWidget crop(&preview.label, path, false);
    crop.show();
    QVERIFY(crop.cropDialog()->isVisible());
    auto fields = [&crop] {
        return QRect(field(crop, "leftSpinBox"), field(crop, "topSpinBox"), field(crop, "widthSpinBox"),
                     field(crop, "heightSpinBox"));
    };
    QCOMPARE(fields(), QRect(0, 0, 1600, 1200));
    QSignalSpy applied(&crop, &CCropWidget::broadcastCropWidgetApplyClickSignal);
    auto type = [&crop](const char *name, const QString &text, Qt::Key finish) {
        auto *box = crop.cropDialog()->findChild<QSpinBox *>(QLatin1String(name));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, finish);
    };

    // Nothing moves while the number is typed; Return takes it whole and does not crop.
    auto *width = crop.cropDialog()->findChild<QSpinBox *>(QStringLiteral("widthSpinBox"));
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("376"));
    QCOMPARE(crop.bandRect(), QRect(0, 0, 400, 300));
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(fields(), QRect(0, 0, 376, 1200));
    QCOMPARE(crop.bandRect(), QRect(0, 0, 94, 300));
    QCOMPARE(applied.count(), 0);

    // Checked when the number is complete: a left edge near the photo's right edge takes the width down with it.
    type("leftSpinBox", QStringLiteral("1500"), Qt::Key_Return);
    QCOMPARE(fields(), QRect(1500, 0, 100, 1200));
    QCOMPARE(crop.bandRect(), QRect(375, 0, 25, 300));
    type("topSpinBox", QStringLiteral("400"), Qt::Key_Enter);
    QCOMPARE(fields(), QRect(1500, 400, 100, 800));
    QCOMPARE(applied.count(), 0);

    // Apply cuts exactly the typed pixels of the photo, not the preview's rounding of them.
    click(crop, "btnApply");
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.at(0).at(0).toRect(), QRect(0, 0, 1600, 1200));
    QCOMPARE(applied.at(0).at(1).toRect(), QRect(1500, 400, 100, 800));
    QCOMPARE(fields(), QRect(0, 0, 1600, 1200));

    // A band dragged on the preview is shown in the photo's pixels and cut by the preview's.
    drag(&crop, QPoint(395, 295), QPoint(295, 195));
    QCOMPARE(fields(), QRect(0, 0, 1200, 800));
    click(crop, "btnApply");
    QCOMPARE(applied.count(), 2);
    QCOMPARE(applied.at(1).at(0).toRect(), QRect(0, 0, 400, 300));
    QCOMPARE(applied.at(1).at(1).toRect(), QRect(QPoint(0, 0), QPoint(299, 199)));
}

void TestCropPanel::applySendsTheBandAndTheCutPicture()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    // 800 x 600 shown at 400 x 300: a band on the preview cuts the photo at twice its size.
    writeImage(markerImage(800, 600), path);
    Preview preview;
    CCropWidget crop(&preview.label, path, false);
    crop.setCropRect(QRect(0, 0, 200, 100));
    click(crop, "allImagesRadioBtn");
    QSignalSpy applied(&crop, &CCropWidget::broadcastCropWidgetApplyClickSignal);
    QSignalSpy reset(&crop, &CCropWidget::broadcastCropWidgetResetSignal);

    click(crop, "btnApply");

    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.at(0).at(0).toRect(), QRect(0, 0, 400, 300));
    QCOMPARE(applied.at(0).at(1).toRect(), QRect(QPoint(0, 0), QPoint(199, 99)));
    QCOMPARE(applied.at(0).at(3).toInt(), 2);
    const QImage cut = QImage::fromData(QByteArray::fromBase64(applied.at(0).at(2).toString().toLatin1()), "PNG");
    QCOMPARE(cut.size(), QSize(200, 100));
    // The cut shows the photo's top-left marker and none of the others.
    QCOMPARE(cut.pixelColor(0, 0), TopLeft);
    QCOMPARE(inkBounds(cut, QColor(128, 128, 128), 30), QRect(0, 0, 2, 2));
    // The band starts again on the whole preview, which shows the cut photo next; the reset names the cut.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(reset.at(0), QVariantList({0, 0, 200, 100}));
    QCOMPARE(crop.bandRect(), QRect(0, 0, 400, 300));
}

void TestCropPanel::applyCutsOnceUntilTheBandMoves()
{
    Preview preview;
    CCropWidget crop(&preview.label, QString(), false);
    QPushButton *apply = crop.cropDialog()->applyButton();
    QSignalSpy applied(&crop, &CCropWidget::broadcastCropWidgetApplyClickSignal);
    crop.setCropRect(QRect(40, 30, 200, 100));
    click(crop, "btnApply");
    QCOMPARE(applied.count(), 1);
    QVERIFY(!apply->isEnabled());

    // Neither a second press nor the workspace calling the slot cuts again.
    click(crop, "btnApply");
    crop.handleApplyClickSignal();
    QCOMPARE(applied.count(), 1);
    // Nor does anything that does not move the band: a press without a drag, a new scope.
    drag(&crop, QPoint(100, 100), QPoint(100, 100));
    click(crop, "allImagesRadioBtn");
    QVERIFY(!apply->isEnabled());
    // Another photo brought under the overlay has cut nothing yet: its band may cut it.
    crop.resetControlPoints(QSize(400, 300));
    QVERIFY(apply->isEnabled());
    click(crop, "btnApply");
    QCOMPARE(applied.count(), 2);
    QVERIFY(!apply->isEnabled());

    // Moving the band brings it back, for one more cut.
    drag(&crop, QPoint(395, 295), QPoint(295, 195));
    QVERIFY(apply->isEnabled());
    click(crop, "btnApply");
    QCOMPARE(applied.count(), 3);
    QCOMPARE(applied.at(2).at(1).toRect(), QRect(QPoint(0, 0), QPoint(299, 199)));
    QVERIFY(!apply->isEnabled());

    // A typed band moves it too, and so does a restore, which brings the whole photo back.
    emit crop.cropDialog()->bandEdited(QRect(10, 10, 100, 100));
    QVERIFY(apply->isEnabled());
    click(crop, "btnApply");
    QVERIFY(!apply->isEnabled());
    click(crop, "btnRestore");
    QVERIFY(apply->isEnabled());
}

void TestCropPanel::restoreAndResetReport()
{
    Preview preview;
    CCropWidget crop(&preview.label, QString(), false);
    crop.setCropRect(QRect(40, 30, 200, 100));
    click(crop, "allSameSizeImagesRadioBtn");
    QSignalSpy restored(&crop, &CCropWidget::broadcastCropWidgetRestoreClickSignal);
    QSignalSpy reset(&crop, &CCropWidget::broadcastCropWidgetResetSignal);

    click(crop, "btnRestore");
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.at(0).at(0).toRect(), QRect(0, 0, 400, 300));
    QCOMPARE(restored.at(0).at(1).toInt(), 1);
    QCOMPARE(reset.takeFirst(), QVariantList({40, 30, 200, 100}));
    QCOMPARE(crop.bandRect(), QRect(40, 30, 200, 100));

    // Reset puts the band on the whole preview label.
    preview.label.resize(500, 320);
    click(crop, "btnReset");
    QCOMPARE(crop.bandRect(), QRect(0, 0, 500, 320));
    QCOMPARE(reset.takeLast(), QVariantList({0, 0, 500, 320}));

    crop.resetControlPoints(QSize(120, 90));
    QCOMPARE(crop.size(), QSize(120, 90));
    QCOMPARE(crop.bandRect(), QRect(0, 0, 120, 90));
    QCOMPARE(reset.takeLast(), QVariantList({0, 0, 120, 90}));
}

void TestCropPanel::scopeChoicesAndSingleImageMode()
{
    Preview preview;
    CCropWidget crop(&preview.label, QString(), false);
    auto *dialog = crop.cropDialog();
    auto *current = dialog->findChild<QRadioButton *>(QStringLiteral("onlyCurrentImageRadioBtn"));
    auto *sameSize = dialog->findChild<QRadioButton *>(QStringLiteral("allSameSizeImagesRadioBtn"));
    auto *all = dialog->findChild<QRadioButton *>(QStringLiteral("allImagesRadioBtn"));
    QCOMPARE(sameSize->text(), QStringLiteral("All Same Size images as Current"));
    QVERIFY(current->isChecked());

    all->click();
    crop.setSingleImageMode(true);
    QVERIFY(current->isChecked());
    QVERIFY(!sameSize->isEnabled());
    QVERIFY(!all->isEnabled());
    QSignalSpy restored(&crop, &CCropWidget::broadcastCropWidgetRestoreClickSignal);
    click(crop, "btnRestore");
    QCOMPARE(restored.at(0).at(1).toInt(), 0);

    crop.setSingleImageMode(false);
    QVERIFY(sameSize->isEnabled());
    QVERIFY(all->isEnabled());
}

void TestCropPanel::followsThePreviewSize()
{
    Preview preview;
    CCropWidget crop(&preview.label, QString(), false);
    crop.setCropRect(QRect(100, 50, 200, 100));
    preview.label.show();
    // The preview drawn twice as large: the band keeps its place on the picture.
    preview.label.resize(800, 600);
    QCOMPARE(crop.size(), QSize(800, 600));
    QCOMPARE(crop.bandRect(), QRect(200, 100, 400, 200));
    QCOMPARE(field(crop, "widthSpinBox"), 400);
}

void TestCropPanel::dialogPositionIsKept_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void TestCropPanel::dialogPositionIsKept()
{
    QFETCH(bool, escape);
    Preview preview;
    {
        CCropWidget crop(&preview.label, QString(), false);
        preview.label.show();
        crop.show();
        crop.cropDialog()->move(70, 90);
        // Closing the dialog hides the overlay and keeps where the dialog stood.
        if (escape)
            QTest::keyClick(crop.cropDialog(), Qt::Key_Escape);
        else
            crop.cropDialog()->close();
        QVERIFY(!crop.cropDialog()->isVisible());
        QVERIFY(!crop.isVisible());
        // The frame's corner, as move() took it: opened there again, the dialog does not creep down.
        QCOMPARE(CUtils::getAppSetting(QStringLiteral("Crop"), QStringLiteral("xPos")), QStringLiteral("70"));
        QCOMPARE(CUtils::getAppSetting(QStringLiteral("Crop"), QStringLiteral("yPos")), QStringLiteral("90"));
    }
    CUtils::setAppSetting(QStringLiteral("Crop"), QStringLiteral("xPos"), QStringLiteral("33"));
    CUtils::setAppSetting(QStringLiteral("Crop"), QStringLiteral("yPos"), QStringLiteral("44"));
    CCropWidget crop(&preview.label, QString(), false);
    crop.setCropRect(QRect(10, 10, 50, 50));
    crop.restoreDialogPosition();
    QCOMPARE(crop.cropDialog()->pos(), QPoint(33, 44));
    // The band is reset with it.
    QCOMPARE(crop.bandRect(), QRect(0, 0, 400, 300));
}

QTEST_MAIN(TestCropPanel)
#include "tst_crop_panel.moc"
